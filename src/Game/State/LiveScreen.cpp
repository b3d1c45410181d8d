#include "Game/State/LiveScreen.h"

#include "Game/Battle/BattleManager.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/UnitManager.h"

namespace {

UnitManager* Board() {
  GameUI* screen = GameUI::instance.Get();
  if (!screen) return nullptr;
  if (UnitManager* set = screen->GetUnitManager()) return set;
  return screen->unitManager.Get();
}

}  // namespace

std::shared_ptr<Matrix> LiveScreen::GetMatrix() {
  GameUI* screen = GameUI::instance.Get();
  return screen ? screen->matrix : nullptr;
}

BattleManager* LiveScreen::GetBattleManager() {
  GameUI* screen = GameUI::instance.Get();
  return screen ? screen->battleManager.Get() : nullptr;
}

UnitSlot* LiveScreen::GetUnitSlot(int slotIndex) {
  if (slotIndex < 0 || slotIndex >= 20) return nullptr;
  UnitManager* board = Board();
  return board ? board->GetUnitSlot(slotIndex) : nullptr;
}

Engine::Node* LiveScreen::GetSlotNode(int slotIndex) {
  UnitSlot* slot = GetUnitSlot(slotIndex);
  return slot ? slot->GetNode() : nullptr;
}

Engine::Node* LiveScreen::GetHeroNode() {
  GameUI* screen = GameUI::instance.Get();
  OnePlayer* hero = screen ? screen->onePlayer.Get() : nullptr;
  return hero ? hero->GetNode() : nullptr;
}

Engine::Node* LiveScreen::GetEnemyNode() {
  GameUI* screen = GameUI::instance.Get();
  OtherPlayer* enemy = screen ? screen->otherPlayer.Get() : nullptr;
  return enemy ? enemy->GetNode() : nullptr;
}

void LiveScreen::RefreshUnit(int slotIndex) {
  if (slotIndex < 0 || slotIndex >= 20) return;
  if (UnitManager* board = Board()) board->RefreshUnit(slotIndex);
}
