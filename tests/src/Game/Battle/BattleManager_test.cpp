// The spin on the real game screen, driven by the spin and end-turn buttons: the wheel walk frame
// by frame, the strikes and their damage, the battle ending in the middle of a spin or of the
// enemy's attack, and the screen going away while its tasks run.
#include "Game/Battle/BattleManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Game/Board/OtherPlayer.h"
#include "Game/Board/Unit.h"
#include "Game/Panels/ResultUI.h"
#include "Game/Relics/SelectRelicUI.h"
#include "Game/State/GameSettlement.h"
#include "Game/State/OneMapDict.h"
#include "src/Game/GameScreenFixture.h"

using namespace GameScreenTest;

namespace {

using Snapshot = std::vector<int>;

// The markers the walk shows, frame by frame, for a selection: each step on an open slot shows its
// marker for two frames (30 ms at 60 frames a second) over the selected slots already reached; a
// locked slot takes no frame. The last frame is the one after the walk.
std::vector<Snapshot> ExpectedWalk(const std::vector<int>& selection, const std::vector<bool>& open) {
  const int openCount = static_cast<int>(std::count(open.begin(), open.end(), true));
  std::set<int> reached;
  std::vector<Snapshot> frames;
  auto step = [&](int slot) {
    if (open[static_cast<size_t>(slot)]) {
      std::set<int> lit = reached;
      lit.insert(slot);
      frames.emplace_back(lit.begin(), lit.end());
      frames.emplace_back(lit.begin(), lit.end());
    }
    return slot + 1 >= 16 ? 0 : slot + 1;
  };
  for (size_t i = 0; i < selection.size(); ++i) {
    const int start = i == 0 ? 0 : selection[i - 1];
    int laps = i == 0 ? 16 / openCount : 0;
    int slot = start;
    while (laps > 0) {
      slot = step(slot);
      if (slot == start) --laps;
    }
    do {
      slot = step(slot);
    } while (slot != selection[i]);
    reached.insert(selection[i]);
  }
  // The walk's end: the selected markers, until the first unit has acted.
  frames.emplace_back(reached.begin(), reached.end());
  return frames;
}

class BattleManagerTest : public GameScreenFixture {
 protected:
  // Templates of the test's own, added before the game boots.
  virtual void BeforeBoot() {}
  void SetUp() override {
    GameScreenFixture::SetUp();
    BeforeBoot();
    OpenGameScreen();
    PreloadSpinSounds();
    ToughEnemy();
  }
  // The markers after each frame, from the spin press until `frames` frames have passed.
  std::vector<Snapshot> RecordSpin(int frames) {
    std::vector<Snapshot> seen;
    EXPECT_TRUE(ClickSpin());
    seen.push_back(LitBoxes());
    for (int i = 1; i < frames; ++i) {
      h.Step();
      seen.push_back(LitBoxes());
    }
    return seen;
  }
};

TEST_F(BattleManagerTest, TheWheelWalkLightsOpenSlotsFrameByFrame) {
  // Rows: the slots opened besides 0, 3, 8 and 11, and the link count (how many slots a spin
  // selects). 4 open slots walk 4 laps first, 6 walk 2, 9 walk 1.
  struct Row {
    std::vector<int> opened;
    int links;
  };
  const std::vector<Row> rows = {{{}, 2}, {{5, 14}, 3}, {{1, 2, 6, 15, 13}, 4}};
  for (const Row& row : rows) {
    for (int slot : row.opened) OpenSlot(slot);
    Player().SetBaseLinkData(row.links);
    const std::vector<bool> open = Player().CircleGrids;
    const std::vector<Snapshot> seen = RecordSpin(200);
    ASSERT_TRUE(Settle("the spin"));

    // The selected slots are the markers that stay shown (a step shows its marker for two frames
    // only); the walk must be the one of some order of them.
    std::vector<int> selected;
    for (int slot = 0; slot < 16; ++slot) {
      int run = 0, longest = 0;
      for (const Snapshot& f : seen) {
        run = std::find(f.begin(), f.end(), slot) != f.end() ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      if (longest > 4) selected.push_back(slot);
    }
    ASSERT_EQ(static_cast<int>(selected.size()), row.links);
    std::vector<int> order = selected;
    size_t walkFrames = 0;
    do {
      std::vector<Snapshot> expected = ExpectedWalk(order, open);
      if (expected.size() < seen.size() && std::equal(expected.begin(), expected.end(), seen.begin())) {
        walkFrames = expected.size();
        break;
      }
    } while (std::next_permutation(order.begin(), order.end()));
    ASSERT_GT(walkFrames, 0u) << "no order of the selected slots gives the walk that was seen";
    for (int slot : selected) EXPECT_TRUE(open[static_cast<size_t>(slot)]) << slot;
    EXPECT_TRUE(LitBoxes().empty()) << "each unit's action hides its marker";
  }
}

TEST_F(BattleManagerTest, SelectedUnitsStrikeInTurnWithTheAmplificationReadAtTheHit) {
  // Every open slot holds a unit of attack 5; two are selected.
  for (int place : {0, 3, 8, 11}) PlaceUnit(UnitId::JadeDisc, place, 5);
  Player().SetBaseLinkData(2);
  Enemy().SetDmgAmp(50);

  // The first hit: 5 + 5 x 50 / 100 = 7. While the second unit's picture is on its way, the
  // amplification rises to 100: that hit takes 10.
  ASSERT_TRUE(ClickSpin());
  ASSERT_TRUE(StepUntil([] { return Enemy().Health() == 993; }, "the first hit"));
  Shoot("GameUI-spin");
  const int firstStrikes = Strikes();
  EXPECT_EQ(firstStrikes, 1);
  EXPECT_EQ(LitBoxes().size(), 2u) << "the first unit's marker goes out when its action has ended";
  ASSERT_TRUE(StepUntil([] { return LitBoxes().size() == 1; }, "the first action's end"));
  Engine::Node* canvas = Screen()->canvas->GetNode();
  ASSERT_TRUE(StepUntil(
      [&] {
        for (const auto& child : canvas->Children())
          if (child->GetComponent<Attacking>()) return true;
        return false;
      },
      "the second lunge"));
  Enemy().SetDmgAmp(100);
  ASSERT_TRUE(Settle("the spin"));
  EXPECT_EQ(Enemy().Health(), 993 - 10);
  EXPECT_EQ(Strikes(), 2);
  EXPECT_TRUE(LitBoxes().empty());
}

TEST_F(BattleManagerTest, ActualDamageAddsTheAmplificationInSixtyFourBits) {
  struct Row {
    int64_t attack;
    int amp;
    int64_t damage;
  };
  const int64_t big = std::numeric_limits<int64_t>::max();
  const std::vector<Row> rows = {
      {7, 0, 7}, {7, 50, 10}, {1, 99, 1}, {0, 300, 0}, {10, -50, 5}, {big, 100, big}, {3000000000, 50, 4500000000}};
  for (const Row& row : rows) {
    Enemy().SetDmgAmp(row.amp);
    UnitActor unit(0, UnitMap::Find(UnitId::Dagger), 1, UnitOrigin::FromPool);
    unit._totalAttack = row.attack;
    EXPECT_EQ(Battle()->ActualDamage(unit), row.damage) << row.attack << " at " << row.amp << "%";
  }
}

TEST_F(BattleManagerTest, AnEmptySelectedSlotPausesAndGoesOut) {
  for (int place : {0, 3, 8, 11}) Board()->DestroyUnit(place);
  Player().SetBaseLinkData(2);
  ASSERT_TRUE(ClickSpin());
  ASSERT_TRUE(StepUntil([] { return LitBoxes().size() == 2; }, "the walk's end"));
  // 500 ms per empty place: 30 frames each.
  int frames = 0;
  while (!LitBoxes().empty() && frames < 200) {
    h.Step();
    ++frames;
  }
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 64);
  ASSERT_TRUE(Settle("the spin"));
  EXPECT_EQ(Strikes(), 0);
  EXPECT_TRUE(LitBoxes().empty());
  EXPECT_EQ(Enemy().Health(), 1000);
}

// ---- the battle's end in the middle of a spin ----

class BattleEndTest : public BattleManagerTest {
 protected:
  void SetUp() override {
    BattleManagerTest::SetUp();
    // Level 3: a victory offers no video, so the result hand-off starts at once.
    GameLogic::Instance()->InitializeEnemyForLevel(3);
    Player().LevelId = 3;
    for (int place : {0, 3, 8, 11}) PlaceUnit(UnitId::JadeDisc, place, 5);
    Player().SetBaseLinkData(3);
  }
};

TEST_F(BattleEndTest, AVictoryAtAHitStopsTheSequenceBeforeTheNextUnit) {
  Enemy().SetHealth(5);
  ASSERT_TRUE(ClickSpin());
  ASSERT_TRUE(StepUntil([] { return Enemy().Health() == 0; }, "the killing hit"));
  // Decided at once, while the spin still runs.
  EXPECT_TRUE(Flags().isBattleEnded);
  EXPECT_TRUE(Flags().IsBattle());
  EXPECT_TRUE(Flags().isShowingResult);
  ASSERT_TRUE(Settle("the spin"));
  EXPECT_EQ(Strikes(), 1) << "the two other selected units do not act";
  EXPECT_EQ(h.Log().Count("战斗已结束，中断攻击序列"), 1);
  EXPECT_EQ(Screen()->pkCost, 2) << "the spin that ended the battle still raises the cost";
  EXPECT_FALSE(Flags().CanBattle());
  EXPECT_FALSE(Flags().CanEnemyTurn());
}

TEST_F(BattleEndTest, AVictoryDuringTheWalkLetsNoUnitAct) {
  ASSERT_TRUE(ClickSpin());
  h.Step(5);
  ASSERT_TRUE(Flags().IsBattle());
  Enemy().SetHealth(0);
  EXPECT_TRUE(Flags().isBattleEnded);
  ASSERT_TRUE(Settle("the spin"));
  EXPECT_EQ(Strikes(), 0);
  EXPECT_EQ(h.Log().Count("战斗已结束，中断攻击序列"), 0) << "the sequence does not start at all";
  EXPECT_EQ(LitBoxes().size(), 3u) << "the walk ran to its end";
}

// A result panel that cannot open (its template has no canvas).
class FailingResultTest : public BattleEndTest {
 protected:
  void BeforeBoot() override {
    AddTemplate("Res/Prefabs/ResultUI.prefab", R"({"version": 1, "root": {"name": "ResultUI", "components": []}})");
  }
};

TEST_F(FailingResultTest, AfterItsRetriesAVictoryGoesOnWithoutThePanelAndPaysOnce) {
  const int score = Player().TotalScore;
  const int levelScore = OneMapDict::Find(3)->baseScore + ResultUI::CalculateTurnScore(Turns().turn + 1);
  Enemy().SetHealth(5);
  ASSERT_TRUE(ClickSpin());
  ASSERT_TRUE(Settle("the spin"));
  ASSERT_TRUE(StepUntil([] { return Panel<SelectRelicUI>() != nullptr; }, "the relic choice, without the result"));
  EXPECT_EQ(h.Log().Count("结算界面打开失败，稍后重试", Engine::LogLevel::Warning), 3) << "three retries";
  EXPECT_EQ(h.Log().Count("结算界面", Engine::LogLevel::Error), 1);
  EXPECT_TRUE(h.Log().Contains("结算界面打开失败，不显示结算界面继续", Engine::LogLevel::Error));
  EXPECT_EQ(h.Log().Count("胜利奖励"), 1) << "the victory's coins are paid once";
  EXPECT_EQ(Player().TotalScore, score + levelScore) << "the level's score is added once";
  EXPECT_FALSE(Flags().isBattleEnded);
  EXPECT_FALSE(Flags().isShowingResult);
  EXPECT_FALSE(Panel<ResultUI>());
}

TEST_F(FailingResultTest, AfterItsRetriesADefeatStartsANewRunWithoutThePanel) {
  GameUI* old = Screen();
  Player().CurrentReviveCount = Player().MaxReviveCount;
  Player().SetHealth(0);
  ASSERT_TRUE(StepUntil([old] { return Screen() && Screen() != old && Screen()->Started().IsCompleted(); },
                        "a fresh game screen"));
  EXPECT_EQ(h.Log().Count("结算界面打开失败，不显示结算界面继续", Engine::LogLevel::Error), 1);
  EXPECT_EQ(Player().CurrentReviveCount, 0) << "a new run";
  EXPECT_GT(Player().Health(), 0);
  EXPECT_EQ(Stack()->Count(), 2) << "the sign-in panel and the new game screen";
}

// ---- the enemy's turn ----

TEST_F(BattleManagerTest, TheEnemyAttackSpendsTheShieldFirst) {
  struct Row {
    int shield, attack;
    int health, shieldAfter;
  };
  const std::vector<Row> rows = {{10, 8, 80, 2}, {3, 8, 75, 0}, {0, 0, 75, 0}};
  for (const Row& row : rows) {
    Player().SetShield(row.shield);
    Enemy().SetAttack(row.attack);
    const int turn = Turns().turn;
    ASSERT_TRUE(ClickEndTurn());
    ASSERT_TRUE(Settle("the change of turn"));
    EXPECT_EQ(Player().Health(), row.health);
    EXPECT_EQ(Player().Shield(), row.shieldAfter);
    EXPECT_EQ(Turns().turn, turn + 1);
    EXPECT_EQ(Turns().identity, Identity::MainPlayer);
  }
}

TEST_F(BattleManagerTest, ADefeatOnTheEnemyAttackStillEndsTheTurn) {
  Player().CurrentReviveCount = Player().MaxReviveCount;  // no revive offer: the defeat hand-off
  Player().SetHealth(3);
  Enemy().SetAttack(5);
  const int locks = Player().lockCount;
  Player().SetCoin(20);
  ASSERT_TRUE(ClickEndTurn());
  ASSERT_TRUE(Settle("the change of turn"));
  EXPECT_TRUE(Flags().IsBattleDefeat());
  EXPECT_EQ(Player().Health(), 0);
  EXPECT_EQ(Turns().turn, 1) << "the turn ends and the next begins";
  EXPECT_EQ(Player().Coin(), 22) << "interest is paid";
  EXPECT_EQ(Player().lockCount, locks - 2) << "two slots open";
  EXPECT_EQ(Enemy().Attack(), 5) << "a lost battle's enemy does not grow";
  EXPECT_FALSE(Flags().isEnemyTurn);
}

TEST_F(BattleManagerTest, AFailingEnemyTurnStillGivesTheTurnBack) {
  struct Thrower {
    void OnHealth(int, int) { throw std::runtime_error("health listener failed"); }
  } thrower;
  Base::Events::HealthChange::AddListener(&thrower, &Thrower::OnHealth);
  Enemy().SetAttack(5);
  ASSERT_TRUE(ClickEndTurn());
  ASSERT_TRUE(Settle("the change of turn"));
  Base::Events::HealthChange::RemoveListener(&thrower, &Thrower::OnHealth);
  EXPECT_TRUE(h.Log().Contains("敌人回合出错", Engine::LogLevel::Error));
  EXPECT_FALSE(Flags().isEnemyTurn);
  EXPECT_EQ(Turns().identity, Identity::MainPlayer);
  EXPECT_EQ(Turns().turn, 1);
  EXPECT_TRUE(Flags().CanBattle()) << "the player can play the next turn";
}

// ---- the lunge ----

TEST_F(BattleManagerTest, ALungeGivesThePictureBackToItsViewHoweverItEnds) {
  PlaceUnit(UnitId::JadeDisc, 0, 5);
  Unit* view = Board()->GetUnitSlot(0)->unit.Get();
  ASSERT_TRUE(view && view->avatar);
  Engine::Node* picture = view->avatar->GetNode();
  const int sibling = picture->SiblingIndex();
  const Engine::Vec3 local = picture->LocalPosition();
  auto home = [&] {
    return picture->Parent() == view->GetNode() && picture->SiblingIndex() == sibling &&
           picture->LocalPosition().x == local.x && picture->LocalPosition().y == local.y;
  };

  struct Row {
    const char* what;
    bool hitFails;
  };
  for (const Row& row : {Row{"a normal hit", false}, Row{"a failing hit", true}}) {
    int hits = 0;
    Attacking::HitAction hit = [&hits, fails = row.hitFails]() -> Engine::Task<void> {
      ++hits;
      if (fails) return Engine::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("hit failed")));
      return Engine::CompletedTask();
    };
    Engine::Task<void> lunge = Battle()->LungeAtEnemy(UnitAt(0), hit);
    h.Step(3);
    EXPECT_NE(picture->Parent(), view->GetNode()) << row.what << ": the picture leaves for the canvas";
    Await(lunge);
    EXPECT_EQ(hits, 1) << row.what;
    EXPECT_TRUE(home()) << row.what << ": the picture is back at its place";
    EXPECT_EQ(picture->GetComponent<Attacking>(), nullptr) << row.what;
  }
  EXPECT_TRUE(h.Log().Contains("攻击过程中发生错误", Engine::LogLevel::Error));

  // Two lunges of one unit at once: the second waits for the first.
  int inFlight = 0, most = 0, hits = 0;
  Attacking::HitAction counted = [&]() -> Engine::Task<void> {
    ++hits;
    return Engine::CompletedTask();
  };
  Engine::Task<void> first = Battle()->LungeAtEnemy(UnitAt(0), counted);
  Engine::Task<void> second = Battle()->LungeAtEnemy(UnitAt(0), counted);
  for (int i = 0; i < 300 && !(first.IsCompleted() && second.IsCompleted()); ++i) {
    std::vector<Attacking*> lunges;
    picture->GetComponentsInChildren<Attacking>(lunges);
    inFlight = static_cast<int>(lunges.size());
    most = std::max(most, inFlight);
    if (!first.IsCompleted()) EXPECT_LE(hits, 1) << "the second lunge waits";
    h.Step();
  }
  EXPECT_TRUE(first.IsCompleted() && second.IsCompleted());
  EXPECT_EQ(most, 1) << "never two lunges of one picture at once";
  EXPECT_EQ(hits, 2);
  EXPECT_TRUE(home());

  // The unit view goes away during the lunge: its picture goes with it instead of staying on the
  // canvas, and the lunge ends normally.
  Engine::Task<void> cut = Battle()->LungeAtEnemy(UnitAt(0), counted);
  h.Step(2);
  Engine::Ref<Engine::Node> away(picture);
  Board()->DestroyUnit(0);
  Await(cut);
  h.Step();
  EXPECT_FALSE(away) << "the picture is destroyed with its view";
  EXPECT_FALSE(cut.IsFaulted());
}

// ---- the screen going away ----

TEST_F(BattleManagerTest, TasksOfADestroyedScreenEndWithoutTouchingTheNextRun) {
  for (int place : {0, 3, 8, 11}) PlaceUnit(UnitId::JadeDisc, place, 5);
  Player().SetBaseLinkData(4);
  ASSERT_TRUE(ClickSpin());
  h.Step(10);
  ASSERT_TRUE(Flags().IsBattle());
  // As a defeat's restart does: the run is dropped, the screen popped and a new one opened.
  std::weak_ptr<Matrix> oldFlags = Screen()->matrix;
  GameLogic::Instance()->ResetGameData();
  Stack()->PopAll<GameUI>();
  ASSERT_FALSE(Stack()->Exists<GameUI>());
  h.Step(2);
  EXPECT_EQ(Screen(), nullptr);
  Engine::Task<std::shared_ptr<GameUI>> pushing = Stack()->PushAsync<GameUI>(GameUI::ResPath);
  ASSERT_TRUE(Await(pushing));
  ASSERT_TRUE(StepUntil([] { return Screen() && Screen()->Started().IsCompleted(); }, "the new run"));
  const int64_t health = Enemy().Health();
  const int strikes = Strikes();
  h.Step(600);
  EXPECT_EQ(Enemy().Health(), health) << "the old spin's units strike nothing";
  EXPECT_EQ(Strikes(), strikes);
  EXPECT_TRUE(LitBoxes().empty());
  EXPECT_FALSE(Flags().IsBattle());
  EXPECT_TRUE(oldFlags.expired() || !oldFlags.lock()->IsBattle()) << "the old spin's phase has ended";
}

}  // namespace
