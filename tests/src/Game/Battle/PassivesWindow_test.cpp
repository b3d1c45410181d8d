// The passive window: held by the coin-gain, spin-end, hurt and summon dispatchers while they run,
// it keeps the player from spinning, ending the turn, dragging, opening a popup or refreshing the
// shop. It counts its depth: a chain nested in another, or running beside another, never closes the
// other's window; concurrent chains never make one unit lunge twice at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Battle/Attacking.h"
#include "Game/Board/Unit.h"
#include "Game/Board/UnitManager.h"
#include "Game/State/Matrix.h"
#include "src/Game/Battle/PassivesFixture.h"

namespace {

using namespace PassivesTest;

class PassiveWindowTest : public BaselineFixture {
 protected:
  // Every guard refuses.
  bool AllGuardsRefuse() {
    Matrix& m = matrix();
    return !m.CanBattle() && !m.CanEnemyTurn() && !m.CanDrag() && !m.CanPopup() && !m.CanFreshShop();
  }
  bool AllGuardsAccept() {
    Matrix& m = matrix();
    return m.CanBattle() && m.CanEnemyTurn() && m.CanDrag() && m.CanPopup() && m.CanFreshShop();
  }
};

struct WindowCase {
  const char* name;
  std::function<Engine::Task<void>(PassiveWindowTest&)> start;  // a dispatcher whose unit's fly is in flight
  bool window;
};

TEST_F(PassiveWindowTest, FourDispatchersHoldTheWindowWhileTheyRun) {
  const std::vector<WindowCase> cases = {
      {"coin gain",
       [](auto& t) {
         t.Place(UnitId::Dagger, 2);
         return GameLogic::Instance()->playerDB->AddCoin(1);
       },
       true},
      {"spin end",
       [](auto& t) {
         t.Place(UnitId::TwinAxes, 2);
         return t.bm->OnOnePKEnd();
       },
       true},
      {"player hurt",
       [](auto& t) {
         t.Place(UnitId::Scimitar, 2);
         return t.bm->OnPlayerIsHurt(3);
       },
       true},
      {"unit summoned",
       [](auto& t) {
         t.Place(UnitId::Cauldron, 2);
         t.Place(UnitId::MysticGourd, 3);
         return t.bm->OnUnitSummonedPassiveSkills(UnitId::MysticGourd, 3);
       },
       true},
      {"turn start (its self-damage taken by the shield)",
       [](auto& t) {
         GameLogic::Instance()->playerDB->SetShield(10);
         t.Place(UnitId::BeastShield, 2);
         return t.bm->OnTurnStart();
       },
       false},
      {"unit sold",
       [](auto& t) {
         t.Place(UnitId::Stormfork, 2);
         return t.bm->ApplyStormforkSellPassive(1);
       },
       false},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshRun();
    Baseline();
    Engine::Task<void> running = c.start(*this);
    Frames(10);
    ASSERT_FALSE(running.IsCompleted()) << "its fly is still in flight";
    EXPECT_EQ(matrix().IsPassiveSkill(), c.window);
    EXPECT_EQ(AllGuardsRefuse(), c.window);
    Run(std::move(running));
    EXPECT_FALSE(matrix().IsPassiveSkill());
    EXPECT_TRUE(AllGuardsAccept());
  }
}

TEST_F(PassiveWindowTest, AnInnerChainEndingLeavesTheOuterWindowOpen) {
  Place(UnitId::Scimitar, 2);
  Engine::Task<void> outer = bm->OnPlayerIsHurt(3);
  Frames(2);
  // A coin gain inside the hurt chain (as a relic's coins would be) runs its dispatcher to its end.
  Run(player().AddCoin(2));
  ASSERT_FALSE(outer.IsCompleted());
  EXPECT_TRUE(matrix().IsPassiveSkill()) << "the hurt chain's window";
  EXPECT_TRUE(AllGuardsRefuse());
  Run(std::move(outer));
  EXPECT_FALSE(matrix().IsPassiveSkill());
}

TEST_F(PassiveWindowTest, ConcurrentHurtChainsKeepTheWindowUntilTheLastHasEnded) {
  Place(UnitId::Scimitar, 2);
  // Two self-damages a few frames apart: their hurt chains overlap.
  Engine::Task<void> first = bm->DoFlyHealthDamageAndApply(SlotNode(5), 4);
  Frames(12);
  Engine::Task<void> second = bm->DoFlyHealthDamageAndApply(SlotNode(6), 4);
  Run(std::move(first));
  ASSERT_FALSE(second.IsCompleted());
  EXPECT_TRUE(matrix().IsPassiveSkill()) << "the second chain's window";
  Run(std::move(second));
  EXPECT_FALSE(matrix().IsPassiveSkill());
  EXPECT_EQ(player().Shield(), 4) << "each chain's Scimitar shield landed";
}

TEST_F(PassiveWindowTest, AnAltarMarkedByTwoConcurrentChainsLungesOnceAtATime) {
  std::shared_ptr<UnitActor> altar = Place(UnitId::TotemAltar, 4);  // strikes from 40
  UnitManager* board = screen.ui->unitManager.Get();
  Run(board->CreateUnit(altar, board->GetUnitSlot(4)));
  Unit* view = board->GetUnitSlot(4)->unit.Get();
  ASSERT_TRUE(view && view->avatar.Get()) << "the altar's picture";
  Engine::Node* picture = view->avatar.Get()->GetNode();
  player().SetHealth(200), player().SetHealthMax(200);
  int most = 0;
  Engine::Task<void> first = bm->DoFlyHealthDamageAndApply(SlotNode(5), 45);
  Engine::Task<void> second = bm->DoFlyHealthDamageAndApply(SlotNode(6), 45);
  for (int i = 0; i < 600 && !(first.IsCompleted() && second.IsCompleted()); ++i) {
    h.Step();
    std::vector<Attacking*> lunges;
    picture->GetComponentsInChildren<Attacking>(lunges);
    int lunging = 0;
    for (Attacking* a : lunges) lunging += a->GetNode() == picture && !a->IsDestroyed() ? 1 : 0;
    most = std::max(most, lunging);
  }
  ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
  EXPECT_EQ(most, 1);
  EXPECT_EQ(enemy().Health(), 1000 - 2 * 10) << "both strikes landed, one after the other";
}

TEST_F(PassiveWindowTest, AMarkedUnitThatLeavesTheBoardBeforeItsTurnDoesNotStrike) {
  // Two altars reach their threshold on one hurt; the first lunges (its picture takes frames) while
  // the second is lifted off the board.
  UnitManager* board = screen.ui->unitManager.Get();
  std::shared_ptr<UnitActor> first = Place(UnitId::TotemAltar, 4);
  Place(UnitId::TotemAltar, 9);
  Run(board->CreateUnit(first, board->GetUnitSlot(4)));
  Engine::Task<void> hurt = bm->OnPlayerIsHurt(45);
  Frames(2);
  ASSERT_FALSE(hurt.IsCompleted()) << "the first altar is lunging";
  logic().SetUnitActorNull(9);
  Run(std::move(hurt));
  EXPECT_EQ(enemy().Health(), 1000 - 10) << "one strike";
}

TEST_F(PassiveWindowTest, AfterADefeatTheTurnStartDoesNothing) {
  Place(UnitId::BeastShield, 2);
  Place(UnitId::RingBlade, 3);
  matrix().isBattleEnded = true;
  matrix().SetBattleResult(false);
  const auto before = Snapshot();
  Run(bm->OnTurnStart());
  Frames(90);
  EXPECT_EQ(Changes(before, Snapshot()), std::vector<std::string>{}) << "no growth, no passive";
}

}  // namespace
