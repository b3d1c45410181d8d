// The unit catalogue, the shop ranks, the pool's copies, sprite paths and the unit instances' copy
// counts and origins.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Game/State/PathMgr.h"
#include "Game/State/RankMap.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitMap.h"
#include "Game/State/UnitPoolConfig.h"
#include "engine/core/Random.h"

namespace {

TEST(UnitCatalogue, HasEveryKindOnceWithItsFactionAndAPriceOfRankPlusOne) {
  const UnitMap::Table& dic = UnitMap::Dic();
  ASSERT_EQ(dic.size(), 41u);
  std::map<Faction, int> perFaction;
  std::set<std::string> names;
  for (const auto& [id, unit] : dic) {
    SCOPED_TRACE(ToString(id));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->unitId, id);
    // The hundreds of an id are its faction by integer division: 102 gives 1 and 505 gives 5. A
    // new unit's id has to be chosen to fit.
    EXPECT_EQ(static_cast<int>(unit->faction), static_cast<int>(id) / 100);
    // Ranks run from 0 to 4, so prices run from 1 to 5.
    EXPECT_EQ(unit->price, unit->rank + 1);
    EXPECT_GE(unit->rank, 0);
    EXPECT_LE(unit->rank, 4);
    // insert() reports false for a name already in the set, which catches two kinds sharing one.
    EXPECT_TRUE(names.insert(unit->showName).second) << "a name is shown for one kind only";
    perFaction[unit->faction] += 1;
  }
  // Comparing whole maps also fails on a faction not listed here. The counts add up to the table
  // size: 5 + 4 x 9 = 41.
  EXPECT_EQ(perFaction, (std::map<Faction, int>{{Faction::MysticRelics, 5},
                                                {Faction::Rangers, 9},
                                                {Faction::Outlanders, 9},
                                                {Faction::MachinaSect, 9},
                                                {Faction::DivineArms, 9}}));
  EXPECT_EQ(UnitMap::Find(UnitId::None), nullptr);
  // By its number 110 would belong to faction 1, but no unit has it; an unknown id gives null,
  // just as None does.
  EXPECT_EQ(UnitMap::Find(static_cast<UnitId>(110)), nullptr);
}

TEST(UnitCatalogue, SampleRowsReadAsTheDesignGivesThem) {
  struct Row {
    UnitId id;
    const char* name;
    int attack;
    int rank;
  };
  // The sample takes in both ends of the rank range as well as units whose own attack is 0.
  const Row rows[] = {
      {UnitId::OracleDisc, "卦盘", 0, 2},    {UnitId::Goldhog, "金猪", 0, 0},
      {UnitId::ThrowingKnife, "飞镖", 1, 0}, {UnitId::MeteorHammer, "流星锤", 40, 4},
      {UnitId::BlazingFlame, "烈焰", 0, 3},  {UnitId::IronUmbrella, "伞", 10, 2},
      {UnitId::GearMatrix, "灵机阵", 40, 4}, {UnitId::Flamehammer, "赤焰战锤", 40, 4},
  };
  for (const Row& r : rows) {
    auto unit = UnitMap::Find(r.id);
    ASSERT_TRUE(unit) << ToString(r.id);
    EXPECT_EQ(unit->showName, r.name);
    EXPECT_EQ(unit->attack, r.attack) << ToString(r.id);
    EXPECT_EQ(unit->rank, r.rank) << ToString(r.id);
  }
}

TEST(RankLists, HoldEveryKindOnceInAscendingIdOrderAndAgreeWithTheCatalogue) {
  // Kinds per rank; the sizes add up to the whole catalogue, 10 + 9 + 10 + 8 + 4 = 41.
  const std::map<int, size_t> sizes = {{0, 10}, {1, 9}, {2, 10}, {3, 8}, {4, 4}};
  std::set<UnitId> listed;
  // Equal sizes here, together with the lookup by rank in the loop, mean that exactly the ranks 0
  // to 4 exist; at() throws for another rank.
  ASSERT_EQ(RankMap::Dic().size(), sizes.size());
  for (const auto& [rank, ids] : RankMap::Dic()) {
    EXPECT_EQ(ids.size(), sizes.at(rank)) << "rank " << rank;
    // is_sorted lets equal neighbours pass, so a repeated id is caught by the insert below
    // instead.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "the draw walks rank " << rank << " by id";
    for (UnitId id : ids) {
      EXPECT_EQ(UnitMap::Find(id)->rank, rank) << ToString(id);
      EXPECT_TRUE(listed.insert(id).second) << ToString(id);
    }
  }
  // No id is listed twice and each is in the catalogue, so equal counts prove that no unit is left
  // out.
  EXPECT_EQ(listed.size(), UnitMap::Dic().size());
  EXPECT_EQ(RankMap::Dic().at(0).front(), UnitId::Goldhog);
  EXPECT_EQ(RankMap::Dic().at(2).front(), UnitId::OracleDisc);
}

TEST(PoolCopies, StartWithTheCopiesOfEachRankAndTheFourChestsOfTheirOwn) {
  EXPECT_EQ(UnitPoolConfig::UnitCounts().size(), 41u);
  EXPECT_EQ(UnitPoolConfig::GetUnitCount(UnitId::Goldhog), 50);
  EXPECT_EQ(UnitPoolConfig::GetUnitCount(UnitId::TinyChest), 40);
  EXPECT_EQ(UnitPoolConfig::GetUnitCount(UnitId::TreasureChest), 30);
  EXPECT_EQ(UnitPoolConfig::GetUnitCount(UnitId::GrandChest), 12);
  EXPECT_EQ(UnitPoolConfig::GetUnitCount(UnitId::Dagger), 35);
  EXPECT_EQ(UnitPoolConfig::GetUnitCount(UnitId::SoftWhip), 25);
  EXPECT_EQ(UnitPoolConfig::GetUnitCount(UnitId::OracleDisc), 15);
  EXPECT_EQ(UnitPoolConfig::GetUnitCount(UnitId::Pagoda), 10);
  EXPECT_EQ(UnitPoolConfig::GetUnitCount(UnitId::DemonMask), 5);
  // None is answered with 0 copies and does not count as an error.
  EXPECT_EQ(UnitPoolConfig::GetUnitCount(UnitId::None), 0);
  // Rank to number of kinds and sum of their copies. Rank 0 holds Goldhog's 50, TinyChest's 40 and
  // eight kinds of 35, which makes 370; rank 2 holds GrandChest's 12 and nine kinds of 15, which
  // makes 147.
  const std::map<int, std::pair<int, int>> byRank = {
      {0, {10, 370}}, {1, {9, 230}}, {2, {10, 147}}, {3, {8, 80}}, {4, {4, 20}}};
  EXPECT_EQ(UnitPoolConfig::GetRankStatistics(), byRank);
  int total = 0;
  for (const auto& [id, copies] : UnitPoolConfig::UnitCounts()) total += copies;
  // The same total as the rank sums above: 370 + 230 + 147 + 80 + 20 = 847.
  EXPECT_EQ(total, 847);
  EXPECT_EQ(UnitPoolConfig::GetUnitRank(UnitId::Flamehammer), 4);
  // 0 is also a real rank, so this result alone does not tell an unknown unit from a cheap one.
  EXPECT_EQ(UnitPoolConfig::GetUnitRank(UnitId::None), 0);
}

TEST(SpritePaths, NameTheFactionAndTheIdByNumber) {
  const OneUnit& bow = *UnitMap::Find(UnitId::SunsetBow);
  // The folder is the faction's number and the file name is the unit's id, so renumbering either
  // means moving the picture.
  EXPECT_EQ(PathMgr::GetUnitAvatarPath(bow), "Assets/Pellmont/Res/Sprite/Unit/5/505.png");
  EXPECT_EQ(PathMgr::GetFactionPath(bow), "Assets/Pellmont/Res/Sprite/Game/Faction-5.png");
  // The overload for a unit on the board builds its path from the catalogue entry the instance
  // holds.
  UnitActor hog(0, UnitMap::Find(UnitId::Goldhog), 1, UnitOrigin::FromPool);
  EXPECT_EQ(PathMgr::GetUnitAvatarPath(hog), "Assets/Pellmont/Res/Sprite/Unit/1/102.png");
}

TEST(UnitInstances, StandForCopiesByStarAndTakeTheAttackOfTheirCopies) {
  // Makes the random copy counts further down the same on each run.
  Engine::Random::Seed(7);
  UnitActor hog(0, UnitMap::Find(UnitId::Goldhog), 1, UnitOrigin::FromPool);
  EXPECT_EQ(hog.unitNumber(), 1);
  EXPECT_EQ(hog.TotalAttack(), 0);
  EXPECT_EQ(hog.extraData, 0);
  EXPECT_EQ(hog.originalAttack, 0);
  // A 2-star stands for 2 copies, and the total attack of 4 is 2 for each copy.
  UnitActor axes(3, UnitMap::Find(UnitId::TwinAxes), 2, UnitOrigin::Summoned);
  EXPECT_EQ(axes.unitNumber(), 2);
  EXPECT_EQ(axes.TotalAttack(), 4);
  // The origin is counted in copies, not instances: one summoned 2-star adds 2 that do not go back
  // to the pool.
  EXPECT_EQ(axes.originDetail.GetNonRecyclableCount(), 2);
  std::set<int> counts;
  // 64 instances make it very unlikely that only one of the two counts turns up.
  for (int i = 0; i < 64; ++i) {
    UnitActor hammer(5, UnitMap::Find(UnitId::Flamehammer), 3, UnitOrigin::FromPool);
    ASSERT_TRUE(hammer.unitNumber() == 3 || hammer.unitNumber() == 4);
    // 120 or 160. The count is read several times for one instance, so it has to be drawn once and
    // then kept.
    EXPECT_EQ(hammer.TotalAttack(), 40 * hammer.unitNumber());
    counts.insert(hammer.unitNumber());
  }
  EXPECT_EQ(counts, (std::set<int>{3, 4})) << "a direct 3-star stands for 3 or 4 copies at random";
}

TEST(UnitOrigins, MergeCountTheRecyclableCopiesAndReadAsText) {
  UnitOriginDetail merged(UnitOrigin::FromPool, 2);
  // Of the origins used here, FromPool and Transformed count as recyclable and Summoned does not.
  merged.MergeWith(UnitOriginDetail(UnitOrigin::Summoned, 1));
  EXPECT_EQ(merged.GetTotalCount(), 3);
  EXPECT_EQ(merged.totalCount(), 3);
  EXPECT_EQ(merged.GetRecyclableCount(), 2);
  EXPECT_EQ(merged.GetNonRecyclableCount(), 1);
  EXPECT_EQ(merged.ToString(), "[FromPool:2, Summoned:1] 总计:3");

  merged.MergeWith(UnitOriginDetail(UnitOrigin::Transformed, 1));
  EXPECT_EQ(merged.GetRecyclableCount(), 3);
  // Transformed was merged last yet is listed before Summoned, so the text does not follow the
  // order of merging.
  EXPECT_EQ(merged.ToString(), "[FromPool:2, Transformed:1, Summoned:1] 总计:4");
  EXPECT_EQ(UnitOriginDetail().ToString(), "[] 总计:0");
  UnitOriginDetail zero(UnitOrigin::Transformed, 0);
  EXPECT_EQ(zero.ToString(), "[] 总计:0") << "entries of 0 are not listed";
}

}  // namespace
