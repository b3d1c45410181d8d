#include "Game/Board/UnitManager.h"

UnitSlot* UnitManager::GetUnitSlot(int slotIndex) const {
  if (slotIndex >= 16 && slotIndex < 20) return benchNodes[static_cast<size_t>(slotIndex - 16)].Get();
  if (slotIndex >= 0 && slotIndex < 16) return unitNodes[static_cast<size_t>(slotIndex)].Get();
  return nullptr;
}

void UnitManager::RefreshUnit(int) {}
