#pragma once
// The run controller: creates and owns the run's records (player, enemy, turn counters), refills the
// unit pool, places units on the board and pays interest.
#include <memory>
#include <vector>

#include "Asset/Singleton.h"
#include "Game/State/EnemyDB.h"
#include "Game/State/GameData.h"
#include "Game/State/PlayerDB.h"
#include "engine/task/Task.h"

class GameLogic : public Veltrane::Asset::Singleton<GameLogic> {
 public:
  std::shared_ptr<PlayerDB> playerDB;
  std::shared_ptr<EnemyDB> enemyDB;
  std::shared_ptr<GameData> gameData;

  // The start of a run: the records that are missing, then a full unit pool.
  void Init();
  void CreatePlayerDB();
  void CreateGameData();
  void CreateEnemyDB();
  void InitializeEnemyForLevel(int levelId);
  void ResetForNextLevel();
  // Drops the run: the next Init starts a new one.
  void ResetGameData();

  // Places `unitActor` at a board place (0-19); an index outside the board or a null actor is
  // refused with an error line.
  void SetUnitActor(int slotIndex, std::shared_ptr<UnitActor> unitActor, bool fireEvent);
  // Lifts the unit off its place (posIndex -1); an empty or invalid place is refused.
  void SetUnitActorNull(int slotIndex);
  // The first empty bench place (16-19), else -1.
  int CheckBenchEmptySlot() const;
  static int CalculateInterest(int currentCoin);
  Engine::Task<void> PayInterest();

  // The board of a new run.
  static std::vector<bool> InitOpenGrids();
  static PlayerDB::Board InitCircleData();

 private:
  friend class Veltrane::Asset::Singleton<GameLogic>;
  GameLogic() = default;
  static Engine::Task<void> RunPayInterest(std::shared_ptr<PlayerDB> player);
};
