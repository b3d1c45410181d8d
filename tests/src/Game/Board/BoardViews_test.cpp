// The board views on a fresh run: the wheel as built, moves, exchanges and merges by pointer drag,
// drops that put the unit back, a second pointer trying to interfere, the phase guards, the
// faction highlight and the spin-selection markers.
#include <gtest/gtest.h>

#include "Base/Events.h"
#include "src/Game/Board/BoardViewFixture.h"

namespace BoardTest {
namespace {

using U = UnitId;
constexpr const char* kPlaceSound = "Assets/Pellmont/Res/Audio/UnitPlace.mp3";

class BoardViewsTest : public BoardViewFixture {
 protected:
  void SetUp() override {
    BoardViewFixture::SetUp();
    BuildBoard();
    Base::Events::CircleDataChange::AddListener(Base::Action<>::Keyed(this, 1, [this] { ++circleChanges; }));
  }
  void TearDown() override {
    Base::Events::CircleDataChange::RemoveListener(Base::Action<>::Keyed(this, 1, [] {}));
    BoardViewFixture::TearDown();
  }
  // Whether the place sound started after `before` plays (its clip loads on first use).
  bool SoundPlayedSince(int before) {
    for (int i = 0; i < 120; ++i) {
      if (device.EffectCount(kPlaceSound) > before) return true;
      h.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  int circleChanges = 0;
};

TEST_F(BoardViewsTest, TheWheelIsBuiltFromTheRecord) {
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const bool open = i == 0 || i == 3 || i == 8 || i == 11;
    EXPECT_EQ(SlotView(i)->GetLock(), !open);
    EXPECT_EQ(SlotView(i)->GetLockGo() != nullptr, !open);
    // Children: the highlight, then the unit view or the lock, then the marker that draws over them.
    Engine::Node* node = SlotNode(i);
    ASSERT_EQ(node->ChildCount(), open ? 3u : 3u);
    EXPECT_EQ(node->Child(0), board->highLightList[static_cast<size_t>(i)].Get());
    EXPECT_EQ(node->Child(2), board->boxList[static_cast<size_t>(i)].Get());
    EXPECT_FALSE(node->Child(0)->ActiveSelf());
    EXPECT_FALSE(node->Child(2)->ActiveSelf());
    if (open) {
      EXPECT_EQ(node->Child(1), ViewAt(i)->GetNode());
      EXPECT_TRUE(ViewAt(i)->GetAvatar()->Enabled());
      EXPECT_TRUE(ViewAt(i)->star[0]->ActiveSelf());
      EXPECT_FALSE(ViewAt(i)->star[1]->ActiveSelf());
      // A Goldhog of attack 0 shows no attack label.
      EXPECT_FALSE(ViewAt(i)->attackParent->ActiveSelf());
    }
  }
  ExpectBoardInStep();
  EXPECT_FALSE(SlotView(16)->GetLock());
}

// One drag of a unit from a place to a target, on the starting board (Goldhogs on the open slots
// 0, 3, 8 and 11) with some changes.
struct DragCase {
  const char* name;
  std::vector<std::tuple<int, UnitId, int>> extra;  // place, kind, star
  std::vector<int> opened;                          // wheel slots opened first
  int from;
  int to;                                        // -1: the background, outside every slot
  std::vector<std::pair<int, UnitId>> expected;  // places whose kind changes
  int starAtTo;                                  // the star at the target afterwards (0: unchecked)
  int changes;                                   // E_CircleDataChange during the drag
  bool placeSound;
};

TEST_F(BoardViewsTest, DragsMoveExchangeMergeOrPutBack) {
  const std::vector<DragCase> cases = {
      {"move to an empty bench place", {}, {}, 0, 17, {{0, U::None}, {17, U::Goldhog}}, 1, 2, true},
      {"move to an empty open wheel slot", {{5, U::Dagger, 1}}, {6}, 5, 6, {{5, U::None}, {6, U::Dagger}}, 1, 2, true},
      {"onto a locked slot: back", {}, {}, 3, 4, {}, 0, 2, false},
      {"onto its own place: back", {}, {}, 8, 8, {}, 1, 2, true},
      {"outside every slot: back", {}, {}, 11, -1, {}, 0, 2, false},
      {"a bench unit onto another kind: exchange",
       {{16, U::Dagger, 1}},
       {},
       16,
       0,
       {{0, U::Dagger}, {16, U::Goldhog}},
       1,
       2,
       true},
      {"merge 1 + 1", {}, {}, 0, 3, {{0, U::None}}, 2, 1, true},
      {"merge 1 + 2 caps at 3", {{3, U::Goldhog, 2}}, {}, 0, 3, {{0, U::None}}, 3, 1, true},
      {"merge 2 + 2 caps at 3", {{0, U::Goldhog, 2}, {3, U::Goldhog, 2}}, {}, 0, 3, {{0, U::None}}, 3, 1, true},
      {"a 3-star exchanges", {{0, U::Goldhog, 3}}, {}, 0, 3, {}, 3, 2, true},
      {"onto a 3-star: exchange", {{3, U::Goldhog, 3}}, {}, 0, 3, {}, 1, 2, true},
  };
  bool first = true;
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) ResetRun();
    first = false;
    for (const auto& [place, id, star] : c.extra) Place(place, id, star);
    for (int slot : c.opened) player().CircleGrids[static_cast<size_t>(slot)] = true;
    std::vector<UnitId> after = Kinds();
    for (const auto& [place, id] : c.expected) after[static_cast<size_t>(place)] = id;
    const int soundsBefore = device.EffectCount(kPlaceSound);
    circleChanges = 0;
    Engine::Vec2 drop = c.to < 0 ? Engine::Vec2{60, 2300} : TestSupport::Harness::CenterOf(SlotNode(c.to));
    h.Press(PictureAt(c.from));
    h.MoveSmoothly(drop + Engine::Vec2{0, 120}, 6);  // by way of a point beside the target
    h.MoveSmoothly(drop, 4);
    h.Release();
    h.Step();
    EXPECT_EQ(Kinds(), after);
    EXPECT_EQ(circleChanges, c.changes);
    if (c.starAtTo) EXPECT_EQ(At(c.to)->star, c.starAtTo);
    EXPECT_EQ(SoundPlayedSince(soundsBefore), c.placeSound);
    ExpectBoardInStep();
    // Whatever the outcome, every unit shows its stars again.
    for (int i = 0; i < 20; ++i) {
      if (Unit* view = ViewAt(i)) EXPECT_TRUE(view->starParent->ActiveSelf()) << i;
    }
  }
}

TEST_F(BoardViewsTest, MergeAddsAttackAndOriginsAndKeepsTurnBoosts) {
  Place(0, U::Dagger, 1);
  Place(3, U::Dagger, 1);
  At(0)->originalAttack = 2;  // boosted this turn from 2 ...
  At(0)->_totalAttack = 5;    // ... to 5
  h.Drag(PictureAt(0), SlotNode(3));
  h.Step();
  ASSERT_TRUE(At(3));
  EXPECT_EQ(At(3)->star, 2);
  EXPECT_EQ(At(3)->unitNumber(), 2);
  EXPECT_EQ(At(3)->TotalAttack(), 7);
  // Only the source had a boost: the merged unit goes back to both un-boosted attacks.
  EXPECT_EQ(At(3)->originalAttack, 2 + 2);
  EXPECT_EQ(ViewAt(3)->attack->GetText(), "7");
  ExpectBoardInStep();
}

TEST_F(BoardViewsTest, ASecondPointerCanNeitherMoveNorDropTheDraggedUnit) {
  Engine::Node* dragged = ViewAt(0)->GetNode();
  // Finger 0 lifts the unit of slot 0 and carries it halfway.
  h.Press(PictureAt(0), 0);
  h.MoveSmoothly(TestSupport::Harness::CenterOf(SlotNode(12)), 4, 0);
  ASSERT_TRUE(ui->matrix->IsDraging());
  ASSERT_EQ(At(0), nullptr);
  // Finger 1 tries to drag the unit of slot 3 to the bench and rests on slot 8.
  Engine::Node* other = ViewAt(3)->GetNode();
  const Engine::Vec3 otherAt = other->Position();
  h.Press(PictureAt(3), 1);
  h.MoveSmoothly(TestSupport::Harness::CenterOf(SlotNode(8)), 6, 1);
  EXPECT_EQ(other->Position().x, otherAt.x);
  EXPECT_EQ(other->Position().y, otherAt.y);
  EXPECT_EQ(other->Parent(), SlotNode(3));
  // Finger 0 goes on moving its own unit and drops it on the bench, while finger 1 rests on slot 8.
  h.MoveSmoothly(TestSupport::Harness::CenterOf(SlotNode(18)), 4, 0);
  EXPECT_NEAR(dragged->Position().x, TestSupport::Harness::CenterOf(SlotNode(18)).x, 1);
  h.Release(0);
  h.Step();
  EXPECT_EQ(Kinds()[18], U::Goldhog);
  EXPECT_EQ(ViewAt(18)->GetNode(), dragged);
  // Finger 1's release ends nothing and moves nothing.
  h.Release(1);
  h.Step();
  EXPECT_EQ(Kinds()[3], U::Goldhog);
  EXPECT_EQ(Kinds()[8], U::Goldhog);
  EXPECT_EQ(other->Parent(), SlotNode(3));
  ExpectBoardInStep();
}

TEST_F(BoardViewsTest, NoDragBeginsWhileAPhaseRefusesIt) {
  const std::vector<Matrix::Phase> refusing = {
      Matrix::Phase::Battle,    Matrix::Phase::Drag,         Matrix::Phase::Popup,      Matrix::Phase::FreshShop,
      Matrix::Phase::EnemyTurn, Matrix::Phase::PassiveSkill, Matrix::Phase::BattleEnded};
  for (Matrix::Phase phase : refusing) {
    SCOPED_TRACE(static_cast<int>(phase));
    ui->matrix->Begin(phase);
    h.Drag(PictureAt(0), SlotNode(16));
    h.Step();
    EXPECT_EQ(Kinds()[0], U::Goldhog);
    EXPECT_EQ(Kinds()[16], U::None);
    EXPECT_EQ(ViewAt(0)->GetNode()->Parent(), SlotNode(0));
    ui->matrix->End(phase);
  }
  ExpectBoardInStep();
}

TEST_F(BoardViewsTest, TheLockFollowsTheRecordNotTheMarker) {
  // A marker lost on a locked slot: still locked, the drop goes back.
  SlotView(4)->GetLockGo()->Destroy();
  h.Step();
  h.Drag(PictureAt(3), SlotNode(4));
  h.Step();
  EXPECT_EQ(Kinds()[4], U::None);
  EXPECT_EQ(Kinds()[3], U::Goldhog);
  // Opened in the record, with its marker still shown: open.
  player().CircleGrids[5] = true;
  EXPECT_FALSE(SlotView(5)->GetLock());
  h.Drag(PictureAt(3), SlotNode(5));
  h.Step();
  EXPECT_EQ(Kinds()[5], U::Goldhog);
  board->DestroyLock(5);
  h.Step();
  EXPECT_EQ(SlotView(5)->GetLockGo(), nullptr);
  ExpectBoardInStep();
}

TEST_F(BoardViewsTest, FactionHighlightFollowsTheWheel) {
  Place(16, U::Dagger, 1);
  auto shown = [&](int i) { return board->highLightList[static_cast<size_t>(i)]->ActiveSelf(); };
  Base::Events::FactionSelect::Fire(Faction::MysticRelics);
  EXPECT_TRUE(shown(0) && shown(3) && shown(8) && shown(11));
  EXPECT_EQ(SlotNode(0)->Child(0), board->highLightList[0].Get());
  Base::Events::FactionSelect::Fire(Faction::Rangers);
  EXPECT_FALSE(shown(0));
  EXPECT_EQ(board->currentHighlightedFaction, Faction::Rangers);
  // A Rangers unit moved from the bench onto the wheel is highlighted at once.
  player().CircleGrids[1] = true;
  h.Drag(PictureAt(16), SlotNode(1));
  h.Step();
  EXPECT_TRUE(shown(1));
  // The same button again switches it off.
  Base::Events::FactionSelect::Fire(Faction::Rangers);
  EXPECT_FALSE(shown(1));
  EXPECT_FALSE(board->currentHighlightedFaction.has_value());
}

TEST_F(BoardViewsTest, SpinMarkersAndPlacesOutsideTheBoard) {
  board->SetBoxActive(3, true);
  board->SetBoxActive(-1, true);
  board->SetBoxActive(16, true);
  std::vector<bool> states = board->GetCurrentBoxStates();
  ASSERT_EQ(states.size(), 16u);
  EXPECT_TRUE(states[3]);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(board->IsBoxActive(i), states[static_cast<size_t>(i)]) << i;
  EXPECT_FALSE(board->IsBoxActive(-1));
  EXPECT_FALSE(board->IsBoxActive(16));
  std::vector<bool> shorter(15, false);
  board->RestoreBoxStates(&shorter);
  board->RestoreBoxStates(nullptr);
  EXPECT_TRUE(board->GetCurrentBoxStates()[3]);
  board->ClearBox();
  EXPECT_EQ(board->GetCurrentBoxStates(), std::vector<bool>(16, false));
  EXPECT_EQ(UnitManager::GetNextSlot(15), 0);
  EXPECT_EQ(UnitManager::GetPrevSlot(0), 15);
  EXPECT_EQ(board->GetUnitSlot(20), nullptr);
  EXPECT_EQ(board->GetUnitSlot(-1), nullptr);
  EXPECT_FALSE(board->DestroyUnit(5));
}

TEST_F(BoardViewsTest, NewUnitsGoToTheFirstFreeOpenSlotThenTheBench) {
  for (int i = 0; i < 4; ++i) {
    Engine::Task<bool> placing = board->TryPlaceUnit(U::Dagger, UnitOrigin::Summoned);
    EXPECT_TRUE(Await(placing));
  }
  for (int i = 16; i < 20; ++i) EXPECT_EQ(Kinds()[static_cast<size_t>(i)], U::Dagger) << i;
  EXPECT_FALSE(Await(board->TryPlaceUnit(U::Dagger, UnitOrigin::Summoned)));
  ExpectBoardInStep();
}

TEST_F(BoardViewsTest, TheAttackLabelIsHiddenForSilentUnits) {
  const std::vector<std::tuple<UnitId, int64_t, bool>> cases = {{U::Goldhog, 0, false},
                                                                {U::Goldhog, 3, true},
                                                                {U::BlazingFlame, 9, false},
                                                                {U::SavageFang, 9, false},
                                                                {U::Dagger, 2, true}};
  for (const auto& [id, attackValue, shownExpected] : cases) {
    SCOPED_TRACE(static_cast<int>(id));
    Place(16, id, 1);
    At(16)->_totalAttack = attackValue;
    board->RefreshUnit(16);
    EXPECT_EQ(ViewAt(16)->attackParent->ActiveSelf(), shownExpected);
  }
}

}  // namespace
}  // namespace BoardTest
