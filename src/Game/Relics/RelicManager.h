#pragma once
// The relic effects, entered through hooks named after game events. (The hooks the run's state
// calls; the effects themselves live with the relics.)
#include <vector>

#include "Game/Relics/RelicId.h"
#include "engine/task/Task.h"

class RelicManager {
 public:
  // Goldhogs a Crossbow must consume for a random relic.
  static inline int ConsumedCount_Threshold = 6;
  // The hurt counter of CopperZhu.
  static inline int MainPlayerHurtCount = 0;

  // The relics a run starts with: none.
  static std::vector<RelicId> InitRelicData() { return {}; }
  // Right after the player record is made: RelicSet completed from RelicData, counters zeroed.
  static void Init();
  // First turn of a level starting (synchronous) and ending.
  static void OnFirstTurnStart();
  static void OnFirstTurnEnd();
  // Every turn start, after the battle manager's turn start.
  static Engine::Task<void> OnTurnStart();
  // After the coin-gain passives of every coin gain; completes on a later frame.
  static Engine::Task<void> OnCoinChangeAdd();
  // After the hurt passives, for a health loss of at least 1.
  static Engine::Task<void> OnPlayerIsHurt(int hurtValue);
};
