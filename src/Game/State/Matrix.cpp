/*
 * Tracks which phases of the battle screen are active, derives from them what the player or enemy
 * may do now, and decides what follows a finished battle. Some phases are plain flags and three
 * are depth counters; Begin, End and Is hide the difference. At the battle's end
 * CheckIsBattleEnded leads through RunCheck either to an ad offer or to the result panel, and a
 * failed offer falls back to the panel.
 */
#include "Game/State/Matrix.h"

#include <exception>
#include <string>

#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "engine/core/Log.h"

namespace {

const char* Outcome(bool isVictory) { return isVictory ? "胜利" : "失败"; }

}  // namespace

// Returns a pointer to the member that stores the phase, or null for the three phases that Counted
// handles. A new phase must be added to one of the two, otherwise Begin and End ignore it and Is
// answers false.
bool Matrix::*Matrix::PlainFlag(Phase phase) {
  switch (phase) {
    case Phase::Adv:
      return &Matrix::isAdv;
    case Phase::FreshShop:
      return &Matrix::isFreshShop;
    case Phase::Drag:
      return &Matrix::isDraging;
    case Phase::Popup:
      return &Matrix::isPopup;
    case Phase::EnemyTurn:
      return &Matrix::isEnemyTurn;
    case Phase::BattleEnded:
      return &Matrix::isBattleEnded;
    case Phase::ShowingResult:
      return &Matrix::isShowingResult;
    case Phase::Battle:
    case Phase::PassiveSkill:
    case Phase::TurnChange:
      break;
  }
  return nullptr;
}

DepthFlag* Matrix::Counted(Phase phase) {
  if (phase == Phase::Battle) return &battle_;
  if (phase == Phase::PassiveSkill) return &passiveSkill_;
  if (phase == Phase::TurnChange) return &turnChange_;
  return nullptr;
}

void Matrix::Begin(Phase phase) {
  if (DepthFlag* depth = Counted(phase)) {
    depth->Begin();
  } else if (bool Matrix::*flag = PlainFlag(phase)) {
    // Plain flags do not nest: the first End clears one, however many Begins came before.
    this->*flag = true;
  }
}

void Matrix::End(Phase phase) {
  if (DepthFlag* depth = Counted(phase)) {
    depth->End();
  } else if (bool Matrix::*flag = PlainFlag(phase)) {
    this->*flag = false;
  }
}

bool Matrix::Is(Phase phase) const {
  // The cast only lets the const query share Counted; nothing is modified through it.
  if (const DepthFlag* depth = const_cast<Matrix*>(this)->Counted(phase)) return depth->IsSet();
  bool Matrix::*flag = PlainFlag(phase);
  return flag && this->*flag;
}

PhaseScope Matrix::Hold(Phase phase) {
  Begin(phase);
  return Adopt(phase);
}

// Takes over a phase that has already begun, ending it through the returned scope. The weak
// pointer lets a scope outlive the Matrix harmlessly, but the Matrix must be owned by a
// shared_ptr, or the phase would never be ended.
PhaseScope Matrix::Adopt(Phase phase) {
  std::weak_ptr<Matrix> self = weak_from_this();
  return PhaseScope([self, phase] {
    if (std::shared_ptr<Matrix> m = self.lock()) m->End(phase);
  });
}

// An open popup or a running shop refresh does not block a battle, whereas both block the enemy's
// turn.
bool Matrix::CanBattle() const {
  return !(IsBattle() || isDraging || isEnemyTurn || IsPassiveSkill() || isBattleEnded || IsTurnChange());
}

bool Matrix::CanEnemyTurn() const {
  return !(isEnemyTurn || isDraging || isPopup || IsBattle() || isFreshShop || IsPassiveSkill() || isBattleEnded ||
           IsTurnChange());
}

bool Matrix::CanPopup() const {
  return !(isPopup || isDraging || IsBattle() || isEnemyTurn || IsPassiveSkill() || IsTurnChange());
}

bool Matrix::CanDrag() const {
  return !(isDraging || isPopup || IsBattle() || isFreshShop || isEnemyTurn || IsPassiveSkill() || isBattleEnded ||
           IsTurnChange());
}

bool Matrix::CanFreshShop() const { return !(isFreshShop || IsBattle() || isEnemyTurn || IsPassiveSkill()); }

void Matrix::SetBattleResult(bool isVictory) {
  battleResult = isVictory;
  Engine::Log::Info(std::string("保存战斗结果：") + Outcome(isVictory));
}

void Matrix::ResetBattleEnd() {
  isBattleEnded = false;
  isShowingResult = false;
  battleResult.reset();
  Engine::Log::Info("重置战斗结束状态和战斗结果");
}

// Levels 1, 2, 4, 6, 8 and 10 qualify, then every fifth: 11 to 14 do not, 15 does.
bool Matrix::ShouldShowAdDialog(int levelId) {
  if (levelId <= 0) return false;
  if (levelId == 1) return true;
  if (levelId <= 10) return levelId % 2 == 0;
  return levelId % 5 == 0;
}

void Matrix::CheckIsBattleEnded() {
  // GameSettlement::Check calls this once a frame, so it must be harmless to repeat: once an offer
  // or the result shows, it does nothing.
  if (!isBattleEnded || isShowingResult || isAdv || !battleResult.has_value()) return;
  RunCheck(*battleResult).Forget();
}

Engine::Task<void> Matrix::RunCheck(bool isVictory) {
  std::shared_ptr<Matrix> self = shared_from_this();
  GameLogic* logic = GameLogic::Instance();
  bool offer = false;
  // A victory offers an ad depending on the level; a defeat offers a revive while the player has
  // revives left.
  if (isVictory) {
    offer = logic->enemyDB && ShouldShowAdDialog(logic->enemyDB->LevelId);
  } else {
    offer = logic->playerDB && logic->playerDB->CurrentReviveCount < logic->playerDB->MaxReviveCount;
  }
  if (offer) {
    Engine::Task<void> offering = self->PushOffer(isVictory);
    co_await offering;
  } else {
    self->ShowResult(isVictory);
  }
  Engine::Log::Info(std::string("战斗完全结束，弹出结算界面：") + Outcome(isVictory));
}

Engine::Task<void> Matrix::PushOffer(bool isVictory) {
  std::shared_ptr<Matrix> self = shared_from_this();
  // Set before the push is awaited, so that the checks of the following frames do not open a
  // second offer.
  self->BeginAdv();
  std::string failure;
  try {
    Engine::Task<void> pushing = LiveScreen::PushAdvUI(isVictory);
    co_await pushing;
  } catch (const std::exception& e) {
    failure = e.what();
    // An empty string means success below, so an exception without a message needs a placeholder.
    if (failure.empty()) failure = "?";
  }
  if (failure.empty()) co_return;
  // Without the offer the level's end must still go on: the result panel follows.
  Engine::Log::Error("广告弹窗打开失败，直接显示结算界面：" + failure);
  LiveScreen::PopAdvUI();
  self->EndAdv();
  // The battle may have been reopened during the await, in which case no result is due.
  if (self->isBattleEnded) self->ShowResult(isVictory);
}

void Matrix::ShowResult(bool isVictory) {
  // A task left over from an earlier screen must not open a result on the one now live.
  if (LiveScreen::GetMatrix().get() != this) return;
  LiveScreen::ShowResultUI(isVictory);
}
