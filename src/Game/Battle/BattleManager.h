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
};
