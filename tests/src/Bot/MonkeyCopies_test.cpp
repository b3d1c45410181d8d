// The monkey's copies count across spins: what the spin's own actions use up (an opened chest, a
// Goldhog a Crossbow eats, a gourd that grows) is accounted for, and any other copy that comes or
// goes in a spin, or a chest that goes outside one, is reported.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Bot/Driver.h"
#include "Bot/Monkey.h"
#include "Game/Shop/Shop.h"
#include "Game/Shop/ShopManager.h"
#include "Game/State/PhaseScope.h"
#include "Game/State/RankMap.h"
#include "src/Game/Battle/ActionsFixture.h"

namespace {

using namespace Veltrane::Bot;

class MonkeyCopies : public ActionsTest::ActionsFixture {
 protected:
  void SetUp() override {
    ActionsFixture::SetUp();
    ClearBoard();
  }
  // A unit that stands where it is put without a view, as a summon or a growth writes it.
  static std::shared_ptr<UnitActor> Record(UnitId id, int place, UnitOrigin origin, int copies) {
    auto unit = std::make_shared<UnitActor>(place, UnitMap::Find(id), 1, origin);
    unit->originDetail = UnitOriginDetail(origin, copies);
    GameLogic::Instance()->SetUnitActor(place, unit, true);
    return unit;
  }
};

TEST_F(MonkeyCopies, ASpinsChestsCrossbowSummonsAndGrowthsAreCountedExactly) {
  std::shared_ptr<UnitActor> chest = Put(UnitId::TinyChest, 0, 2);
  Put(UnitId::Crossbow, 1);
  Put(UnitId::Goldhog, 2);
  Put(UnitId::FireLance, 3);
  Put(UnitId::MysticGourd, 4, 2);
  Put(UnitId::MysticGourd, 6, 1, UnitOrigin::Summoned);
  Put(UnitId::SoftWhip, 7);
  Driver d(h.Runner());
  Monkey monkey(d, MonkeyOptions{});
  monkey.Check();
  ASSERT_TRUE(monkey.Report().Ok()) << monkey.Report().violations.front();
  const int64_t before = Monkey::CopiesInPlay();
  const int counted = monkey.Report().copyCounts;

  {
    PhaseScope spin = Flags().Hold(Matrix::Phase::Battle);
    Engine::Task<void> sequence = Battle()->ExecuteUnitAttackSequence({0, 1, 3, 4, 6, 7});
    ASSERT_TRUE(d.StepUntil([&] { return sequence.IsCompleted(); }, 6000)) << "the sequence did not end";
    sequence.Result();
  }
  // The chest opened, the Crossbow ate the Goldhog, the lance summoned a gourd into the chest's
  // place, both gourds grew and the whip summoned a Goldhog.
  ASSERT_EQ(UnitAt(0) ? UnitAt(0)->oneUnit->unitId : UnitId::None, UnitId::MysticGourd);
  ASSERT_EQ(UnitAt(2) ? UnitAt(2)->oneUnit->unitId : UnitId::None, UnitId::Goldhog);
  EXPECT_EQ(UnitAt(2)->originDetail.GetCount(UnitOrigin::Summoned), 1) << "the whip's Goldhog in the eaten one's place";
  for (int place : {4, 6}) {
    ASSERT_TRUE(UnitAt(place)) << place;
    EXPECT_EQ(UnitAt(place)->oneUnit->faction, Faction::MachinaSect) << place;
    EXPECT_NE(UnitAt(place)->oneUnit->unitId, UnitId::MysticGourd) << place;
  }
  // Two chest copies, one Goldhog, and one of the bought two-star gourd's two copies are gone.
  EXPECT_EQ(Monkey::CopiesInPlay(), before - 4);
  monkey.Check();
  for (const std::string& v : monkey.Report().violations) ADD_FAILURE() << v;
  EXPECT_EQ(monkey.Report().copyCounts, counted + 1);
}

// Each case sets up the board, takes a count, changes the board as a spin's action would (or
// outside a spin), and counts again.
TEST_F(MonkeyCopies, CopiesThatNoActionAccountsForAreReported) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    bool inSpin;
    std::function<void()> change;
    bool reported;
  };
  auto gone = [](int place) { return [place] { Board()->DestroyUnit(place); }; };
  auto grows = [](int copies, UnitOrigin origin) {
    return [copies, origin] {
      Board()->DestroyUnit(4);
      Record(UnitId::JadeDisc, 4, origin, copies);
    };
  };
  const std::vector<Case> cases = {
      {"a chest opens in a spin", [this] { Put(UnitId::GrandChest, 0, 2); }, true, gone(0), false},
      {"a chest goes outside a spin", [this] { Put(UnitId::GrandChest, 0, 2); }, false, gone(0), true},
      {"a Crossbow eats a Goldhog",
       [this] {
         Put(UnitId::Crossbow, 1);
         Put(UnitId::Goldhog, 2);
       },
       true, gone(2), false},
      {"a Goldhog goes with no Crossbow on the board", [this] { Put(UnitId::Goldhog, 2); }, true, gone(2), true},
      {"another unit goes in a spin", [this] { Put(UnitId::Dagger, 5); }, true, gone(5), true},
      {"a bought gourd grows into a unit of one copy", [this] { Put(UnitId::MysticGourd, 4, 2); }, true,
       grows(1, UnitOrigin::Transformed), false},
      {"a bought gourd grows into a unit of two copies", [this] { Put(UnitId::MysticGourd, 4, 2); }, true,
       grows(2, UnitOrigin::Transformed), true},
      {"a summoned gourd grows into a unit of none", [this] { Put(UnitId::MysticGourd, 4, 1, UnitOrigin::Summoned); },
       true, grows(1, UnitOrigin::Summoned), false},
      {"a summoned gourd grows into a unit whose sale gives a copy",
       [this] { Put(UnitId::MysticGourd, 4, 1, UnitOrigin::Summoned); }, true, grows(1, UnitOrigin::Transformed), true},
      {"a gourd goes without growing", [this] { Put(UnitId::MysticGourd, 4, 2); }, true, gone(4), true},
      {"a summon", [] {}, true, [] { Record(UnitId::Goldhog, 9, UnitOrigin::Summoned, 1); }, false},
      {"a summon that stands for a pool copy", [] {}, true, [] { Record(UnitId::Goldhog, 9, UnitOrigin::FromPool, 1); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearBoard();
    c.setUp();
    Driver d(h.Runner());
    Monkey monkey(d, MonkeyOptions{});
    monkey.Check();
    ASSERT_TRUE(monkey.Report().Ok()) << monkey.Report().violations.front();
    {
      PhaseScope spin;
      if (c.inSpin) spin = Flags().Hold(Matrix::Phase::Battle);
      d.Step();
      c.change();
      d.Step();
    }
    monkey.Check();
    const std::vector<std::string>& v = monkey.Report().violations;
    ASSERT_EQ(v.size(), size_t{c.reported ? 1u : 0u}) << (v.empty() ? "nothing reported" : v.front());
    if (c.reported) EXPECT_NE(v.front().find("unit copies"), std::string::npos) << v.front();
    EXPECT_EQ(monkey.Report().copyCounts, 1);
  }
}

// The Goldhogs an exhausted pool offers hold no copy: on sale, bought, sold or replaced unsold, the
// count stays what it was.
TEST_F(MonkeyCopies, GoldhogsOfAnExhaustedPoolAreNoCopies) {
  for (UnitId id : RankMap::Dic().at(0)) UnitPool::Instance()->unitCounts[id] = 0;
  ShopManager& shop = *Screen()->shopManager.Get();
  Driver d(h.Runner());
  // The monkey watches every frame the driver steps: the refreshes and the drag go through it.
  auto refresh = [&] {
    Engine::Task<bool> refreshing = shop.ShopRefresh();
    ASSERT_TRUE(d.StepUntil([&] { return refreshing.IsCompleted(); }, 600)) << "the refresh did not end";
    ASSERT_TRUE(refreshing.Result());
    d.Step(2);
  };
  refresh();
  ASSERT_EQ(shop.shopList[0]->oneUnit->unitId, UnitId::Goldhog);
  Monkey monkey(d, MonkeyOptions{});
  monkey.Check();
  const int64_t before = Monkey::CopiesInPlay();
  const Engine::Vec2 from = Driver::CenterOf(shop.shopList[0]->GetNode());
  const Engine::Vec2 to = Driver::CenterOf(Board()->GetUnitSlot(5)->GetNode());
  d.Press(from, 0);
  for (int i = 1; i <= 8; ++i) d.MoveTo(Engine::Vec2::Lerp(from, to, i / 8.0f), 0);
  d.Release(to, 0);
  d.Step(2);
  ASSERT_TRUE(UnitAt(5)) << "bought";
  EXPECT_EQ(Monkey::CopiesInPlay(), before) << "bought";
  Screen()->SaleUnit(5, 1);
  ASSERT_TRUE(d.StepUntil([] { return !UnitAt(5) && Idle(); }, 600)) << "the sale did not end";
  EXPECT_EQ(Monkey::CopiesInPlay(), before) << "sold";
  refresh();
  monkey.Check();
  for (const std::string& v : monkey.Report().violations) ADD_FAILURE() << v;
  EXPECT_EQ(monkey.Report().copyCounts, 1);
}

}  // namespace
