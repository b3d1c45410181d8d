#pragma once
// The relic effects. Game code calls the hooks at fixed events (a level's first turn starting and
// ending, every turn start, a spin starting and ending, the player hurt, a coin gain, a unit bought,
// summoned, merged or sold, a relic gained); each hook applies the effects of the relics the player
// owns. Three relics act elsewhere by ownership tests: Waterwheel (spin cost), SilverNote (sale
// price) and FreeToken (IsShopRefreshFree).
//
// List hooks walk PlayerDB::RelicData in order of gain (ExecuteOnlyOnce, OnFirstTurnStart,
// OnOnePKStart, OnOnePKEnd); OnFirstTurnEnd takes back what OnFirstTurnStart recorded; the others
// test PlayerDB::RelicSet for fixed relics in a fixed order. Without a run (no player record) every
// hook does nothing. Main thread only.
#include <vector>

#include "Game/State/RelicId.h"
#include "engine/task/Task.h"

class RelicManager {
 public:
  RelicManager() = delete;

  // Goldhogs a Crossbow must consume for a random relic.
  static inline int ConsumedCount_Threshold = 6;
  // The hurt counter of CopperZhu: hurts of the run while it is owned.
  static inline int MainPlayerHurtCount = 0;

  // The relics a run starts with: none.
  static std::vector<RelicId> InitRelicData() { return {}; }
  // Right after the player record is made: RelicSet completed from RelicData, the hurt counter 0.
  static void Init();

  // The once-only effect of every owned relic, in order of gain (those that already ran are skipped).
  static void ExecuteOnlyOnce();
  // The once-only effect of a gained relic: Order raises the link count by 1; GinsengFruit,
  // HealthPill, LongevityPill and MinorPill raise the maximum health and heal by 40, 60, 80, 20.
  // Each runs once per run (ExecuteOnceSet); other relics have none.
  static void OnOneExecute(RelicId relicId);

  // A level's first turn starting (nothing after a defeat): Chariot, MedicinalWine, Guillotine,
  // Armor, BattleFlag.
  static void OnFirstTurnStart();
  // A level's first turn ending: the +3 that Chariot added when the turn started is taken back.
  static void OnFirstTurnEnd();
  // Every turn start, after the battle manager's (nothing after a defeat): HolySigil, Potion,
  // CopperBell, Helmet, BattleMap.
  static Engine::Task<void> OnTurnStart();
  // HolySigil: the larger half of health + shield as damage, the hurt chain for what passed the
  // shield, then every wheel unit's attack doubled for the turn.
  static Engine::Task<void> OnHolySigil();
  // Every spin (button or relic spin), before the wheel walk: Salve.
  static void OnOnePKStart();
  // After a spin's end passives, unless the battle ended: WarManual may start a relic spin.
  static void OnOnePKEnd();
  // After the hurt passives, for a health loss of at least 1: CopperZhu, Peach, Scroll (awaits its
  // relic spin).
  static Engine::Task<void> OnPlayerIsHurt(int hurtValue);
  // After the coin-gain passives of every coin gain: LightArmor. Completes on a later frame.
  static Engine::Task<void> OnCoinChangeAdd();
  static void OnUnitBought();
  static void OnUnitSummoned();
  // Whetstone: every wheel unit +2 attack.
  static void OnWhetstone();
  // Once per merge: WarBoots.
  static void OnUnitUpgrade();
  // After a sale, with the sold unit's star: Gauze; TigerTally for a 3-star unit.
  static void OnUnitSold(int unitStar);
  // FreeToken owned and no successful refresh yet this turn.
  static bool IsShopRefreshFree();
  // Every relic but None, in value order; the same list on every call.
  static const std::vector<RelicId>& RelicList();
};
