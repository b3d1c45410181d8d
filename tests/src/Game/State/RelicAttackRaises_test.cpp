// The relics that raise the wheel's attack (HolySigil, Whetstone, TigerTally), on the board's real
// slot and unit views: a raise lands only on a unit whose slot view shows it, and the bench is left
// alone.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Game/State/RelicManager.h"
#include "src/Game/Board/BoardViewFixture.h"

namespace BoardTest {
namespace {

class RelicAttackRaisesTest : public BoardViewFixture {
 public:
  void SetUp() override {
    BoardViewFixture::SetUp();
    BuildBoard();
    Place(16, UnitId::Goldhog, 1);  // a bench unit
  }
  void Give(RelicId id) {
    player().RelicData.push_back(id);
    player().RelicSet.insert(id);
  }
  void Run(Engine::Task<void> task) { Await(std::move(task)); }
  std::vector<int64_t> Attacks() {
    std::vector<int64_t> out;
    for (int place : {0, 3, 8, 11, 16}) out.push_back(At(place)->TotalAttack());
    return out;
  }
};

TEST_F(RelicAttackRaisesTest, WheelUnitsAreRaisedAndTheBenchIsNot) {
  struct Case {
    const char* what;
    RelicId relic;
    std::function<void(RelicAttackRaisesTest&)> hook;
    std::function<int64_t(int64_t)> wheel;  // a wheel unit's attack after, from before
  };
  const std::vector<Case> cases = {
      {"HolySigil doubles for the turn", RelicId::HolySigil,
       [](RelicAttackRaisesTest& t) { t.Run(RelicManager::OnTurnStart()); }, [](int64_t a) { return 2 * a; }},
      {"Whetstone adds 2 on a summon", RelicId::Whetstone,
       [](RelicAttackRaisesTest&) { RelicManager::OnUnitSummoned(); }, [](int64_t a) { return a + 2; }},
      {"TigerTally adds 5 on a 3-star sale", RelicId::TigerTally,
       [](RelicAttackRaisesTest&) { RelicManager::OnUnitSold(3); }, [](int64_t a) { return a + 5; }},
      {"but nothing on a 2-star sale", RelicId::TigerTally, [](RelicAttackRaisesTest&) { RelicManager::OnUnitSold(2); },
       [](int64_t a) { return a; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetRun();
    Place(16, UnitId::Goldhog, 1);
    Give(c.relic);
    std::vector<int64_t> before = Attacks();
    c.hook(*this);
    h.Step(2);
    std::vector<int64_t> after = Attacks();
    for (size_t i = 0; i + 1 < before.size(); ++i) EXPECT_EQ(after[i], c.wheel(before[i])) << "wheel unit " << i;
    EXPECT_EQ(after.back(), before.back()) << "the bench unit";
  }
}

}  // namespace
}  // namespace BoardTest
