/*
 * Builds and resets the records of a run and is the place where units are put on or taken off the
 * board. Init creates what is missing, the enemy is refilled in place for each level, and
 * ResetGameData drops everything so that the next Init starts afresh. Board edits keep two things
 * in step: the entry in CircleData and the unit's own posIndex.
 */
#include "Game/State/GameLogic.h"

#include <algorithm>
#include <string>

#include "Base/Events.h"
#include "Game/State/InfiniteLevelGenerator.h"
#include "Game/State/OneMapDict.h"
#include "Game/State/RelicManager.h"
#include "Game/State/UnitMap.h"
#include "Game/State/UnitPool.h"
#include "engine/core/Log.h"

namespace {

// The wheel slots open at a run's start, each with a one-star Goldhog.
constexpr int kStartSlots[] = {0, 3, 8, 11};

bool ValidPlace(int slotIndex) { return slotIndex >= 0 && slotIndex < PlayerDB::BoardPlaces; }

}  // namespace

void GameLogic::Init() {
  // The player comes first because the enemy's level is read from it. Records that already exist
  // are kept, so calling Init again during a run only refills the pool.
  if (!playerDB) CreatePlayerDB();
  if (!enemyDB) InitializeEnemyForLevel(playerDB ? playerDB->LevelId : 1);
  if (!gameData) CreateGameData();
  UnitPool::Instance()->InitializePool();
}

void GameLogic::CreatePlayerDB() {
  playerDB = std::make_shared<PlayerDB>(PlayerOccupation::Normal, 80, 80, 10, 0, 1, 0, InitOpenGrids(),
                                        InitCircleData(), RelicManager::InitRelicData());
  RelicManager::Init();
}

void GameLogic::CreateGameData() { gameData = std::make_shared<GameData>(); }

void GameLogic::CreateEnemyDB() { InitializeEnemyForLevel(playerDB ? playerDB->LevelId : 1); }

// Sets the enemy up from the level's definition, creating the record only if there is none.
// Reusing the object means that holders of the shared pointer follow the enemy into the next
// level.
void GameLogic::InitializeEnemyForLevel(int levelId) {
  std::optional<OneMap> map = OneMapDict::Find(levelId);
  if (InfiniteLevelGenerator::IsInfiniteLevel(levelId) && map) {
    Engine::Log::Info("生成无限关卡" + std::to_string(levelId) + "的配置：攻击" + std::to_string(map->initialAtk) +
                      "，血量" + std::to_string(map->initialHealth) + "，金币奖励" +
                      std::to_string(map->baseCoinReward));
  }
  // The fallback borrows only the numbers of level 1: the enemy still carries the requested
  // levelId. Level 1 must therefore have an entry, since the result is dereferenced without
  // another check.
  if (!map) {
    Engine::Log::Error("关卡" + std::to_string(levelId) + "没有配置，使用关卡1的配置");
    map = OneMapDict::Find(1);
  }
  if (enemyDB) {
    enemyDB->LevelId = levelId;
    enemyDB->SetHealth(map->initialHealth);
    enemyDB->HealthMax = map->initialHealth;
    enemyDB->SetAttack(map->initialAtk);
    enemyDB->SetDmgAmp(0);
    return;
  }
  enemyDB = std::make_shared<EnemyDB>(levelId, map->initialHealth, map->initialHealth, map->initialAtk, 0);
}

// Resets only the turn counters; the player, the board and the enemy stay as they are.
void GameLogic::ResetForNextLevel() {
  if (gameData) {
    gameData->turn = 0;
    gameData->identity = Identity::MainPlayer;
  }
  Engine::Log::Info("游戏状态已重置，准备进入关卡" + std::to_string(playerDB ? playerDB->LevelId : 0));
}

void GameLogic::ResetGameData() {
  playerDB.reset();
  enemyDB.reset();
  gameData.reset();
}

void GameLogic::SetUnitActor(int slotIndex, std::shared_ptr<UnitActor> unitActor, bool fireEvent) {
  if (!playerDB || !ValidPlace(slotIndex) || !unitActor) {
    Engine::Log::Error("放置单位失败：位置" + std::to_string(slotIndex) + (unitActor ? "无效" : "没有单位"));
    return;
  }
  // Only the target place is written. If the unit stood elsewhere, that entry stays until the
  // caller changes it.
  playerDB->CircleData[static_cast<size_t>(slotIndex)] = unitActor;
  unitActor->posIndex = slotIndex;
  if (fireEvent) Base::Events::CircleDataChange::Fire();
}

void GameLogic::SetUnitActorNull(int slotIndex) {
  if (!playerDB || !ValidPlace(slotIndex) || !playerDB->CircleData[static_cast<size_t>(slotIndex)]) {
    Engine::Log::Error("移除单位失败：位置" + std::to_string(slotIndex) + "没有单位");
    return;
  }
  std::shared_ptr<UnitActor>& place = playerDB->CircleData[static_cast<size_t>(slotIndex)];
  // Cleared before the reset, which may release the last reference to the unit.
  place->posIndex = -1;
  place.reset();
  Base::Events::CircleDataChange::Fire();
}

// Returns -1 both for a full bench and when there is no player.
int GameLogic::CheckBenchEmptySlot() const {
  if (!playerDB) return -1;
  for (int i = PlayerDB::FirstBenchPlace; i < PlayerDB::BoardPlaces; ++i) {
    if (!playerDB->CircleData[static_cast<size_t>(i)]) return i;
  }
  return -1;
}

// One coin for every full ten, at most 10: 37 coins give 3, 100 or more give 10. Negative counts
// give zero or less, which RunPayInterest filters out.
int GameLogic::CalculateInterest(int currentCoin) { return std::min(currentCoin / 10, 10); }

// Passing the pointer by value lets the task keep its player even if ResetGameData runs while the
// coins are being added.
Engine::Task<void> GameLogic::PayInterest() { return RunPayInterest(playerDB); }

Engine::Task<void> GameLogic::RunPayInterest(std::shared_ptr<PlayerDB> player) {
  if (!player || player->PlayerOccupation != PlayerOccupation::Normal) co_return;
  int currentCoin = player->Coin();
  int interest = CalculateInterest(currentCoin);
  // Nothing to pay (a negative coin count would otherwise take coins away).
  if (interest <= 0) co_return;
  Engine::Task<void> paying = player->AddCoin(interest);
  co_await paying;
  Engine::Log::Info("回合结束利息发放：当前金币" + std::to_string(currentCoin) + "，获得利息" +
                    std::to_string(interest) + "金币");
}

// Opens the same slots that InitCircleData fills, so a new run has no open slot without a unit.
std::vector<bool> GameLogic::InitOpenGrids() {
  std::vector<bool> grids(PlayerDB::WheelSlots, false);
  for (int slot : kStartSlots) grids[static_cast<size_t>(slot)] = true;
  return grids;
}

PlayerDB::Board GameLogic::InitCircleData() {
  PlayerDB::Board board(PlayerDB::BoardPlaces);
  for (int slot : kStartSlots) {
    board[static_cast<size_t>(slot)] =
        std::make_shared<UnitActor>(slot, UnitMap::Find(UnitId::Goldhog), 1, UnitOrigin::FromPool);
  }
  return board;
}
