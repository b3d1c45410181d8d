/*
 * Forwards the rules' requests to the part of the game screen that can meet them. Each method
 * bound to the screen looks up the screen and then the part anew on every call, and does nothing
 * or answers null, false or a completed task when either is gone, so a caller can test or await
 * the answer without asking for the screen first. The two offer methods bypass the screen and work
 * on the panel stack.
 */
#include "Game/Board/GameUIFace.h"

#include <stdexcept>

#include "Game/Battle/BattleManager.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Panels/AdvUI.h"
#include "Main/Main.h"

namespace {

// The board view as set at start, else as bound.
UnitManager* Board(GameUI& screen) {
  // Calls that come before the start sequence has set the property still find the board through
  // the bound field.
  if (UnitManager* set = screen.GetUnitManager()) return set;
  return screen.unitManager.Get();
}

Engine::Task<void> PushOffer(AdvType type) {
  Veltrane::Main* main = Veltrane::Main::Instance();
  // A missing stack, like a null panel below, is thrown rather than passed over, so an awaiter
  // does not take an unopened offer for an open one.
  if (!main || !main->PanelStack) throw std::logic_error("there is no panel stack");
  // The local copy keeps the stack alive while the push and Init are suspended.
  std::shared_ptr<Veltrane::UIPanelStack> stack = main->PanelStack;
  Engine::Task<std::shared_ptr<AdvUI>> pushing = stack->PushAsync<AdvUI>(AdvUI::ResPath);
  std::shared_ptr<AdvUI> panel = co_await pushing;
  if (!panel) throw std::runtime_error("the offer panel did not open");
  Engine::Task<void> init = panel->Init(type);
  co_await init;
}

}  // namespace

std::shared_ptr<Matrix> GameUIFace::GetMatrix() {
  GameUI* screen = screen_.Get();
  return screen ? screen->matrix : nullptr;
}

Engine::Node* GameUIFace::GetSlotNode(int slotIndex) {
  GameUI* screen = screen_.Get();
  UnitManager* board = screen ? Board(*screen) : nullptr;
  UnitSlot* slot = board ? board->GetUnitSlot(slotIndex) : nullptr;
  return slot ? slot->GetNode() : nullptr;
}

Engine::Node* GameUIFace::GetHeroNode() {
  GameUI* screen = screen_.Get();
  OnePlayer* hero = screen ? screen->onePlayer.Get() : nullptr;
  return hero ? hero->GetNode() : nullptr;
}

Engine::Node* GameUIFace::GetEnemyNode() {
  GameUI* screen = screen_.Get();
  OtherPlayer* enemy = screen ? screen->otherPlayer.Get() : nullptr;
  return enemy ? enemy->GetNode() : nullptr;
}

void GameUIFace::RefreshUnit(int slotIndex) {
  GameUI* screen = screen_.Get();
  if (UnitManager* board = screen ? Board(*screen) : nullptr) board->RefreshUnit(slotIndex);
}

Engine::Task<void> GameUIFace::OnTurnStart() {
  GameUI* screen = screen_.Get();
  BattleManager* battle = screen ? screen->battleManager.Get() : nullptr;
  // The battle component's own task is handed back, so its failure reaches the awaiter directly.
  return battle ? battle->OnTurnStart() : Engine::CompletedTask();
}

Engine::Task<void> GameUIFace::OnPlayerIsHurt(int hurtValue) {
  GameUI* screen = screen_.Get();
  BattleManager* battle = screen ? screen->battleManager.Get() : nullptr;
  return battle ? battle->OnPlayerIsHurt(hurtValue) : Engine::CompletedTask();
}

void GameUIFace::AutoPKByRelic() {
  if (GameUI* screen = screen_.Get()) screen->AutoPKByRelic();
}

Engine::Task<void> GameUIFace::AutoPKByRelicWait() {
  GameUI* screen = screen_.Get();
  return screen ? screen->AutoPKByRelicWait() : Engine::CompletedTask();
}

bool GameUIFace::IsFirstRefreshThisTurn() {
  GameUI* screen = screen_.Get();
  return screen && screen->IsFirstRefreshThisTurn;
}

void GameUIFace::ShowResultUI(bool isVictory) {
  GameUI* screen = screen_.Get();
  if (BattleManager* battle = screen ? screen->battleManager.Get() : nullptr) battle->ShowResultUI(isVictory);
}

Engine::Task<void> GameUIFace::PushAdvUI(bool isVictory) {
  return PushOffer(isVictory ? AdvType::CoinReward : AdvType::Revive);
}

void GameUIFace::PopAdvUI() {
  // With no stack there is nothing to close, so this returns quietly where PushOffer would throw.
  if (Veltrane::Main* main = Veltrane::Main::Instance(); main && main->PanelStack) {
    main->PanelStack->PopAll<AdvUI>();
  }
}
