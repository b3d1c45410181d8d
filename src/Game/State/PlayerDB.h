#pragma once
// The player's state for one run: health, coins, shield, revives, level, score, the wheel's open
// flags, the 20 board places, the owned relics and the base link count. Owned by GameLogic (shared:
// an AddCoin under way keeps the record alive). Its setters publish the game events; the gains and
// losses of coins, health and shield also show an icon toast over the hero and play a sound.
//
// Arithmetic saturates at the int bounds instead of wrapping. The board lists always hold 16 open
// flags and 20 places; an index outside them is ignored.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Game/State/Faction.h"
#include "Game/State/RelicId.h"
#include "Game/State/SlotList.h"
#include "Game/State/UnitActor.h"
#include "engine/core/Blocks.h"
#include "engine/task/Task.h"

enum class PlayerOccupation : int32_t { None = 0, Normal = 1 };

class PlayerDB : public std::enable_shared_from_this<PlayerDB> {
 public:
  static constexpr int WheelSlots = 16;
  static constexpr int BoardPlaces = 20;
  static constexpr int FirstBenchPlace = 16;

  using Board = std::vector<std::shared_ptr<UnitActor>>;
  // Maps made at every spin: their nodes come from the engine's block free lists.
  template <class K, class V>
  using BlockMap = std::map<K, V, std::less<K>, Engine::BlockAllocator<std::pair<const K, V>>>;
  using FactionCounts = BlockMap<Faction, BlockMap<UnitId, int>>;

  PlayerDB(::PlayerOccupation playerOccupation, int health, int healthMax, int coin, int shield, int levelId,
           int totalScore, std::vector<bool> circleGrids, Board circleData, std::vector<RelicId> relicData);

  // ---- plain fields ----
  ::PlayerOccupation PlayerOccupation = ::PlayerOccupation::Normal;
  int CurrentReviveCount = 0;
  int MaxReviveCount = 3;
  int LevelId = 1;
  int TotalScore = 0;
  std::vector<bool> CircleGrids;  // 16 wheel slots: true = open
  int lockCount = 0;              // locked wheel slots
  Board CircleData;               // 20 places: 0-15 the wheel (a ring), 16-19 the bench; null = empty
  std::vector<RelicId> RelicData;
  std::set<RelicId> RelicSet;
  std::set<RelicId> ExecuteOnceSet;
  // The links Chariot added when this level's first turn started, taken back when that turn ends.
  int chariotLinks = 0;

  // ---- health and shield ----
  int Health() const { return _health; }
  // Fires E_HealthChange only on a change; at 0 or less it starts the battle-end check (defeat).
  void SetHealth(int value);
  // Refused after a defeat. Toast and sound for a gain; capped at the maximum.
  void AddHealth(int addValue);
  // Refused once the battle has ended. Toast for a loss; floored at 0.
  void SubHealth(int subValue);
  // The shield first, then health; returns the damage that passed the shield (0 once ended).
  int TakeDamage(int damageValue);
  int HealthMax() const { return _healthMax; }
  void SetHealthMax(int value);
  void AddHealthMax(int addValue);
  int Shield() const { return _shield; }
  void SetShield(int value);
  void AddShield(int addValue);
  void SubShield(int subValue);

  // ---- coins ----
  int Coin() const { return _coin; }
  void SetCoin(int newCoin);
  // Every coin gain: toast and sound, E_CoinChange, the awaited E_CoinChangeAdd (coin-gain
  // passives), then the coin-gain relic effect.
  Engine::Task<void> AddCoin(int addValue);
  void SubCoin(int subValue);

  void AddScore(int addScore);

  // ---- link count and selections ----
  int BaseLinkData() const { return _baseLinkData; }
  void SetBaseLinkData(int value);
  // Per faction (ascending), the count of each unit kind on the wheel (bench not counted).
  FactionCounts GetFaction2UnitIdDic() const;
  // Base link plus, per faction, the distinct kinds / 5.
  int CalculateLinkData(const FactionCounts& faction2UnitIdDic) const;
  // Up to `count` open wheel slots (empty ones included) in random order; none for 0 or less.
  SlotList SelectUnitList(int count);
  // Opens up to 2 random locked wheel slots and returns them.
  std::vector<int> SelectLockOpenList();

  // ---- icon toasts over the hero view (nothing without one) ----
  void ShowHealthToast(int value);
  void ShowCoinToast(int value);
  void ShowShieldToast(int value);

 private:
  int _health = 0;
  int _healthMax = 0;
  int _coin = 0;
  int _shield = 0;
  int _baseLinkData = 0;
};
