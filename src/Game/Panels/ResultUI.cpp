/*
 * Scores a finished level and then carries the run on. Init and ContinueWithoutPanel both add the
 * score through AddLevelScore, and both lead to RunContinue, which branches into the victory or
 * the defeat flow. The flows are static and find their data through GameLogic, the panel stack and
 * the live screen, because the panel is popped before they start. RunContinue and NextLevel share
 * the transition guard: the first fills it on a victory, the second moves it into its own frame.
 */
#include "Game/Panels/ResultUI.h"

#include <algorithm>
#include <exception>

#include "Asset/Singleton.h"
#include "Game/Board/GameUI.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Panels/PanelKit.h"
#include "Game/Panels/StartUI.h"
#include "Game/Relics/SelectRelicUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/OneMapDict.h"
#include "Game/State/RelicMap.h"
#include "Game/State/Saturating.h"
#include "Main/Main.h"
#include "Platform/PublisherSdkMgr.h"
#include "engine/core/Log.h"
#include "engine/task/Scheduler.h"

namespace {

std::shared_ptr<Veltrane::UIPanelStack> Stack() {
  Veltrane::Main* main = Veltrane::Main::Instance();
  return main ? main->PanelStack : nullptr;
}

void SetNumber(Engine::Text* text, int value) {
  if (text) text->SetText(std::to_string(value));
}

}  // namespace

// The guard is a function-local static and not a member, so it outlives the popped panel and
// bridges the time until NextLevel runs, which may be as late as the closing of the relic choice.
PhaseScope& ResultUI::TransitionGuard() {
  static PhaseScope guard;
  return guard;
}

int ResultUI::CalculateBaseScore(bool isVictory) {
  if (!isVictory) return 0;
  std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB;
  // Without enemy data the lookup runs with level 0; if that has no entry either, the default
  // score is used and a warning logged.
  const int level = enemy ? enemy->LevelId : 0;
  if (std::optional<OneMap> map = OneMapDict::Find(level)) return map->baseScore;
  Engine::Log::Warning("未找到关卡" + std::to_string(level) + "的配置，使用默认基础分数100");
  return DefaultBaseScore;
}

// Turn 7 gives 70 and turn 20 reaches the cap of 200. A plain int product could overflow before
// min is applied, hence the saturating one.
int ResultUI::CalculateTurnScore(int totalTurns) { return std::min(Saturating::Mul(10, totalTurns), MaxTurnScore); }

// Each call adds to the run's total, so it must run once per finished level. A defeat still earns
// its turn score, as only the base part is zeroed.
ResultUI::Scores ResultUI::AddLevelScore(bool isVictory) {
  GameLogic* logic = GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  Scores score;
  score.base = CalculateBaseScore(isVictory);
  // The stored turn is raised by one before scoring: a stored 4 counts as 5 turns and gives 50, so
  // a victory with base 100 scores 150. Missing game data counts as turn 0 and gives 10.
  score.turn = CalculateTurnScore(Saturating::Add(logic->gameData ? logic->gameData->turn : 0, 1));
  score.level = Saturating::Add(score.base, score.turn);
  if (player && score.level > 0) player->TotalScore = Saturating::Add(player->TotalScore, score.level);
  score.total = player ? player->TotalScore : 0;
  if (score.level > 0) PublisherSdkMgr::SubmitScores(score.total);
  return score;
}

Engine::Task<void> ResultUI::Init(bool isVictory) {
  // The coroutine holds its own reference to the panel, which keeps the object alive while the
  // pop-in is awaited.
  std::shared_ptr<ResultUI> self = Engine::SharedOf(this);
  std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB;
  PanelKit::SetShown(self->Victory.Get(), isVictory);
  PanelKit::SetShown(self->Defeat.Get(), !isVictory);
  SetNumber(self->LevelNumber.Get(), enemy ? enemy->LevelId : 0);
  const Scores score = AddLevelScore(isVictory);
  SetNumber(self->BaseScore.Get(), score.base);
  SetNumber(self->TurnScore.Get(), score.turn);
  SetNumber(self->LevelScore.Get(), score.level);
  SetNumber(self->AllScore.Get(), score.total);
  Engine::Log::Info(std::string("ResultUI初始化完成：") + (isVictory ? "胜利" : "失败") + "，基础分：" +
                    std::to_string(score.base) + "，回合分：" + std::to_string(score.turn) + "，本关得分：" +
                    std::to_string(score.level) + "，累计总分：" + std::to_string(score.total));
  PanelKit::SetShown(self->NewScore.Get(), false);
  if (Engine::Button* button = self->RestartNext.Get()) {
    if (auto* caption = button->GetComponentInChildren<Engine::Text>())
      caption->SetText(isVictory ? "下一关" : "重新开始");
  }
  PanelKit::BindClick<ResultUI>(self->RestartNext.Get(), self.get(),
                                [isVictory](ResultUI& p) { p.OnRestartNextClicked(isVictory); });
  PanelKit::BindClick<ResultUI>(self->Leaderboard.Get(), self.get(), [](ResultUI& p) { p.OnLeaderboardClick(); });
  Veltrane::Asset::Singleton<AudioManager>::Instance()->PlayResultSound().Forget();
  Engine::Task<void> popping = PanelKit::PopIn(self->resultBg.Get());
  co_await popping;
}

void ResultUI::OnLeaderboardClick() { PublisherSdkMgr::OpenLeaderboard(); }

// Not a coroutine itself: the score is added and submitted during the call, before the caller
// awaits the returned task.
Engine::Task<void> ResultUI::ContinueWithoutPanel(bool isVictory) {
  const Scores score = AddLevelScore(isVictory);
  Engine::Log::Info(std::string("未显示结算界面：") + (isVictory ? "胜利" : "失败") + "，本关得分：" +
                    std::to_string(score.level) + "，累计总分：" + std::to_string(score.total));
  return RunContinue(isVictory);
}

void ResultUI::OnRestartNextClicked(bool isVictory) {
  if (continued_) return;
  // Set before the flow starts, so a second click that arrives while the panel is still closing
  // returns at the check above.
  continued_ = true;
  RunContinue(isVictory).Forget();
}

Engine::Task<void> ResultUI::RunContinue(bool isVictory) {
  Engine::Log::Info(std::string("点击") + (isVictory ? "下一关" : "重新开始") + "按钮");
  Matrix* matrix = LiveScreen::GetMatrix().get();  // the live screen's, which outlives these lines
  // From here until the next level's first turn has started, nothing else may act.
  if (matrix && isVictory) TransitionGuard() = matrix->Hold(Matrix::Phase::TurnChange);
  // On a victory the hold is already in place when the panel closes, so there is no gap in which
  // the uncovered board accepts input.
  if (std::shared_ptr<Veltrane::UIPanelStack> stack = Stack()) stack->PopAll<ResultUI>();
  if (matrix) matrix->ResetBattleEnd();
  if (isVictory) {
    Engine::Task<void> flow = HandleVictoryFlow();
    co_await flow;
  } else {
    Engine::Task<void> flow = HandleDefeatFlow();
    co_await flow;
  }
}

Engine::Task<void> ResultUI::HandleVictoryFlow() {
  // With no game screen the end of the turn is skipped and the flow still reaches the relic choice
  // or the next level.
  if (std::shared_ptr<GameUI> screen = GameUI::instance.Lock()) {
    Engine::Task<void> ending = screen->EndTurn();
    co_await ending;
  }
  Engine::Task<void> choosing = ShowSelectRelicUI();
  co_await choosing;
}

// Compares counts, not ids: owning 3 of 20 leaves a choice, owning 20 of 20 does not. Missing
// player data counts as owning none.
bool ResultUI::HasAvailableRelics() {
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  const size_t owned = player ? player->RelicSet.size() : 0;
  return owned < RelicMap::Dic().size();
}

Engine::Task<void> ResultUI::ShowSelectRelicUI() {
  if (HasAvailableRelics()) {
    std::string failure;
    try {
      std::shared_ptr<Veltrane::UIPanelStack> stack = Stack();
      // Thrown into the handler below, so that a missing stack takes the same fallback as a failed
      // push.
      if (!stack) throw std::runtime_error("there is no panel stack");
      Engine::Task<std::shared_ptr<SelectRelicUI>> pushing = stack->PushAsync<SelectRelicUI>(SelectRelicUI::ResPath);
      std::shared_ptr<SelectRelicUI> panel = co_await pushing;
      if (panel) co_return;  // the relic choice carries the flow on
      failure = "the relic choice did not open";
    } catch (const std::exception& e) {
      // C++ allows no co_await inside a handler, so the text is only recorded here and NextLevel
      // is awaited after the block.
      failure = e.what();
    }
    // Without the relic choice the run must still go on.
    Engine::Log::Error("遗物选择界面打开失败，直接进入下一关：" + failure);
  }
  Engine::Task<void> advancing = NextLevel();
  co_await advancing;
}

Engine::Task<void> ResultUI::NextLevel() {
  // The guard of the transition (taken over from the continue press, or held from here).
  PhaseScope guard = std::move(TransitionGuard());
  GameLogic* logic = GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  std::shared_ptr<EnemyDB> enemy = logic->enemyDB;
  // The guard sits in this frame by now, so leaving early also ends the hold.
  if (!player || !enemy) co_return;
  std::shared_ptr<GameUI> screen = GameUI::instance.Lock();
  // The guard taken over can be empty, for instance when RunContinue found no matrix; the hold is
  // then taken here for the rest of the transition.
  if (screen && !guard.Holds()) guard = screen->matrix->Hold(Matrix::Phase::TurnChange);
  // Both level numbers go up together, 3 to 4 for example, and before the enemy is set up, because
  // the set-up is given the new number.
  enemy->LevelId = Saturating::Add(enemy->LevelId, 1);
  player->LevelId = Saturating::Add(player->LevelId, 1);
  logic->InitializeEnemyForLevel(enemy->LevelId);
  logic->ResetForNextLevel();
  if (screen) {
    // The enemy's view is refreshed after its data has changed and before the intro, so the old
    // enemy's values are gone when the turn begins.
    if (std::shared_ptr<OtherPlayer> view = screen->otherPlayer.Lock()) {
      Engine::Task<void> avatar = view->UpdateAvatar();
      co_await avatar;
      view->RefreshHealth();
      view->RefreshAttack();
      view->RefreshDmgAmp();
    }
  }
  Engine::Task<void> intro = StartUI::Show();
  co_await intro;
  // The shared pointer keeps the object alive during the intro but does not stop it from being
  // destroyed as a screen, so that is checked before a turn is started on it.
  if (screen && !screen->IsDestroyed()) {
    Engine::Task<void> starting = screen->BeginTurn();
    co_await starting;
  }
  Engine::Log::Info("进入下一关：关卡" + std::to_string(player->LevelId) + "，第一回合已开始，商店已刷新，消耗已重置");
}

Engine::Task<void> ResultUI::HandleDefeatFlow() {
  std::shared_ptr<Veltrane::UIPanelStack> stack = Stack();
  // Without a stack no new screen can be pushed, so the run's data is left untouched as well.
  if (!stack) co_return;
  stack->PopAll<ResultUI>();
  stack->PopAll<GameUI>();
  co_await Engine::NextFrame();
  // The old screen is popped and a frame has passed before the data is reset, and the reset
  // precedes the push, so the new screen is built on the new run's data.
  GameLogic::Instance()->ResetGameData();
  Engine::Task<std::shared_ptr<GameUI>> pushing = stack->PushAsync<GameUI>(GameUI::ResPath);
  co_await pushing;
}
