#pragma once
// The battle component of the game screen (GameUI::instance->battleManager): the spin, every unit
// action and passive, the enemy turn and the result hand-off.
#include <memory>

#include "Game/State/PhaseScope.h"
#include "Game/State/UnitId.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

class GameLogic;
class UnitActor;
class UnitManager;

class BattleManager : public Engine::Component {
 public:
  Engine::Ref<Engine::Node> one;    // the hero anchor
  Engine::Ref<Engine::Node> other;  // the enemy anchor
  GameLogic* gameLogic = nullptr;
  Engine::Ref<UnitManager> unitManager;
  // Set while a relic spin runs; nested relic spins count their depth.
  DepthFlag isExtraAttackRound;

  void Init(GameLogic* gameLogic, UnitManager* unitManager);
  // One spin's body.
  Engine::Task<void> StartBattle();
  // The turn start: unless the battle is lost, the enemy's attack grows by the level's increase.
  Engine::Task<void> OnTurnStart();
  // The enemy's attack + the level's increase for the current turn.
  void UpdateEnemyAttack();
  // The hurt passives, for a health loss of at least 1.
  Engine::Task<void> OnPlayerIsHurt(int hurtValue);
  // The hand-off to the result panel at a level's end; runs at most once until the battle-end state
  // is reset. Not awaited by its callers.
  void ShowResultUI(bool isVictory);
  // The summon passives, for a unit that has just arrived at `position`.
  Engine::Task<void> OnUnitSummonedPassiveSkills(UnitId unitId, int position);

  // ---- fly-and-apply helpers (BattleManagerPassives.cpp) ----
  // Each flies a value from `startTrans` (half a unit above its origin) to the hero anchor `one` or
  // the enemy anchor `other` and applies it to the run's records once the text has arrived. The
  // records are those of the run the fly started in.
  // A heal "+n" to the hero, then PlayerDB::AddHealth(n).
  Engine::Task<void> DoFlyHealthAndAddHealth(Engine::Ref<Engine::Node> startTrans, int healValue);
  // A shield "+n" to the hero, then PlayerDB::AddShield(n).
  Engine::Task<void> DoFlyShieldAndAddShield(Engine::Ref<Engine::Node> startTrans, int shieldValue);
  // An attack "-n" to the enemy, then the enemy's attack falls by n (never below 0).
  Engine::Task<void> DoFlyAttackReductionAndApply(Engine::Ref<Engine::Node> startTrans, int reductionValue);
  // A health loss "-n" to the hero, then PlayerDB::TakeDamage(n) (shield first); for health that was
  // actually lost, the hurt passives and then the hurt relic effects, awaited.
  Engine::Task<void> DoFlyHealthDamageAndApply(Engine::Ref<Engine::Node> startTrans, int damageValue);
  // The unit's coins (UnitDetailMgr::SpawnCoin) fly from its slot view to the hero, then
  // PlayerDB::AddCoin, awaited with the coin-gain chain it runs.
  Engine::Task<void> FlyCoinToPlayer(std::shared_ptr<UnitActor> unitActor);
};
