#include "Game/State/GameSettlement.h"

#include <memory>
#include <string>

#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/Matrix.h"
#include "engine/core/Log.h"
#include "engine/task/Scheduler.h"

namespace {

// The result panel or an offer shows.
bool Decided(const Matrix& m) { return m.isShowingResult || m.isAdv; }

}  // namespace

Engine::Task<void> GameSettlement::Check(bool isVictory) {
  Engine::Ref<Engine::Object> screen = LiveScreen::Owner();
  std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix();
  if (!screen || !matrix) {
    Engine::Log::Warning("没有游戏界面，跳过结算检查");
    co_return;
  }
  if (matrix->isBattleEnded) {
    // The first decided result stands until the battle-end state is reset.
    Engine::Log::Info(std::string("战斗结果已确定，忽略本次结算：") + (isVictory ? "胜利" : "失败"));
    co_return;
  }
  matrix->BeginBattleEnded();
  matrix->SetBattleResult(isVictory);
  if (!matrix->IsBattle() && !matrix->isEnemyTurn) matrix->CheckIsBattleEnded();
  bool logged = false;
  // Until the result panel or an offer shows: once now, then once a frame. It ends when the battle
  // was reopened meanwhile or its game screen is gone.
  while (!Decided(*matrix) && matrix->isBattleEnded && screen) {
    if (!logged) {
      Engine::Log::Info("每帧检查：尝试显示结算界面");
      logged = true;
    }
    matrix->CheckIsBattleEnded();
    if (Decided(*matrix)) break;
    co_await Engine::NextFrame();
  }
  Engine::Log::Info("结算检查任务结束");
}

void GameSettlement::AfterRevive() {
  std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB;
  if (!enemy || enemy->Health() > 0) return;
  Engine::Log::Info("复活时敌人血量已为0，判定胜利");
  Check(true).Forget();
}
