// The unit pool, the rank weights of the shop draw and the shop's refresh with its fallbacks.
#include "Game/State/UnitPool.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Game/State/GameLogic.h"
#include "Game/State/LevelPoolConfig.h"
#include "Game/State/RankMap.h"
#include "Game/State/ShopLogic.h"
#include "Game/State/UnitMap.h"
#include "Game/State/UnitPoolConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

// Checks how shop offers come about, from the weights down to the copies taken. Level and turn
// choose the rank weights, a weighted draw picks a rank, the pool picks a kind of that rank and
// gives up one copy, and the shop fills its slots with the results or falls back when a rank is
// empty. Pool, shop and game logic are singletons shared by all tests, so the fixture resets them
// around each one. Random draws are seeded, and shares are compared within a tolerance.
UnitPool& pool() { return *UnitPool::Instance(); }

class UnitPoolTest : public ::testing::Test {
 protected:
  // Seeds first so the draws repeat from run to run. The log is cleared last, so a test sees its
  // own lines and not those of the set-up.
  void SetUp() override {
    Engine::Random::Seed(2024);
    GameLogic::Instance()->ResetGameData();
    GameLogic::Instance()->Init();
    log.Clear();
  }
  void TearDown() override { GameLogic::Instance()->ResetGameData(); }
  // Empties every kind of a rank.
  static void Exhaust(int rank) {
    // Sets the counts to 0 but keeps the entries, so the kinds stay known to the pool and are
    // merely out of copies.
    for (UnitId id : RankMap::Dic().at(rank)) pool().unitCounts[id] = 0;
  }
  // The turn stored here counts from 0, while the weights and log lines count from 1: turn 0 is
  // reported as turn 1.
  static void SetLevelAndTurn(int level, int turn) {
    GameLogic::Instance()->enemyDB->LevelId = level;
    GameLogic::Instance()->gameData->turn = turn;
  }
  Engine::LogCapture log;
};

TEST(ShopWeights, FollowTheLevelAndTheTurnWithinIt) {
  struct Case {
    int level, turn;
    std::map<int, float> weights;
    int maxRank;
  };
  // The rows sit on both sides of the turn limits: level 2 changes between turns 5 and 6, and
  // level 4 between 999 and 1000, where rank 0 goes from 25 to 40. Each row adds up to 100. Level
  // 12 has the same cap as level 5.
  const Case cases[] = {
      {1, 1, {{0, 100}}, 0},
      {1, 50, {{0, 100}}, 0},
      {2, 1, {{0, 60}, {1, 40}}, 1},
      {2, 5, {{0, 60}, {1, 40}}, 1},
      {2, 6, {{0, 45}, {1, 55}}, 1},
      {2, 11, {{0, 35}, {1, 65}}, 1},
      {3, 4, {{0, 50}, {1, 35}, {2, 15}}, 2},
      {3, 5, {{0, 40}, {1, 40}, {2, 20}}, 2},
      {3, 10, {{0, 30}, {1, 45}, {2, 25}}, 2},
      {4, 9, {{0, 30}, {1, 33}, {2, 30}, {3, 7}}, 3},
      {4, 999, {{0, 25}, {1, 35}, {2, 32}, {3, 8}}, 3},
      {4, 1000, {{0, 40}, {1, 30}, {2, 25}, {3, 5}}, 3},
      {5, 7, {{0, 25}, {1, 26}, {2, 27}, {3, 16}, {4, 6}}, 4},
      {7, 12, {{0, 20}, {1, 27}, {2, 28}, {3, 18}, {4, 7}}, 4},
      {12, 1, {{0, 30}, {1, 25}, {2, 25}, {3, 15}, {4, 5}}, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelPoolConfig::GetFinalWeights(c.level, c.turn), c.weights)
        << "level " << c.level << " turn " << c.turn;
    EXPECT_EQ(LevelPoolConfig::GetMaxAllowedRank(c.level), c.maxRank) << "level " << c.level;
  }
  Engine::LogCapture log;
  // A level without a configuration logs an error and still yields usable weights, all on rank 0.
  EXPECT_EQ(LevelPoolConfig::GetFinalWeights(0, 1), (std::map<int, float>{{0, 100}}));
  EXPECT_TRUE(log.Contains("未找到关卡0的配置", Engine::LogLevel::Error));
  EXPECT_EQ(LevelPoolConfig::GetMaxAllowedRank(0), 0);
}

TEST(ShopWeights, TheRankDrawSkipsRanksAboveTheCapAndEmptyWeights) {
  Engine::Random::Seed(1);
  // The result is -1 when nothing can be drawn: no weights, zero weights, or weight only above the
  // cap.
  EXPECT_EQ(UnitPool::SelectRankByWeights({}, 4), -1);
  EXPECT_EQ(UnitPool::SelectRankByWeights({{0, 0}, {1, 0}}, 4), -1);
  EXPECT_EQ(UnitPool::SelectRankByWeights({{3, 50}}, 2), -1);
  std::map<int, int> seen;
  // Rank 0 has no weight and rank 4 is above the cap of 2, so 30 and 10 remain. Their sum is 40,
  // which makes the expected shares 0.75 and 0.25; the 60 of rank 4 must not count towards the
  // total.
  for (int i = 0; i < 2000; ++i) seen[UnitPool::SelectRankByWeights({{0, 0}, {1, 30}, {2, 10}, {4, 60}}, 2)] += 1;
  EXPECT_EQ(seen.count(0), 0u);
  EXPECT_EQ(seen.count(4), 0u);
  EXPECT_NEAR(seen[1] / 2000.0, 0.75, 0.05);
  EXPECT_NEAR(seen[2] / 2000.0, 0.25, 0.05);
}

// The totals are fixed numbers, so a change to the configured copies has to be carried over here
// and to the per-rank log lines below.
TEST_F(UnitPoolTest, ARunStartsWithAFullPoolAndADrawTakesOneCopy) {
  EXPECT_EQ(pool().unitCounts.size(), 41u);
  int total = 0;
  for (const auto& [id, n] : pool().unitCounts) total += n;
  EXPECT_EQ(total, 847);
  std::optional<UnitId> drawn = pool().DrawFromPool(2);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(UnitMap::Find(*drawn)->rank, 2);
  EXPECT_EQ(pool().GetUnitCount(*drawn), UnitPoolConfig::GetUnitCount(*drawn) - 1);
  EXPECT_TRUE(log.Contains(std::string("从池子抽取：") + ToString(*drawn) + "（品质2），剩余"));

  pool().InitializePool();
  EXPECT_EQ(pool().GetUnitCount(*drawn), UnitPoolConfig::GetUnitCount(*drawn)) << "a new run refills it";
  EXPECT_TRUE(log.Contains("单位池初始化完成，总共41种单位"));
  EXPECT_TRUE(log.Contains("品质0：370/370 单位（10种）"));
  EXPECT_TRUE(log.Contains("品质4：20/20 单位（4种）"));
}

// With 1 copy against 30, a draw weighted by copies would give MeteorHammer about 3 percent. The
// expected half shows that kinds are weighted equally.
TEST_F(UnitPoolTest, EveryKindWithACopyLeftIsEquallyLikelyWhateverItsCopies) {
  for (UnitId id : RankMap::Dic().at(4)) pool().unitCounts[id] = 0;
  std::map<UnitId, int> seen;
  for (int i = 0; i < 4000; ++i) {
    // Restocked before each draw, since a draw takes a copy and MeteorHammer would be gone after
    // its first.
    pool().unitCounts[UnitId::MeteorHammer] = 1;
    pool().unitCounts[UnitId::GearMatrix] = 30;
    seen[*pool().DrawFromPool(4)] += 1;
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[UnitId::MeteorHammer] / 4000.0, 0.5, 0.04);
  // A rank without any kinds gives an empty list and an empty draw, not an exception.
  EXPECT_EQ(pool().GetAvailableUnitsInRank(7), std::vector<UnitId>{});
  EXPECT_FALSE(pool().DrawFromPool(7));
}

TEST_F(UnitPoolTest, OffersFollowTheLevelsCapAndFallBackToTheLowestRankLeft) {
  ShopLogic& shop = *ShopLogic::Instance();
  struct Case {
    const char* what;
    int level;
    int turn;  // GameData.turn, from 0
    std::vector<int> exhausted;
    std::set<int> ranks;  // the ranks the offers may have
  };
  const std::vector<Case> cases = {
      {"level 1 offers rank 0 only", 1, 0, {}, {0}},
      {"level 4 never offers rank 4", 4, 20, {}, {0, 1, 2, 3}},
      {"level 4 with ranks 0 to 2 empty falls back to rank 3, never 4", 4, 20, {0, 1, 2}, {3}},
      {"level 12 may offer any rank", 12, 20, {}, {0, 1, 2, 3, 4}},
      {"level 2 with rank 0 empty offers rank 1", 2, 0, {0}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the draws and emptied ranks of the previous case.
    pool().InitializePool();
    for (int rank : c.exhausted) Exhaust(rank);
    SetLevelAndTurn(c.level, c.turn);
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) {
      shop.Refresh();
      for (const auto& offer : shop.ShopUnits) {
        ASSERT_TRUE(offer);
        seen.insert(offer->rank);
      }
    }
    // Checks that no rank outside the set turns up, not that each one in it does: rank 4 has a
    // small weight and may be missing from the offers seen.
    for (int rank : seen) EXPECT_TRUE(c.ranks.count(rank)) << "rank " << rank << " offered";
    if (c.exhausted.empty() && c.ranks.size() > 1) EXPECT_GT(seen.size(), 1u);
  }
}

TEST_F(UnitPoolTest, AnEmptyPoolOffersGoldhogWithoutACopyAndSaysSoEachTime) {
  ShopLogic& shop = *ShopLogic::Instance();
  // Level 1 allows rank 0 only, so emptying that rank leaves the shop nothing to draw, although
  // higher ranks still have copies.
  Exhaust(0);
  SetLevelAndTurn(1, 0);
  log.Clear();
  shop.Refresh();
  for (const auto& offer : shop.ShopUnits) EXPECT_EQ(offer->unitId, UnitId::Goldhog);
  for (bool fromPool : shop.ShopUnitsFromPool) EXPECT_FALSE(fromPool);
  EXPECT_EQ(pool().GetUnitCount(UnitId::Goldhog), 0) << "no copy taken";
  // One error and one warning per slot, for three slots.
  EXPECT_EQ(log.Count("关卡1所有池子都空了，使用默认单位Goldhog", Engine::LogLevel::Error), 3);
  EXPECT_EQ(log.Count("品质0的池子已空，无法抽取单位", Engine::LogLevel::Warning), 3);
  EXPECT_TRUE(log.Contains("商店刷新：关卡1，关卡内回合1"));
  EXPECT_TRUE(log.Contains("商店刷新完成：关卡1回合1"));

  // A rank emptied under the drawn one: the fallback draws from the lowest rank left.
  pool().InitializePool();
  Exhaust(0);
  SetLevelAndTurn(2, 0);
  log.Clear();
  // Rank 0 has weight 60 of 100 at this level, so thirty draws are all but certain to hit the
  // empty rank and use the fallback. The flags checked below are those of the last refresh.
  for (int i = 0; i < 10; ++i) shop.Refresh();
  EXPECT_TRUE(log.Contains("关卡2主要池子已空，使用备选单位", Engine::LogLevel::Warning));
  for (bool fromPool : shop.ShopUnitsFromPool) EXPECT_TRUE(fromPool) << "a fallback takes its copy";
}

TEST_F(UnitPoolTest, TheShopDrawsOnlyInThePlayersTurn) {
  ShopLogic& shop = *ShopLogic::Instance();
  // Clears the slots so that offers seen afterwards must come from the refreshes below.
  shop.ShopUnits = {};
  GameLogic::Instance()->gameData->identity = Identity::EnemyPlayer;
  shop.Refresh();
  for (const auto& offer : shop.ShopUnits) EXPECT_FALSE(offer);
  GameLogic::Instance()->gameData->identity = Identity::MainPlayer;
  shop.Refresh();
  for (const auto& offer : shop.ShopUnits) EXPECT_TRUE(offer);
  // Of the two refreshes only the one in the player's turn took copies, one for each of the three
  // slots.
  EXPECT_EQ(847 - 3, [] {
    int total = 0;
    for (const auto& [id, n] : pool().unitCounts) total += n;
    return total;
  }());
}

TEST_F(UnitPoolTest, ReturnedCopiesAreCountedAndLogged) {
  int before = pool().GetUnitCount(UnitId::Dagger);
  pool().ReturnToPool(UnitId::Dagger, 3);
  // Returning is not capped at the configured count, so the pool may hold more than it started
  // with.
  EXPECT_EQ(pool().GetUnitCount(UnitId::Dagger), before + 3);
  EXPECT_EQ(log.Count("归还到池子：Dagger，当前数量"), 3);
  EXPECT_EQ(log.Count("批量归还到池子：Dagger x3"), 1);
  // Removes the entry itself, unlike a count of 0, so the return has to create it again and starts
  // it at 1.
  pool().unitCounts.erase(UnitId::Pagoda);
  pool().ReturnToPool(UnitId::Pagoda);
  EXPECT_EQ(pool().GetUnitCount(UnitId::Pagoda), 1);
  EXPECT_TRUE(log.Contains("新单位加入池子：Pagoda，初始化数量为1"));
  const auto stats = pool().GetPoolStatistics();
  // The pair is the current count, then the configured one. The three returned Daggers lift rank 0
  // from 370 to 373.
  EXPECT_EQ(stats.at(0), (std::pair<int, int>{373, 370}));
}

}  // namespace
