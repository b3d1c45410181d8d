// The battle's end: what follows a victory or a defeat (the result panel or an ad offer), the first
// decided result standing, a failed offer falling back to the result panel, and a revive that finds
// the enemy already fallen. The game is booted for real, for its panel stack.
#include "Game/State/GameSettlement.h"

#include <gtest/gtest.h>

#include "Game/Panels/AdvUI.h"
#include "engine/asset/ComponentRegistry.h"
#include "src/Game/BootFixture.h"
#include "src/Game/State/StateFixture.h"

namespace {

using namespace StateTest;
using Engine::LogLevel;

// The AdvUI component sits on the root itself, beside the canvas, so loading this tree gives the
// push a panel to return. The type name has to match the one Start registers.
const char* kAdvTemplate = R"({"version": 1, "root": {"name": "AdvUI",
    "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
    "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}, {"type": "AdvUI"}]}})";
// A root without the panel's component: the push yields no panel.
const char* kBrokenAdvTemplate = R"({"version": 1, "root": {"name": "AdvUI",
    "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "components": [{"type": "Canvas"}]}})";

class SettlementTest : public BootTest::BootFixture {
 protected:
  // The component type and the template go in before the boot, so both are known when an offer is
  // pushed. The screen is built on the booted game, and the data is reset before Init so that no
  // record of an earlier test survives. The log is cleared last, after one frame, so that setup
  // lines cannot satisfy the exact counts below.
  void Start(const char* advTemplate = kAdvTemplate) {
    Engine::ComponentRegistry::Register<AdvUI>("AdvUI");
    AddTemplate("Res/Prefabs/AdvUI.prefab", advTemplate);
    BootToSignIn();
    screen.Build();
    logic().ResetGameData();
    logic().Init();
    h.Step();
    h.Log().Clear();
  }
  // GameLogic is reached through a static instance, so its data is reset here, before the base
  // fixture takes the booted game down.
  void TearDown() override {
    logic().ResetGameData();
    BootFixture::TearDown();
  }
  static GameLogic& logic() { return *GameLogic::Instance(); }
  Matrix& m() { return screen.matrix(); }
  // Writes the level into the player's record and sets up the enemy for the same number; the level
  // decides whether a victory earns an offer.
  void SetLevel(int level) {
    logic().playerDB->LevelId = level;
    logic().InitializeEnemyForLevel(level);
  }
  // Searches the panel stack by the type recorded with each entry, which is what makes the
  // static_cast valid. Null means that no offer is on the stack.
  AdvUI* Offer() {
    for (const auto& [order, entry] : Stack()->UIPanelDic) {
      if (entry.type == typeid(AdvUI)) return static_cast<AdvUI*>(entry.panel.Get());
    }
    return nullptr;
  }
  // An offer opens some frames after the result is decided, so the tests poll for it. They assert
  // this result before they dereference Offer().
  bool WaitForOffer() {
    return StepUntil([this] { return Offer() != nullptr; }, "the offer panel");
  }

  Screen screen;
};

TEST_F(SettlementTest, AnEnemyFallingInTheMiddleOfASpinIsDecidedAtOnce) {
  Start();
  SetLevel(3);
  // The scope lives until the test returns, so the Battle phase still runs at every check below.
  PhaseScope spin = m().Hold(Matrix::Phase::Battle);
  // Level 3 is listed with 42 health, so a loss of 1000 fells the enemy in one call; its health
  // stops at 0.
  logic().enemyDB->SubHealth(1000);
  EXPECT_TRUE(m().isBattleEnded);
  EXPECT_EQ(m().battleResult, std::optional<bool>(true));
  EXPECT_TRUE(m().isShowingResult) << "the result hand-off began while the spin still runs";
  EXPECT_FALSE(m().isAdv) << "level 3 offers no coin video";
  EXPECT_TRUE(h.Log().Contains("战斗完全结束，弹出结算界面：胜利"));
  // No frame is stepped before these checks: the first try hands the result over, so one try and
  // the end of the check are both logged within the SubHealth call.
  EXPECT_EQ(h.Log().Count("每帧检查：尝试显示结算界面"), 1);
  EXPECT_TRUE(h.Log().Contains("结算检查任务结束"));
  EXPECT_FALSE(m().CanBattle());
}

TEST_F(SettlementTest, MilestoneVictoriesAndDefeatsWithRevivesLeftOfferAVideo) {
  struct Case {
    const char* what;
    int level;
    bool victory;
    int revivesUsed;
    bool offer;
    AdvType type;
  };
  // Level 15 is a multiple of five and earns the coin video, while 11 does not. A new run allows 3
  // revives, so a defeat with 1 used still has an offer and one with 3 used has none. In the two
  // rows without an offer the type is not compared.
  const Case cases[] = {
      {"victory on level 2", 2, true, 0, true, AdvType::CoinReward},
      {"victory on level 1", 1, true, 0, true, AdvType::CoinReward},
      {"victory on level 15", 15, true, 0, true, AdvType::CoinReward},
      {"victory on level 11", 11, true, 0, false, AdvType::CoinReward},
      {"defeat with 1 revive used", 3, false, 1, true, AdvType::Revive},
      {"defeat with 3 revives used", 3, false, 3, false, AdvType::Revive},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs a reopened battle. A panel left on the stack would satisfy WaitForOffer at
    // once, and a result left standing would make the next one be ignored.
    Stack()->PopAll<AdvUI>();
    h.Step();
    m().ResetBattleEnd();
    m().EndAdv();
    SetLevel(c.level);
    logic().playerDB->CurrentReviveCount = c.revivesUsed;
    // Health is raised first because setting an unchanged value has no effect: after a defeat row
    // it is already 0, and a second fall to 0 would settle nothing.
    logic().playerDB->SetHealth(50);
    if (c.victory) {
      logic().enemyDB->SetHealth(0);
    } else {
      logic().playerDB->SetHealth(0);
    }
    EXPECT_EQ(m().battleResult, std::optional<bool>(c.victory));
    EXPECT_EQ(m().isAdv, c.offer);
    EXPECT_EQ(m().isShowingResult, !c.offer);
    if (!c.offer) continue;
    ASSERT_TRUE(WaitForOffer());
    EXPECT_EQ(Offer()->currentAdvType, c.type);
  }
}

TEST_F(SettlementTest, TheFirstDecidedResultStandsUntilTheBattleIsReopened) {
  Start();
  SetLevel(3);
  logic().playerDB->SetHealth(0);
  EXPECT_TRUE(m().isAdv) << "the revive offer";
  // The defeat is decided and its offer is on the way, so this fall reaches only the log. The
  // panel that opens is still the revive offer, not the coin one.
  logic().enemyDB->SetHealth(0);
  EXPECT_EQ(m().battleResult, std::optional<bool>(false)) << "a later victory changes nothing";
  EXPECT_TRUE(h.Log().Contains("战斗结果已确定，忽略本次结算：胜利"));
  ASSERT_TRUE(WaitForOffer());
  EXPECT_EQ(Offer()->currentAdvType, AdvType::Revive);
}

TEST_F(SettlementTest, AReviveThatFindsTheEnemyFallenDecidesTheVictory) {
  Start();
  SetLevel(3);
  // The order matters: the player falls first, so the defeat is the decided result and the enemy's
  // fall is ignored until the revive looks at the enemy again.
  logic().playerDB->SetHealth(0);
  logic().enemyDB->SetHealth(0);
  ASSERT_TRUE(WaitForOffer());
  // "Yes": the offer closes (its end clears the ad phase), the video is watched, the revive runs.
  Stack()->PopAll<AdvUI>();
  h.Step();
  EXPECT_FALSE(m().isAdv);
  // A static call, so it works although the panel is gone. It refills the health, counts one
  // revive and, with the enemy at 0, replaces the defeat by a victory.
  AdvUI::PerformRevive();
  EXPECT_EQ(logic().playerDB->Health(), logic().playerDB->HealthMax());
  EXPECT_EQ(logic().playerDB->CurrentReviveCount, 1);
  EXPECT_TRUE(m().isBattleEnded);
  EXPECT_EQ(m().battleResult, std::optional<bool>(true));
  EXPECT_TRUE(m().isShowingResult) << "level 3: straight to the result panel";

  // With the enemy still standing the battle simply goes on.
  m().ResetBattleEnd();
  // The enemy stands again before the player falls, so this revive has no victory to decide. It
  // leaves the battle open and raises the count from 1 to 2.
  logic().enemyDB->SetHealth(30);
  logic().playerDB->SetHealth(0);
  Stack()->PopAll<AdvUI>();
  h.Step();
  AdvUI::PerformRevive();
  EXPECT_FALSE(m().isBattleEnded);
  EXPECT_EQ(logic().playerDB->CurrentReviveCount, 2);
}

TEST_F(SettlementTest, AnOfferThatCannotOpenFallsBackToTheResultPanel) {
  Start(kBrokenAdvTemplate);
  SetLevel(2);
  logic().enemyDB->SetHealth(0);
  // Level 2 is a milestone, so the ad phase begins with the victory itself, before it is known
  // whether the panel can open.
  EXPECT_TRUE(m().isAdv) << "the offer is on its way";
  // The end of the ad phase marks the moment the push was given up. The victory stays decided
  // throughout; just the way of showing it changes.
  ASSERT_TRUE(StepUntil([this] { return !m().isAdv; }, "the failed offer given up"));
  EXPECT_TRUE(m().isShowingResult);
  EXPECT_EQ(m().battleResult, std::optional<bool>(true));
  EXPECT_TRUE(h.Log().Contains("广告弹窗打开失败，直接显示结算界面", LogLevel::Error));
  EXPECT_EQ(Offer(), nullptr);
}

TEST_F(SettlementTest, WithoutAHandOffTheCheckRetriesEachFrameLogsOnceAndEndsWhenReopened) {
  Start();
  SetLevel(3);
  // Without a battle manager the screen cannot take the result, so the check stays pending and
  // tries again on later frames.
  screen.ui->battleManager = nullptr;
  logic().enemyDB->SetHealth(0);
  h.Step(10);
  EXPECT_FALSE(m().isShowingResult);
  EXPECT_EQ(h.Log().Count("每帧检查：尝试显示结算界面"), 1);
  EXPECT_FALSE(h.Log().Contains("结算检查任务结束"));
  // Reopening the battle is the way out of the retries: the pending check notices it within two
  // frames and logs its end once.
  m().ResetBattleEnd();
  h.Step(2);
  EXPECT_EQ(h.Log().Count("结算检查任务结束"), 1);
}

TEST_F(SettlementTest, WithoutAGameScreenNothingIsDecided) {
  Start();
  screen.root->Destroy();
  // The step lets the destruction take effect, after which the screen's static handle reads null
  // and the enemy's fall leaves just a warning.
  h.Step();
  EXPECT_EQ(GameUI::instance.Get(), nullptr);
  logic().enemyDB->SetHealth(0);
  EXPECT_TRUE(h.Log().Contains("没有游戏界面，跳过结算检查", LogLevel::Warning));
}

}  // namespace
