/*
 * Answers two questions for the board: whether a place is locked, and which slot view a pointer is
 * over. The pointer events fill a map shared by all slot views, which DropTargetOf reads.
 */
#include "Game/Board/UnitSlot.h"

#include "Game/Board/Unit.h"
#include "Game/State/GameLogic.h"

bool UnitSlot::GetLock() const {
  if (!IsWheel()) return false;
  GameLogic* logic = GameLogic::Instance();
  const PlayerDB* player = logic ? logic->playerDB.get() : nullptr;
  if (!player || static_cast<size_t>(slot) >= player->CircleGrids.size()) return false;
  // The record stores open flags, hence the negation: a false at index 3 means slot 3 is locked.
  return !player->CircleGrids[static_cast<size_t>(slot)];
}

void UnitSlot::SetLock(bool isLock, Engine::Node* marker) { lockGo = isLock ? marker : nullptr; }

Unit* UnitSlot::GetUnit() const { return unit.Get(); }

void UnitSlot::SetUnit(Unit* view) { unit = view; }

std::map<int, Engine::Ref<UnitSlot>>& UnitSlot::Hovered() {
  static std::map<int, Engine::Ref<UnitSlot>> hovered;
  return hovered;
}

UnitSlot* UnitSlot::DropTargetOf(int pointerId) {
  // Uses find because operator[] would add an entry for a pointer that is over nothing.
  auto it = Hovered().find(pointerId);
  return it == Hovered().end() ? nullptr : it->second.Get();
}

void UnitSlot::OnPointerEnter(Engine::PointerEventData& data) {
  HighLightSlot = this;
  Hovered()[data.pointerId] = this;
}

void UnitSlot::OnPointerExit(Engine::PointerEventData& data) {
  if (HighLightSlot.Get() == this) HighLightSlot = nullptr;
  auto it = Hovered().find(data.pointerId);
  // If the pointer has already entered another slot, its entry names that one and must stay.
  if (it != Hovered().end() && it->second.Get() == this) Hovered().erase(it);
}

void UnitSlot::OnDestroy() {
  std::erase_if(Hovered(), [](const auto& entry) { return !entry.second; });
}
