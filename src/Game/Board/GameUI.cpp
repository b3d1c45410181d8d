#include "Game/Board/GameUI.h"

#include "Game/Battle/BattleManager.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/UnitManager.h"
#include "Game/Effects/GameScreenCanvas.h"
#include "Game/Panels/TopUIManager.h"
#include "Game/Shop/ShopManager.h"
#include "Game/Start/LoginUI.h"
#include "Game/State/GameLogic.h"
#include "engine/asset/ComponentRegistry.h"

void GameUI::Register() {
  Engine::ComponentRegistry::Register<GameUI>("GameUI")
      .Field("exitButton", &GameUI::exitButton)
      .Field("freshButton", &GameUI::freshButton)
      .Field("freshLabel", &GameUI::freshLabel)
      .Field("pkButton", &GameUI::pkButton)
      .Field("pkLabel", &GameUI::pkLabel)
      .Field("endButton", &GameUI::endButton)
      .Field("one", &GameUI::one)
      .Field("other", &GameUI::other)
      .Field("canvas", &GameUI::canvas)
      .Field("unitManager", &GameUI::unitManager)
      .Field("battleManager", &GameUI::battleManager)
      .Field("shopManager", &GameUI::shopManager)
      .Field("topUIManager", &GameUI::topUIManager);
}

namespace {

// Signing in opens this screen. Named once at start-up, before anything signs in; a test may name a
// screen of its own afterwards.
[[maybe_unused]] const bool kOpenedBySignIn = [] {
  LoginUI::SetGameScreen<GameUI>();
  return true;
}();

}  // namespace

void GameUI::Awake() {
  instance = this;
  GameScreenCanvas::SetLookup([] {
    GameUI* screen = instance.Get();
    return screen ? screen->canvas.Get() : nullptr;
  });
}

void GameUI::Start() {
  gameLogic = GameLogic::Instance();
  gameLogic->Init();
  unitManagerProperty = unitManager;
  if (BattleManager* battle = battleManager.Get()) battle->Init(gameLogic, unitManager.Get());
  if (TopUIManager* top = topUIManager.Get()) top->gameLogic = gameLogic;
  matrix->ResetBattleEnd();
}

Engine::Task<void> GameUI::DoOnePK() { return RunOnePK(Engine::SharedOf(this)); }

Engine::Task<void> GameUI::RunOnePK(std::shared_ptr<GameUI> self) {
  PhaseScope spin = self->matrix->Hold(Matrix::Phase::Battle);
  if (std::shared_ptr<BattleManager> battle = self->battleManager.Lock()) {
    Engine::Task<void> running = battle->StartBattle();
    co_await running;
  }
}

void GameUI::AutoPKByRelic() { RunRelicPK(Engine::SharedOf(this)).Forget(); }

Engine::Task<void> GameUI::AutoPKByRelicWait() { return RunRelicPK(Engine::SharedOf(this)); }

Engine::Task<void> GameUI::RunRelicPK(std::shared_ptr<GameUI> self) {
  if (BattleManager* battle = self->battleManager.Get()) battle->isExtraAttackRound.Begin();
  Engine::Task<void> spin = self->DoOnePK();
  co_await spin;
}

void GameUI::MoveUnit(int sourceIndex, int destIndex, bool fireEvent) {
  if (::UnitManager* board = GetUnitManager()) board->MoveUnit(sourceIndex, destIndex, fireEvent);
}

bool GameUI::CombineUnit(::Unit* sourceUnit, std::shared_ptr<UnitActor> sourceActor, int destIndex) {
  ::UnitManager* board = GetUnitManager();
  if (!board || !board->CombineUnit(sourceUnit, std::move(sourceActor), destIndex)) return false;
  UnitSlot::HighLightSlot = nullptr;
  IsDragingUnitActor = nullptr;
  IsDragingUnitActorSlot = -1;
  return true;
}
