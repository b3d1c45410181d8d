// The run controller: the run's start, the board places, interest, the enemy of a level and the
// turn counters.
#include "Game/State/GameLogic.h"

#include <gtest/gtest.h>

#include "src/Game/State/StateFixture.h"

namespace {

using namespace StateTest;
using Engine::LogLevel;

class GameLogicTest : public StateFixture {};

TEST_F(GameLogicTest, InterestIsATenthOfTheCoinsUpToTen) {
  struct Case {
    int coins, interest;
  };
  // Covers the rounding down (57 gives 5), the cap (250 would give 25 but earns 10) and a debt,
  // which earns nothing.
  const Case cases[] = {{0, 0}, {9, 0}, {10, 1}, {57, 5}, {100, 10}, {250, 10}, {-30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    // The calculation itself may go below 0 for a debt; what matters is that PayInterest then
    // leaves the coins alone, as checked below.
    EXPECT_EQ(std::max(GameLogic::CalculateInterest(c.coins), 0), c.interest);
    player().SetCoin(c.coins);
    // Keeps the line of an earlier case from answering for this one. The line is expected only
    // when something is paid, so 0 interest has to stay silent.
    h.Log().Clear();
    Await(logic().PayInterest());
    EXPECT_EQ(player().Coin(), c.coins + c.interest);
    EXPECT_EQ(h.Log().Contains("回合结束利息发放：当前金币" + std::to_string(c.coins) + "，获得利息" +
                               std::to_string(c.interest) + "金币"),
              c.interest > 0);
  }
  player().PlayerOccupation = PlayerOccupation::None;
  // The Normal occupation would earn 5 on these coins, so an unchanged 50 shows that nothing was
  // paid.
  player().SetCoin(50);
  Await(logic().PayInterest());
  EXPECT_EQ(player().Coin(), 50) << "only the Normal occupation earns interest";
}

TEST_F(GameLogicTest, UnitsArePlacedAndLiftedOnlyAtValidPlaces) {
  EventLog events;
  auto dagger = std::make_shared<UnitActor>(-1, UnitMap::Find(UnitId::Dagger), 1, UnitOrigin::FromPool);
  // The last argument decides whether CircleDataChange is raised: the unit is placed either way,
  // but with false no event follows.
  logic().SetUnitActor(5, dagger, false);
  EXPECT_EQ(player().CircleData[5], dagger);
  EXPECT_EQ(dagger->posIndex, 5);
  EXPECT_TRUE(events.lines.empty());
  logic().SetUnitActor(16, dagger, true);
  EXPECT_EQ(events.Joined(), "CircleDataChange");

  logic().SetUnitActorNull(16);
  EXPECT_EQ(player().CircleData[16], nullptr);
  // -1 is the position of a unit that stands nowhere, the same value it was created with.
  EXPECT_EQ(dagger->posIndex, -1);

  events.Clear();
  // The places run from 0 to 19, so -1 and 20 are the nearest wrong values on either side.
  for (int bad : {-1, 20, 1000}) {
    logic().SetUnitActor(bad, dagger, true);
    logic().SetUnitActorNull(bad);
  }
  logic().SetUnitActor(6, nullptr, true);
  logic().SetUnitActorNull(7);  // an empty place
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(player().CircleData[6], nullptr);
  // Three bad places with two calls each, plus the null unit and the empty place: 3 x 2 + 2 = 8.
  // The valid calls before them must have logged no error.
  EXPECT_EQ(h.Log().CountLevel(LogLevel::Error), 8);
}

TEST_F(GameLogicTest, TheFirstEmptyBenchPlaceIsFound) {
  EXPECT_EQ(logic().CheckBenchEmptySlot(), 16);
  Place(UnitId::Dagger, 16);
  Place(UnitId::Dagger, 18);
  // Place 17 lies between two taken ones; the search has to return the lowest gap, not the place
  // after the last unit.
  EXPECT_EQ(logic().CheckBenchEmptySlot(), 17);
  Place(UnitId::Dagger, 17);
  Place(UnitId::Dagger, 19);
  // The bench is places 16 to 19; when all four are taken the answer is -1, which is no valid
  // place.
  EXPECT_EQ(logic().CheckBenchEmptySlot(), -1);
}

TEST_F(GameLogicTest, TheNextLevelsEnemyReusesTheRecordThroughItsSetters) {
  // Kept to compare identity: the next level has to refill this same record and not put a new one
  // in its place.
  std::shared_ptr<EnemyDB> before = logic().enemyDB;
  enemy().SetHealth(0);
  matrix().ResetBattleEnd();
  enemy().SetDmgAmp(35);
  // Created after the setters above, so that it records only what InitializeEnemyForLevel raises.
  EventLog events;
  logic().InitializeEnemyForLevel(11);
  EXPECT_EQ(logic().enemyDB, before);
  EXPECT_EQ(enemy().LevelId, 11);
  EXPECT_EQ(enemy().Health(), 1800);
  EXPECT_EQ(enemy().HealthMax, 1800);
  EXPECT_EQ(enemy().Attack(), 45);
  EXPECT_EQ(enemy().DmgAmp(), 0);
  // Each event carries the old and the new value, which is why health was set to 0 and the
  // amplifier to 35 beforehand.
  EXPECT_EQ(events.Joined(), "EnemyHealthChange(0,1800) EnemyAttackChange(1,45) EnemyDmgAmpChange(35,0)");
  EXPECT_TRUE(h.Log().Contains("生成无限关卡11的配置：攻击45，血量1800，金币奖励5"));

  logic().gameData->turn = 4;
  logic().gameData->identity = Identity::EnemyPlayer;
  logic().ResetForNextLevel();
  EXPECT_EQ(logic().gameData->turn, 0);
  EXPECT_EQ(logic().gameData->identity, Identity::MainPlayer);
  EXPECT_TRUE(h.Log().Contains("游戏状态已重置，准备进入关卡1"));

  // Level 0 has no configuration and falls back to level 1, whose enemy has 6 health.
  logic().InitializeEnemyForLevel(0);
  EXPECT_TRUE(h.Log().Contains("关卡0没有配置，使用关卡1的配置", LogLevel::Error));
  EXPECT_EQ(enemy().Health(), 6);
}

TEST_F(GameLogicTest, ADroppedRunIsRebuiltWholeByTheNextStart) {
  player().SetCoin(99);
  // Emptied so that the 41 entries found later can only come from the refill in Init().
  UnitPool::Instance()->unitCounts.clear();
  logic().ResetGameData();
  // All three records are gone until Init() runs, so player() and enemy() must not be used in
  // between.
  EXPECT_FALSE(logic().playerDB || logic().enemyDB || logic().gameData);
  logic().Init();
  EXPECT_EQ(player().Coin(), 10);
  EXPECT_EQ(enemy().LevelId, 1);
  EXPECT_EQ(enemy().Health(), 6);
  EXPECT_EQ(enemy().Attack(), 1);
  EXPECT_EQ(logic().gameData->turn, 0);
  EXPECT_EQ(logic().gameData->identity, Identity::MainPlayer);
  EXPECT_EQ(UnitPool::Instance()->unitCounts.size(), 41u);

  // A start with the records in place keeps them and refills only the pool.
  player().SetCoin(42);
  player().LevelId = 4;
  // Set to 0 so that the refill shows: Init() has to bring it back to the starting 35 while the 42
  // coins stay.
  UnitPool::Instance()->unitCounts[UnitId::Dagger] = 0;
  logic().Init();
  EXPECT_EQ(player().Coin(), 42);
  EXPECT_EQ(UnitPool::Instance()->GetUnitCount(UnitId::Dagger), 35);
}

TEST_F(GameLogicTest, TurnsCountFromZeroAndTheEnemyGrowsAtEachTurnStart) {
  GameData& data = *logic().gameData;
  std::vector<int> attacks;
  for (int t = 0; t < 12; ++t) {
    // The growth happens inside BeginTurn, so the attack is read between it and EndTurn. Turn 0
    // leaves it at 1, turn 9 reaches 1 + 9 x 2 = 19, and turns 10 and 11 give 22 and 25.
    Await(data.BeginTurn());
    attacks.push_back(enemy().Attack());
    data.EndTurn();
  }
  // Level 1: attack 1, then +2 on turns 1-9, +3 on turns 10-19.
  EXPECT_EQ(attacks, (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 22, 25}));
  EXPECT_EQ(data.turn, 12);

  // While the battle is lost the enemy does not grow.
  matrix().BeginBattleEnded();
  matrix().SetBattleResult(false);
  Await(data.BeginTurn());
  // Turn 12 would otherwise add 3 and give 28.
  EXPECT_EQ(enemy().Attack(), 25);
  matrix().ResetBattleEnd();
}

}  // namespace
