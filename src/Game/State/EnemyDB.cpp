/*
 * Holds the enemy's numbers and announces their changes. Every write to health, attack or
 * amplification goes through a setter that stores the value first and fires the event afterwards,
 * so listeners already read the new one. Health reaching 0 also starts the settlement check.
 */
#include "Game/State/EnemyDB.h"

#include <algorithm>
#include <exception>
#include <string>

#include "Base/Events.h"
#include "Game/Effects/FloatingMgr.h"
#include "Game/State/GameSettlement.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/Saturating.h"

EnemyDB::EnemyDB(int levelId, int64_t health, int64_t healthMax, int attack, int dmgAmp) {
  LevelId = levelId;
  SetHealth(health);
  HealthMax = healthMax;
  SetAttack(attack);
  SetDmgAmp(dmgAmp);
}

// An unchanged value returns early, so hitting an enemy already at 0 through SubHealth neither
// fires the event nor starts another check.
void EnemyDB::SetHealth(int64_t value) {
  int64_t previous = _health;
  _health = value;
  if (previous == value) return;
  Base::Events::EnemyHealthChange::Fire(previous, value);
  if (value <= 0) GameSettlement::Check(true).Forget();
}

// With 30 health, a hit of 50 gives -20, is raised to 0 and starts the victory check. A negative
// subValue adds health, with no cap at HealthMax.
void EnemyDB::SubHealth(int64_t subValue) { SetHealth(std::max<int64_t>(Saturating::Sub(_health, subValue), 0)); }

// Unlike SetHealth, this fires even when the value stays the same.
void EnemyDB::SetAttack(int value) {
  if (value < 0) value = 0;
  int previous = _attack;
  _attack = value;
  Base::Events::EnemyAttackChange::Fire(previous, value);
}

void EnemyDB::SetDmgAmp(int value) {
  int previous = _dmgAmp;
  _dmgAmp = value;
  Base::Events::EnemyDmgAmpChange::Fire(previous, value);
}

void EnemyDB::AddDmgAmp(int addValue, int slotIndex) {
  if (addValue == 0) return;
  ShowFlyDmgAmp(addValue, slotIndex);
}

void EnemyDB::ShowFlyDmgAmp(int dmgAmpValue, int slotIndex) { FlyDmgAmp(dmgAmpValue, slotIndex).Forget(); }

Engine::Task<void> EnemyDB::FlyDmgAmp(int dmgAmpValue, int slotIndex) {
  // Keeps this record alive until the text has landed, even if GameLogic drops it meanwhile.
  std::shared_ptr<EnemyDB> self = shared_from_this();
  Engine::Node* enemy = LiveScreen::GetEnemyNode();
  // Without an enemy view there is nothing to fly to, so the change applies at once.
  if (!enemy) {
    self->SetDmgAmp(Saturating::Add(self->_dmgAmp, dmgAmpValue));
    co_return;
  }
  std::string text = dmgAmpValue > 0 ? "+" + std::to_string(dmgAmpValue) : std::to_string(dmgAmpValue);
  std::exception_ptr failure;
  // A failed flight must not lose the change: the exception is kept, the value applied, and only
  // then is it rethrown.
  try {
    Engine::Task<void> flying =
        FloatingMgr::Instance()->FlyDmgAmp(LiveScreen::GetSlotNode(slotIndex), Engine::Vec3{0, 0, 0}, enemy, text);
    co_await flying;
  } catch (...) {
    failure = std::current_exception();
  }
  // Read when the text has arrived: other changes may have landed meanwhile.
  self->SetDmgAmp(Saturating::Add(self->_dmgAmp, dmgAmpValue));
  if (failure) std::rethrow_exception(failure);
}
