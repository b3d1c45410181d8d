// A summoned unit whose view cannot be made (its template is missing) leaves its place empty: the
// board's record and its views never disagree, the placement answers that nothing was placed, and
// nothing reacts to a summon that did not happen.
#include <gtest/gtest.h>

#include "Game/State/RelicId.h"
#include "src/Game/Battle/ActionsFixture.h"
#include "src/Game/Board/BoardViewFixture.h"
#include "src/Game/State/StateFixture.h"

namespace {

using ActionsTest::UnitTemplateMissing;

class UnbuiltViewTest : public BoardTest::BoardViewFixture {};

TEST_F(UnbuiltViewTest, ASummonWithoutAViewLeavesItsPlaceEmptyAndRunsNoReaction) {
  BuildBoard();
  player().SetHealth(50);
  player().RelicData.push_back(RelicId::Horn);  // heals 4 on every summon
  player().RelicSet.insert(RelicId::Horn);
  StateTest::EventLog events;
  {
    UnitTemplateMissing missing;
    EXPECT_FALSE(Await(board->TryPlaceUnit(UnitId::Goldhog, UnitOrigin::Summoned)));
    EXPECT_FALSE(Await(board->TryPlaceUnitWithStar(UnitId::MysticGourd, 2, UnitOrigin::Summoned)));
  }
  EXPECT_EQ(At(16), nullptr);
  EXPECT_EQ(ViewAt(16), nullptr);
  ExpectBoardInStep();
  EXPECT_EQ(player().Health(), 50) << "no summon reaction ran";
  EXPECT_EQ(events.Joined(), "CircleDataChange CircleDataChange CircleDataChange CircleDataChange");
  EXPECT_TRUE(h.Log().Contains("召唤单位失败：金猪的单位视图无法创建，位置16留空", Engine::LogLevel::Error));

  // With its template back the same summon stands, and the reactions run.
  events.Clear();
  EXPECT_TRUE(Await(board->TryPlaceUnit(UnitId::Goldhog, UnitOrigin::Summoned)));
  ASSERT_NE(At(16), nullptr);
  EXPECT_NE(ViewAt(16), nullptr);
  ExpectBoardInStep();
  EXPECT_EQ(events.Joined(), "CircleDataChange CircleDataChange HealthChange(50,54)");
}

}  // namespace
