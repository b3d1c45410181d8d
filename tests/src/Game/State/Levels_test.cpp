// The scripted levels and the endless ones.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Game/State/InfiniteLevelGenerator.h"
#include "Game/State/OneMapDict.h"

namespace {

// Attack, health, score, coins, then the increases at the turns 0, 1, 3, 4, 7, 8, 20.
struct Level {
  int level;
  int atk;
  int64_t health;
  int score;
  int coins;
  std::vector<int> increases;
};
// Runs in parallel with Level::increases: the sixth entry belongs to turn 8, so level 3 grows by 7
// on that turn.
const int kTurns[] = {0, 1, 3, 4, 7, 8, 20};

// The ASSERT leaves this helper alone, so a missing level is reported under its trace and the
// caller's loop goes on with the next.
void ExpectLevel(const Level& want) {
  SCOPED_TRACE("level " + std::to_string(want.level));
  std::optional<OneMap> map = OneMapDict::Find(want.level);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->initialAtk, want.atk);
  EXPECT_EQ(map->initialHealth, want.health);
  EXPECT_EQ(map->baseScore, want.score);
  EXPECT_EQ(map->baseCoinReward, want.coins);
  std::vector<int> got;
  for (int t : kTurns) got.push_back(map->GetIncrease(t));
  EXPECT_EQ(got, want.increases);
}

TEST(Levels, TheTenScriptedLevels) {
  const Level levels[] = {
      {1, 1, 6, 100, 6, {0, 2, 2, 2, 2, 2, 4}},           {2, 5, 20, 150, 6, {0, 2, 2, 2, 2, 2, 6}},
      {3, 5, 42, 200, 7, {0, 4, 4, 4, 4, 7, 11}},         {4, 6, 60, 250, 7, {0, 5, 5, 5, 9, 9, 13}},
      {5, 9, 175, 300, 8, {0, 9, 9, 9, 13, 13, 19}},      {6, 15, 400, 350, 8, {0, 12, 12, 12, 18, 18, 25}},
      {7, 20, 600, 400, 7, {0, 15, 15, 15, 22, 22, 30}},  {8, 25, 800, 450, 7, {0, 18, 18, 18, 26, 26, 35}},
      {9, 32, 1100, 500, 6, {0, 22, 22, 30, 30, 30, 40}}, {10, 40, 1500, 550, 6, {0, 25, 25, 35, 35, 45, 45}},
  };
  // The dictionary holds just the scripted levels; Find answers for the later ones without an
  // entry here.
  EXPECT_EQ(OneMapDict::Dic().size(), 10u);
  for (const Level& l : levels) ExpectLevel(l);
}

TEST(Levels, LevelOneGrowsByTwoThenThreeThenFour) {
  const OneMap& one = OneMapDict::Dic().at(1);
  // The pairs sit on both sides of each step: 9 still gives 2 and 10 gives 3, 19 gives 3 and 20
  // gives 4. A negative turn gets the last step's value.
  const std::pair<int, int> turns[] = {{0, 0}, {1, 2}, {9, 2}, {10, 3}, {19, 3}, {20, 4}, {-1, 4}};
  for (auto [turn, increase] : turns) EXPECT_EQ(one.GetIncrease(turn), increase) << "turn " << turn;
}

TEST(Levels, EndlessLevelsRiseLinearlyToThirtyThenExponentially) {
  // From 11 to 30 each level adds 1500 health and 13 attack: 1800 + 19 * 1500 = 30300 and 45 + 19
  // * 13 = 292. Beyond 30 both grow by a tenth per level with the fraction dropped, so 292 becomes
  // 321. The score stops at 600 + 19 * 60 = 1740. The increases do not rise across the border: 111
  // at level 30 is followed by 97.
  const Level levels[] = {
      {11, 45, 1800, 600, 5, {0, 35, 35, 45, 45, 60, 60}},
      {12, 58, 3300, 660, 5, {0, 39, 39, 50, 50, 67, 67}},
      {30, 292, 30300, 1740, 5, {0, 111, 111, 140, 140, 193, 193}},
      {31, 321, 33330, 1740, 5, {0, 97, 97, 129, 129, 183, 183}},
      {40, 757, 78590, 1740, 5, {0, 270, 270, 360, 360, 509, 509}},
  };
  for (const Level& l : levels) ExpectLevel(l);
  EXPECT_FALSE(InfiniteLevelGenerator::IsInfiniteLevel(10));
  EXPECT_TRUE(InfiniteLevelGenerator::IsInfiniteLevel(11));
  EXPECT_FALSE(InfiniteLevelGenerator::GenerateInfiniteLevel(10));
  EXPECT_FALSE(OneMapDict::Find(0));
  EXPECT_FALSE(OneMapDict::Find(-3));
}

TEST(Levels, FarEndlessLevelsStopAtTheBoundsOfTheirFields) {
  // Health passes 2^31 from level 148, maxIncrease from 175 and attack from 196.
  std::optional<OneMap> l147 = OneMapDict::Find(147);
  std::optional<OneMap> l148 = OneMapDict::Find(148);
  ASSERT_TRUE(l147 && l148);
  // Neighbouring levels pin where the bound sets in: a tenth more than 2000000000 is already above
  // INT_MAX, so level 148 has to be capped.
  EXPECT_GT(l147->initialHealth, 2000000000);
  EXPECT_LT(l147->initialHealth, INT_MAX);
  EXPECT_EQ(l148->initialHealth, INT_MAX);
  EXPECT_EQ(OneMapDict::Find(175)->maxIncrease, INT_MAX);
  EXPECT_LT(OneMapDict::Find(174)->maxIncrease, INT_MAX);
  EXPECT_EQ(OneMapDict::Find(196)->initialAtk, INT_MAX);
  EXPECT_LT(OneMapDict::Find(195)->initialAtk, INT_MAX);
  // Even the highest level number must give a map. The score is unaffected by the bound, since it
  // stopped growing at level 30.
  for (int level : {500, 100000, INT_MAX}) {
    std::optional<OneMap> far = OneMapDict::Find(level);
    ASSERT_TRUE(far) << level;
    EXPECT_EQ(far->initialHealth, INT_MAX);
    EXPECT_EQ(far->initialAtk, INT_MAX);
    EXPECT_EQ(far->GetIncrease(2), INT_MAX);
    EXPECT_EQ(far->baseScore, 1740);
  }
}

}  // namespace
