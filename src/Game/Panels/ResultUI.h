#pragma once
// The level's result panel: score, leaderboard, next level or restart.
#include <string>

#include "engine/core/Component.h"
#include "engine/task/Task.h"

class ResultUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/ResultUI.prefab";

  Engine::Task<void> Init(bool isVictory);
  // Advances the run by one level: both records' level + 1, the new level's enemy, its turn counter
  // reset. The relic choice calls it when it closes.
  static Engine::Task<void> NextLevel();
};
