// The chests and their relic roll, the Crossbow's Goldhogs, the summons and the gourd's growth, on
// the booted game screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Game/State/RelicManager.h"
#include "src/Game/Battle/ActionsFixture.h"
#include "src/Game/State/StateFixture.h"

namespace {

using namespace ActionsTest;

class ActionsEconomyTest : public ActionsFixture {
 protected:
  void SetUp() override {
    ActionsFixture::SetUp();
    ClearBoard();
  }
  // Owns every relic but those given.
  static void OwnAllBut(const std::set<RelicId>& missing) {
    for (RelicId id : RelicManager::RelicList()) {
      if (missing.count(id)) continue;
      Player().RelicData.push_back(id);
      Player().RelicSet.insert(id);
      Player().ExecuteOnceSet.insert(id);
    }
  }
  // The first seed from `from` whose first draw of 1..100 is (or is not) within `chance`.
  static uint64_t SeedRolling(bool within, int chance, uint64_t from = 1) {
    for (uint64_t s = from;; ++s) {
      if ((FirstDraw(s, 1, 101) <= chance) == within) return s;
    }
  }
};

// ---------------------------------------------------------------- chests

struct ChestCase {
  UnitId id;
  int star;
  const char* name;
  int gold;
  int chance;
};

TEST_F(ActionsEconomyTest, AChestFindsARelicExactlyWhenItsRollIsWithinItsChance) {
  const std::vector<ChestCase> cases = {
      {UnitId::TinyChest, 1, "小宝箱", 4, 5},       {UnitId::TinyChest, 3, "小宝箱", 12, 15},
      {UnitId::TreasureChest, 1, "中宝箱", 6, 10},  {UnitId::TreasureChest, 2, "中宝箱", 12, 15},
      {UnitId::TreasureChest, 3, "中宝箱", 18, 20}, {UnitId::GrandChest, 1, "大宝箱", 8, 15},
      {UnitId::GrandChest, 3, "大宝箱", 24, 25},
  };
  for (const ChestCase& c : cases) {
    const std::string head = std::string(c.name) + "开启：" + std::to_string(c.star) + "星" + c.name + "获得" +
                             std::to_string(c.gold) + "金币";
    for (bool within : {true, false}) {
      SCOPED_TRACE(head + (within ? " within" : " beyond"));
      ClearBoard();
      std::shared_ptr<UnitActor> chest = Put(c.id, 6, c.star);
      Board()->SetBoxActive(6, true);
      const uint64_t seed = SeedRolling(within, c.chance);
      // The relic is the draw after the roll, among all 30 (none is owned).
      Engine::Random::Seed(seed);
      Engine::Random::Range(1, 101);
      const RelicId expected = RelicManager::RelicList()[static_cast<size_t>(Engine::Random::Range(0, 30))];
      const int pool = PoolTotal();
      h.Log().Clear();
      Engine::Random::Seed(seed);
      Act(chest, {6});
      EXPECT_EQ(Player().Coin(), 10 + c.gold);
      EXPECT_EQ(UnitAt(6), nullptr) << "the chest is used up";
      EXPECT_EQ(Board()->GetUnitSlot(6)->GetUnit(), nullptr);
      EXPECT_EQ(PoolTotal(), pool) << "no copy of the chest goes back";
      EXPECT_TRUE(LitBoxes().empty());
      if (within) {
        EXPECT_EQ(Player().RelicData, std::vector<RelicId>{expected});
        EXPECT_TRUE(Player().RelicSet.count(expected));
        EXPECT_TRUE(h.Log().Contains("十字弩获得随机遗迹: " + std::string(RelicIdName(expected))));
        EXPECT_TRUE(h.Log().Contains(head + "和1个随机遗迹！"));
      } else {
        EXPECT_TRUE(Player().RelicData.empty());
        EXPECT_TRUE(h.Log().Contains(head + "，遗迹未触发（" + std::to_string(c.chance) + "%概率）"));
      }
    }
  }
}

TEST_F(ActionsEconomyTest, AGrantedRelicTakesItsOnceOnlyEffectAndWithAllOwnedNoneIsGranted) {
  // The one relic left to find raises the maximum health by 40 and heals 40 when it is gained.
  OwnAllBut({RelicId::GinsengFruit});
  Player().SetHealth(30);
  std::shared_ptr<UnitActor> chest = Put(UnitId::GrandChest, 2, 3);
  Engine::Random::Seed(SeedRolling(true, 25));
  Act(chest, {2});
  EXPECT_EQ(Player().RelicSet.size(), 30u);
  EXPECT_EQ(Player().RelicData.back(), RelicId::GinsengFruit);
  EXPECT_EQ(Player().HealthMax(), 120);
  EXPECT_EQ(Player().Health(), 70);

  // Everything owned: the grant finds nothing and says so; the chest still writes its relic line.
  h.Log().Clear();
  chest = Put(UnitId::GrandChest, 2, 3);
  Engine::Random::Seed(SeedRolling(true, 25));
  Act(chest, {2});
  EXPECT_EQ(Player().RelicSet.size(), 30u);
  EXPECT_TRUE(h.Log().Contains("十字弩无法获得遗迹：已拥有所有遗迹"));
  EXPECT_TRUE(h.Log().Contains("大宝箱开启：3星大宝箱获得24金币和1个随机遗迹！"));
  EXPECT_EQ(UnitAt(2), nullptr);
}

TEST_F(ActionsEconomyTest, AChestsEmptyPlaceCanTakeASummonLaterInTheSameSequence) {
  Put(UnitId::TinyChest, 0);
  Put(UnitId::SoftWhip, 5);
  Engine::Random::Seed(SeedRolling(false, 5));
  Run(Battle()->ExecuteUnitAttackSequence({0, 5}));
  ASSERT_NE(UnitAt(0), nullptr);
  EXPECT_EQ(UnitAt(0)->oneUnit->unitId, UnitId::Goldhog);
  EXPECT_EQ(Player().Coin(), 14);
  ExpectViewsInStep();
}

// ---------------------------------------------------------------- Crossbow

TEST_F(ActionsEconomyTest, TheCrossbowConsumesTheLowestGoldhogOnWheelOrBench) {
  std::shared_ptr<UnitActor> bow = Put(UnitId::Crossbow, 4);
  Put(UnitId::Goldhog, 18);
  Put(UnitId::Goldhog, 12);
  Put(UnitId::Goldhog, 17);
  const int pool = PoolTotal();
  Act(bow, {4});
  EXPECT_EQ(UnitAt(12), nullptr) << "the wheel's comes first: it has the lowest place";
  EXPECT_EQ(bow->extraData, 1);
  EXPECT_TRUE(h.Log().Contains("十字弩吞噬了金猪，当前计数: 1"));
  Act(bow, {4});
  EXPECT_EQ(UnitAt(17), nullptr) << "then the bench's, lowest first";
  EXPECT_NE(UnitAt(18), nullptr);
  EXPECT_EQ(bow->extraData, 2);
  EXPECT_EQ(PoolTotal(), pool) << "no copy of a consumed Goldhog goes back";
  ExpectViewsInStep();

  // Without a Goldhog anywhere the count stays.
  Board()->DestroyUnit(18);
  Act(bow, {4});
  EXPECT_EQ(bow->extraData, 2);
  EXPECT_TRUE(h.Log().Contains("十字弩没有找到可吞噬的金猪"));
}

TEST_F(ActionsEconomyTest, EverySixthGoldhogGrantsARelicAndRestartsTheCount) {
  std::shared_ptr<UnitActor> bow = Put(UnitId::Crossbow, 4);
  bow->extraData = 4;
  Put(UnitId::Goldhog, 7);
  Act(bow, {4});
  EXPECT_EQ(bow->extraData, 5);
  EXPECT_TRUE(Player().RelicData.empty());
  Put(UnitId::Goldhog, 7);
  Act(bow, {4});
  EXPECT_EQ(bow->extraData, 0);
  EXPECT_EQ(Player().RelicData.size(), 1u);

  // With every relic owned the sixth still restarts the count.
  OwnAllBut({});
  bow->extraData = 5;
  Put(UnitId::Goldhog, 7);
  h.Log().Clear();
  Act(bow, {4});
  EXPECT_EQ(bow->extraData, 0);
  EXPECT_TRUE(h.Log().Contains("十字弩无法获得遗迹：已拥有所有遗迹"));
}

TEST_F(ActionsEconomyTest, AGoldhogConsumedBeforeItsTurnLeavesItsSlotEmptyInTheSequence) {
  std::shared_ptr<UnitActor> bow = Put(UnitId::Crossbow, 2);
  Put(UnitId::Goldhog, 9);
  Board()->SetBoxActive(2, true);
  Board()->SetBoxActive(9, true);
  Run(Battle()->ExecuteUnitAttackSequence({2, 9}));
  EXPECT_EQ(UnitAt(9), nullptr);
  EXPECT_EQ(Player().Coin(), 10) << "the consumed Goldhog earned nothing";
  EXPECT_TRUE(LitBoxes().empty());
}

// ---------------------------------------------------------------- summons

TEST_F(ActionsEconomyTest, SummonsTakeTheFirstFreeOpenWheelSlotThenTheBench) {
  Player().RelicData = {RelicId::Horn};  // heals 4 on every summon
  Player().RelicSet = {RelicId::Horn};
  std::shared_ptr<UnitActor> whip = Put(UnitId::SoftWhip, 0);
  // Slot 1 is locked, 2 taken: the first free open wheel slot is 3.
  Player().CircleGrids[1] = false;
  Player().lockCount = 1;
  Put(UnitId::Dagger, 2);
  const int pool = PoolTotal();
  Act(whip, {0});
  ASSERT_NE(UnitAt(3), nullptr);
  EXPECT_EQ(UnitAt(3)->oneUnit->unitId, UnitId::Goldhog);
  EXPECT_EQ(UnitAt(3)->star, 1);
  EXPECT_EQ(UnitAt(3)->originDetail.GetCount(UnitOrigin::Summoned), 1);
  EXPECT_EQ(Player().Health(), 54) << "the summon's relic hook ran inside the action";
  EXPECT_EQ(PoolTotal(), pool) << "a summon takes no copy from the pool";

  // The wheel full: the FireLance's gourd goes to the lowest free bench place, and the summon hooks
  // still run.
  for (int slot = 0; slot < PlayerDB::WheelSlots; ++slot) {
    if (Player().CircleGrids[static_cast<size_t>(slot)] && !UnitAt(slot)) Put(UnitId::Dagger, slot);
  }
  Put(UnitId::Dagger, 16);
  std::shared_ptr<UnitActor> lance = Put(UnitId::FireLance, 5, 2);
  h.Log().Clear();
  Act(lance, {5});
  ASSERT_NE(UnitAt(17), nullptr);
  EXPECT_EQ(UnitAt(17)->oneUnit->unitId, UnitId::MysticGourd);
  EXPECT_EQ(UnitAt(17)->star, 2);
  EXPECT_TRUE(h.Log().Contains("火铳技能：召唤了2星葫芦"));
  EXPECT_EQ(Player().Health(), 58);

  // Everything full: nothing is placed; only the FireLance says so.
  Put(UnitId::Dagger, 18);
  Put(UnitId::Dagger, 19);
  h.Log().Clear();
  Act(lance, {5});
  Act(whip, {0});
  EXPECT_TRUE(h.Log().Contains("火铳技能：没有空位置召唤葫芦"));
  EXPECT_EQ(Player().Health(), 58);
  ExpectViewsInStep();
}

// ---------------------------------------------------------------- the gourd's growth

TEST_F(ActionsEconomyTest, TheGourdsCandidatesFollowItsStar) {
  using V = std::vector<UnitId>;
  EXPECT_EQ(BattleManager::GetMysticSectUnitsExceptGourd(),
            (V{UnitId::FireLance, UnitId::JadeDisc, UnitId::Cauldron, UnitId::SpiritZither, UnitId::IronUmbrella,
               UnitId::Pagoda, UnitId::DragonCannon, UnitId::GearMatrix}));
  EXPECT_EQ(BattleManager::GetMysticSectUnitsByQualityRange(1),
            (V{UnitId::JadeDisc, UnitId::Cauldron, UnitId::SpiritZither, UnitId::IronUmbrella}));
  EXPECT_EQ(BattleManager::GetMysticSectUnitsByQualityRange(2),
            (V{UnitId::JadeDisc, UnitId::Cauldron, UnitId::SpiritZither, UnitId::IronUmbrella, UnitId::Pagoda,
               UnitId::DragonCannon}));
  EXPECT_EQ(BattleManager::GetMysticSectUnitsByQualityRange(3),
            (V{UnitId::JadeDisc, UnitId::Cauldron, UnitId::SpiritZither, UnitId::IronUmbrella, UnitId::Pagoda,
               UnitId::DragonCannon, UnitId::GearMatrix}));
  EXPECT_TRUE(h.Log().Contains("葫芦变身：3星葫芦可选择1-4品质的玄宗单位，共7个"));
}

TEST_F(ActionsEconomyTest, AGourdGrowsIntoAOneStarMachinaSectUnitInItsOwnSlot) {
  Player().RelicData = {RelicId::Horn};  // a transform is no summon: no heal
  Player().RelicSet = {RelicId::Horn};
  const std::vector<UnitId> allowed = BattleManager::GetMysticSectUnitsByQualityRange(3);
  std::set<UnitId> grown;
  const int pool = PoolTotal();
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    std::shared_ptr<UnitActor> gourd = Put(UnitId::MysticGourd, 7, 3);
    Board()->SetBoxActive(7, true);
    // What a listener sees at each change of the board: whether place 7 is empty.
    std::vector<bool> emptyAt;
    Base::Action<> listener = Base::Action<>::Keyed(this, 1, [&emptyAt] { emptyAt.push_back(!UnitAt(7)); });
    Base::Events::CircleDataChange::AddListener(listener);
    Act(gourd, {7}, 0);
    Base::Events::CircleDataChange::RemoveListener(listener);
    std::shared_ptr<UnitActor> unit = UnitAt(7);
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), unit->oneUnit->unitId), allowed.end());
    EXPECT_EQ(unit->star, 1);
    EXPECT_EQ(unit->unitNumber(), 1);
    EXPECT_EQ(unit->TotalAttack(), unit->oneUnit->attack);
    EXPECT_EQ(unit->originDetail.GetCount(UnitOrigin::Transformed), 1) << "a sale gives its copy back";
    EXPECT_EQ(emptyAt, (std::vector<bool>{true, false})) << "gone, then the new unit's view stands";
    EXPECT_TRUE(LitBoxes().empty());
    grown.insert(unit->oneUnit->unitId);
  }
  EXPECT_EQ(grown.size(), allowed.size()) << "every candidate comes up";
  EXPECT_EQ(Player().Health(), 50);
  EXPECT_EQ(PoolTotal(), pool) << "the pool is not consulted, and the gourd's copies do not go back";
  ExpectViewsInStep();
}

TEST_F(ActionsEconomyTest, AWhollySummonedGourdGrowsIntoAUnitWhoseSaleGivesNoCopy) {
  // A gourd that came from the pool makes a unit whose copy a sale gives back; one made wholly by
  // summons makes one whose sale gives nothing, so the pool never holds a copy it did not have.
  struct Case {
    std::vector<std::pair<UnitOrigin, int>> gourd;
    UnitOrigin grown;
  };
  const std::vector<Case> cases = {
      {{{UnitOrigin::FromPool, 1}}, UnitOrigin::Transformed},
      {{{UnitOrigin::Summoned, 2}}, UnitOrigin::Summoned},
      {{{UnitOrigin::Summoned, 2}, {UnitOrigin::FromPool, 1}}, UnitOrigin::Transformed},
      {{{UnitOrigin::Transformed, 1}}, UnitOrigin::Transformed},
  };
  for (const Case& c : cases) {
    std::shared_ptr<UnitActor> gourd = Put(UnitId::MysticGourd, 3);
    gourd->originDetail = UnitOriginDetail();
    for (auto [origin, count] : c.gourd) gourd->originDetail.AddUnits(origin, count);
    SCOPED_TRACE(gourd->originDetail.ToString());
    Act(gourd, {3}, 0);
    ASSERT_NE(UnitAt(3), nullptr);
    EXPECT_EQ(UnitAt(3)->originDetail.GetCount(c.grown), 1);
    EXPECT_EQ(UnitAt(3)->unitNumber(), 1);
  }
}

TEST_F(ActionsEconomyTest, AGrowthOrASummonWhoseViewCannotBeMadeLeavesTheBoardAsItWas) {
  std::shared_ptr<UnitActor> gourd = Put(UnitId::MysticGourd, 7, 2);
  Engine::Node* gourdView = Board()->GetUnitSlot(7)->GetUnit()->GetNode();
  std::shared_ptr<UnitActor> lance = Put(UnitId::FireLance, 0);
  const int pool = PoolTotal();
  Board()->SetBoxActive(7, true);
  {
    UnitTemplateMissing missing;
    Act(gourd, {7});
    Act(lance, {0});
  }
  // The gourd stays with its view and its two copies; the lance placed nothing and says so.
  EXPECT_EQ(UnitAt(7), gourd);
  EXPECT_EQ(Board()->GetUnitSlot(7)->GetUnit()->GetNode(), gourdView);
  EXPECT_EQ(gourd->originDetail.GetRecyclableCount(), 2);
  EXPECT_EQ(UnitAt(1), nullptr);
  ExpectViewsInStep();
  EXPECT_TRUE(h.Log().Contains("的单位视图无法创建，葫芦留在位置7", Engine::LogLevel::Error));
  EXPECT_TRUE(h.Log().Contains("火铳技能：没有空位置召唤葫芦"));
  EXPECT_FALSE(h.Log().Contains("火铳技能：召唤了"));
  EXPECT_TRUE(LitBoxes().empty());
  // As soon as views can be made the gourd grows and the lance summons.
  Act(gourd, {7});
  ASSERT_NE(UnitAt(7), nullptr);
  EXPECT_EQ(UnitAt(7)->oneUnit->faction, Faction::MachinaSect);
  EXPECT_NE(UnitAt(7)->oneUnit->unitId, UnitId::MysticGourd);
  Act(lance, {0});
  EXPECT_EQ(UnitAt(1)->oneUnit->unitId, UnitId::MysticGourd);
  ExpectViewsInStep();
  EXPECT_EQ(PoolTotal(), pool);
}

TEST_F(ActionsEconomyTest, SummonsAndGrowthsKeepThePoolsCopiesThroughTheirSales) {
  // Sells the unit at a place through the game screen and waits for the sale to end.
  auto sell = [this](int place) {
    Screen()->SaleUnit(place, 1);
    ASSERT_TRUE(StepUntil([place] { return !UnitAt(place) && Idle(); }, "the sale"));
    h.Step(5);
  };
  auto copiesOf = [](UnitId id) { return UnitPool::Instance()->GetUnitCount(id); };
  const int pool = PoolTotal();

  // A summoned Goldhog goes back to nothing when sold.
  Act(Put(UnitId::SoftWhip, 0), {0});
  ASSERT_EQ(UnitAt(1)->oneUnit->unitId, UnitId::Goldhog);
  sell(1);
  EXPECT_EQ(PoolTotal(), pool);

  // A summoned gourd grows into a unit whose sale gives nothing back either.
  Act(Put(UnitId::FireLance, 0), {0});
  ASSERT_EQ(UnitAt(1)->oneUnit->unitId, UnitId::MysticGourd);
  Act(UnitAt(1), {1}, 0);
  ASSERT_NE(UnitAt(1)->oneUnit->unitId, UnitId::MysticGourd);
  sell(1);
  EXPECT_EQ(PoolTotal(), pool) << "no copy the pool never had";

  // A gourd bought from the pool grows into a unit whose sale gives its one copy back.
  Act(Put(UnitId::MysticGourd, 2, 2), {2}, 0);
  const UnitId grown = UnitAt(2)->oneUnit->unitId;
  const int before = copiesOf(grown);
  sell(2);
  EXPECT_EQ(copiesOf(grown), before + 1);
  EXPECT_EQ(PoolTotal(), pool + 1);
}

}  // namespace
