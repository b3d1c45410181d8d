#pragma once
// The entry of the battle's end from the state records: the health setters start Check when a side
// reaches 0 (player: defeat, enemy: victory).
#include "engine/task/Task.h"

class GameSettlement {
 public:
  // Marks the live game screen's battle as ended with this result and has the phase flags decide
  // at once what follows, then once a frame until the result panel or an ad offer shows. The first
  // decided result stands: a check while the battle is already ended changes nothing.
  static Engine::Task<void> Check(bool isVictory);
  // After a revive has reopened the battle: an enemy already at 0 health decides a victory at once.
  static void AfterRevive();
};
