#pragma once
// The turn counter of the current level and whose turn it is, with the turn's start and end steps
// that belong to the state (relic hooks and the battle manager's turn start).
#include <cstdint>

#include "engine/task/Task.h"

enum class Identity : int32_t { None = 0, MainPlayer = 1, EnemyPlayer = 2 };

class GameData {
 public:
  int turn = 0;  // within the level, from 0
  Identity identity = Identity::MainPlayer;

  // First-turn relic effects (turn 0), the battle manager's turn start, the turn-start relics.
  Engine::Task<void> BeginTurn();
  // turn + 1; after turn 0 the first-turn-end relic hook.
  void EndTurn();
};
