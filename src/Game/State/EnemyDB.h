#pragma once
// The current level's enemy: level, health and maximum health (64-bit), attack, damage
// amplification in percent. Owned by GameLogic and reused from level to level.
#include <cstdint>
#include <memory>

#include "engine/task/Task.h"

class EnemyDB : public std::enable_shared_from_this<EnemyDB> {
 public:
  EnemyDB(int levelId, int64_t health, int64_t healthMax, int attack, int dmgAmp);

  int LevelId = 1;
  int64_t HealthMax = 0;

  int64_t Health() const { return _health; }
  // Fires E_EnemyHealthChange only on a change; at 0 or less it starts the battle-end check (victory).
  void SetHealth(int64_t value);
  // Floored at 0.
  void SubHealth(int64_t subValue);
  int Attack() const { return _attack; }
  // A negative value is stored as 0.
  void SetAttack(int value);
  int DmgAmp() const { return _dmgAmp; }
  void SetDmgAmp(int value);
  // Flies the change from a board slot to the enemy view, then applies it; nothing for 0.
  void AddDmgAmp(int addValue, int slotIndex);
  // Fire-and-forget.
  void ShowFlyDmgAmp(int dmgAmpValue, int slotIndex);

 private:
  Engine::Task<void> FlyDmgAmp(int dmgAmpValue, int slotIndex);

  int64_t _health = 0;
  int _attack = 0;
  int _dmgAmp = 0;
};
