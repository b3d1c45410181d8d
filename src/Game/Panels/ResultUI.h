#pragma once
// The level's result panel, pushed by the battle manager's result hand-off: the level's base score
// (victories only) and turn score are added to the run's total, which is submitted to the
// leaderboard as the panel is set up. Its buttons open the leaderboard and continue: after a victory
// to the end of the turn, the relic choice (while relics remain) and the next level; after a defeat
// to a new run on a fresh game screen.
//
// The level transition is guarded: from the continue press until the next level's first turn has
// started no spin, end turn, drag or popup is admitted (the turn-change phase is held), and a second
// press changes nothing.
#include <string>

#include "Game/State/PhaseScope.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class ResultUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/ResultUI.prefab";
  static constexpr int DefaultBaseScore = 100;
  static constexpr int MaxTurnScore = 200;

  // ---- bound by the template ----
  Engine::Ref<Engine::Node> resultBg;
  Engine::Ref<Engine::Image> Victory;
  Engine::Ref<Engine::Image> Defeat;
  Engine::Ref<Engine::Text> LevelNumber;
  Engine::Ref<Engine::Text> BaseScore;
  Engine::Ref<Engine::Text> TurnScore;
  Engine::Ref<Engine::Text> LevelScore;
  Engine::Ref<Engine::Text> AllScore;
  Engine::Ref<Engine::Text> NewScore;
  Engine::Ref<Engine::Button> RestartNext;
  Engine::Ref<Engine::Button> Leaderboard;

  // Fills the panel, adds the level's score to the total and submits the total, then the pop-in.
  Engine::Task<void> Init(bool isVictory);
  // 0 after a defeat; else the level's base score, 100 for a level without a definition.
  static int CalculateBaseScore(bool isVictory);
  // min(10 x totalTurns, 200).
  static int CalculateTurnScore(int totalTurns);
  // Fire-and-forget: continues the run (once).
  void OnRestartNextClicked(bool isVictory);
  // The level's end when the panel cannot be shown: the level's score is added and submitted as
  // the panel's set-up would, and the run goes on as its continue button would take it.
  static Engine::Task<void> ContinueWithoutPanel(bool isVictory);
  void OnLeaderboardClick();
  // The end of the turn, then the relic choice or the next level.
  static Engine::Task<void> HandleVictoryFlow();
  static Engine::Task<void> ShowSelectRelicUI();
  static bool HasAvailableRelics();
  // The next level: level + 1, its enemy, its turn counter reset, the intro, the first turn's start.
  // The relic choice calls it when it closes. Releases the level transition's guard at its end.
  static Engine::Task<void> NextLevel();
  // A new run on a fresh game screen.
  static Engine::Task<void> HandleDefeatFlow();

 private:
  struct Scores {
    int base = 0, turn = 0, level = 0, total = 0;
  };
  // Adds the level's score to the run's total and submits the total (when it grew).
  static Scores AddLevelScore(bool isVictory);
  static Engine::Task<void> RunContinue(bool isVictory);
  // The guard of the level transition under way (empty when none).
  static PhaseScope& TransitionGuard();

  bool continued_ = false;
};
