// A level's end on the booted game screen, by pointer: the victory's score and reward (a milestone
// level's video offer accepted with the video watched or broken off, or declined), the defeat with
// and without revives left, the next level and a new run after a defeat.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/RectLayout.h"

#include "Game/Effects/ToastManager.h"
#include "Game/Panels/AdvConfirmUI.h"
#include "Game/Panels/AdvUI.h"
#include "Game/Panels/ResultUI.h"
#include "Game/Panels/StartUI.h"
#include "Game/Relics/SelectRelicUI.h"
#include "Game/State/OneMapDict.h"
#include "Game/State/RelicMap.h"
#include "sdk/ads/AdMediation.h"
#include "sdk/publisher/Platform.h"
#include "src/Game/GameScreenFixture.h"

using namespace GameScreenTest;
using Sdk::Ads::AdMediation;
using TestSupport::Harness;

namespace {

// Drives a level from its decisive moment to what follows by setting health to zero on the live
// game state and then using the panels through the pointer. GoToLevel picks the level, StepUntil
// runs frames until a panel or flag appears, and Press and WatchVideo answer the panels. Level,
// scores, coins and flags belong to shared game state, so tests that loop over several cases set
// them again before each round.
class LevelEndTest : public GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    // Set before the screen opens, so that ad work begun during opening already runs with the
    // short times.
    Sdk::AdBehaviour quick;
    quick.loadDelayMs = 50;
    quick.countdownMs = 100;
    AdMediation::SetBehaviour(quick);
    OpenGameScreen();
  }
  // The screen at a level of our choice, as if the run had got there.
  static void GoToLevel(int level) {
    // The player's level and the enemy are set separately and have to agree. Turn, total score and
    // battle flags are not set here; a test that depends on them sets them itself.
    Player().LevelId = level;
    GameLogic::Instance()->InitializeEnemyForLevel(level);
  }
  static ResultUI* Result() { return Panel<ResultUI>(); }
  static AdvUI* Offer() { return Panel<AdvUI>(); }
  // The hit test must return this very node, so a button covered at its centre by another pointer
  // target does not count. A null node gives false.
  bool Hittable(Engine::Node* node) { return node && h.HitAt(Harness::CenterOf(node)) == node; }
  // Waits until the node takes presses and its panel's pop-in is over, then clicks it.
  bool Press(Engine::Node* node) {
    if (!StepUntil([&] { return Hittable(node); }, "the button takes presses")) return false;
    // A button can be hit while its panel is still growing, so these frames let the pop-in finish
    // before the click.
    h.Step(20);
    return h.Click(node);
  }
  // The placeholder lets a missing label fail the comparison with a readable value instead of
  // dereferencing null.
  static std::string TextOf(Engine::Text* text) { return text ? text->GetText() : "<none>"; }
  static bool Toasted(const std::string& message) {
    // Looks through all active toasts for an exact match, since the wanted one need not be the
    // newest. Entries whose toast or label is gone are skipped.
    for (const auto& toast : ToastManager::Instance()->activeToasts) {
      if (ToastG* t = toast.Get(); t && t->info && t->info->GetText() == message) return true;
    }
    return false;
  }
  // Plays the offered video on the stand-in's own screen to its end and closes it.
  void WatchVideo(bool rewarded) {
    // A fresh record replaces the one from SetUp as a whole, so the short times are given again
    // beside the outcome.
    Sdk::AdBehaviour b;
    b.loadDelayMs = 50;
    b.countdownMs = 100;
    b.rewarded = rewarded;
    AdMediation::SetBehaviour(b);
    // Both placements are awaited, so the same helper serves the coin offer and the revive offer.
    StepUntil(
        [] {
          return AdMediation::IsReady(RewardedAdMgr::AdvDic().at(RewardedAdMgr::AdvID::CoinReward)) &&
                 AdMediation::IsReady(RewardedAdMgr::AdvDic().at(RewardedAdMgr::AdvID::AdRevival));
        },
        "the videos are ready");
    // The ASSERT macros return without a value, so this helper has to stay void.
    ASSERT_TRUE(Press(Offer()->yes->GetNode()));
    ASSERT_TRUE(StepUntil([this] { return Hittable(h.Find("AdClose")); }, "the video's close button"));
    ASSERT_TRUE(h.Click("AdClose"));
    // Ends with the outcome panel still open; the caller presses its button to go on.
    ASSERT_TRUE(StepUntil([] { return Panel<AdvConfirmUI>() != nullptr; }, "the video's outcome"));
  }
  void Shoot(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(VELTRANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    h.Draw();
    EXPECT_TRUE(h.Screenshot(dir / (name + ".png")));
  }
};

TEST_F(LevelEndTest, AVictoryScoresTheLevelSubmitsTheTotalAndLeadsThroughTheRelicChoiceToTheNextLevel) {
  GoToLevel(3);  // not a milestone: no video offer
  Turns().turn = 4;
  // Stands for the score of earlier levels. It equals the expected turn score by coincidence: the
  // total below is 50 carried over, plus the base score, plus 50 for the turns.
  Player().TotalScore = 50;
  // Read before the enemy dies, because the victory itself pays the reward.
  const int coins = Player().Coin();
  Enemy().SetHealth(0);
  // A scale of exactly 1 marks the end of the pop-in.
  ASSERT_TRUE(StepUntil([] { return Result() && Result()->resultBg->LocalScale().x == 1.0f; }, "the result panel"));
  const int base = OneMapDict::Find(3)->baseScore;
  EXPECT_TRUE(Result()->Victory->GetNode()->ActiveSelf());
  EXPECT_FALSE(Result()->Defeat->GetNode()->ActiveSelf());
  EXPECT_EQ(TextOf(Result()->LevelNumber.Get()), "3");
  EXPECT_EQ(TextOf(Result()->BaseScore.Get()), std::to_string(base));
  EXPECT_EQ(TextOf(Result()->TurnScore.Get()), "50");
  EXPECT_EQ(TextOf(Result()->LevelScore.Get()), std::to_string(base + 50));
  EXPECT_EQ(Player().TotalScore, 50 + base + 50);
  EXPECT_EQ(TextOf(Result()->AllScore.Get()), std::to_string(Player().TotalScore));
  EXPECT_FALSE(Result()->NewScore->GetNode()->ActiveSelf());
  EXPECT_EQ(TextOf(Result()->RestartNext->GetComponentInChildren<Engine::Text>()), "下一关");
  EXPECT_EQ(Player().Coin(), coins + OneMapDict::Find(3)->baseCoinReward) << "the victory's coin reward";
  EXPECT_TRUE(StepUntil([] { return Toasted("提交成功"); }, "the submission's toast"));
  Shoot("ResultUI_Victory");
  ASSERT_TRUE(h.Click(Result()->Leaderboard->GetNode()));
  EXPECT_TRUE(StepUntil([] { return Sdk::Publisher::Platform::IsLeaderboardOpen(); }, "the leaderboard"));
  // Closed again because Press waits until nothing else takes the hit on the next button.
  ASSERT_TRUE(h.Click("LeaderboardClose"));

  ASSERT_TRUE(Press(Result()->RestartNext->GetNode()));
  // Checked without stepping further, so the guard must be up by the time the press returns.
  EXPECT_TRUE(Flags().IsTurnChange()) << "the level transition is guarded";
  EXPECT_FALSE(Flags().CanBattle());
  EXPECT_FALSE(Flags().CanDrag());
  ASSERT_TRUE(StepUntil([] { return Panel<SelectRelicUI>() != nullptr; }, "the relic choice"));
  EXPECT_EQ(Turns().turn, 5) << "the turn ended";
  EXPECT_TRUE(Flags().IsTurnChange()) << "still guarded while the relic is chosen";
  SelectRelicUI* choice = Panel<SelectRelicUI>();
  // The choice is closed only once its cards have loaded and grown to full size. OnCloseClick is
  // then called directly, leaving without a relic being picked.
  StepUntil([&] { return choice->selectRelic && choice->selectRelic->LocalScale().x == 1.0f && !choice->isRefreshing; },
            "the cards");
  choice->OnCloseClick();
  ASSERT_TRUE(StepUntil([] { return Panel<StartUI>() != nullptr; }, "the intro of the next level"));
  EXPECT_EQ(Enemy().LevelId, 4);
  EXPECT_EQ(Player().LevelId, 4);
  // The count went from 4 to 5 when the turn ended and starts from 0 with the new level.
  EXPECT_EQ(Turns().turn, 0);
  EXPECT_TRUE(StepUntil([] { return !Panel<StartUI>() && !Flags().IsTurnChange(); }, "the next level's first turn"));
  EXPECT_TRUE(h.Log().Contains("进入下一关：关卡4，第一回合已开始，商店已刷新，消耗已重置"));
  EXPECT_TRUE(Flags().CanBattle());
  EXPECT_FALSE(Flags().isBattleEnded);
  EXPECT_EQ(Player().TotalScore, 50 + base + 50) << "the record carries over";
}

// The submission's toast comes while the result panel pops in; all along its way it keeps clear of
// the panel's title ribbon ("胜利" or "失败").
TEST_F(LevelEndTest, TheSubmissionsToastKeepsClearOfTheResultsTitle) {
  for (bool victory : {true, false}) {
    SCOPED_TRACE(victory ? "victory" : "defeat");
    GoToLevel(3);
    Player().CurrentReviveCount = Player().MaxReviveCount;  // no revive offer
    if (victory) {
      Enemy().SetHealth(0);
    } else {
      Player().SetHealth(0);
    }
    ASSERT_TRUE(StepUntil([] { return Toasted("提交成功"); }, "the submission's toast"));
    ASSERT_TRUE(Result());
    Engine::Node* title = victory ? Result()->Victory->GetNode() : Result()->Defeat->GetNode();
    // A Ref rather than a raw pointer, because the toast may be destroyed while the loop below
    // still asks about it.
    Engine::Ref<ToastG> toast = ToastManager::Instance()->activeToasts.back();
    ASSERT_TRUE(toast);
    auto shown = [&toast] { return toast && toast->GetNode()->ActiveInHierarchy(); };
    int frames = 0;
    for (; shown() && frames < 120; ++frames) {
      h.Step();
      // The step may have ended the toast, so it is checked again before its label is read.
      // Positions are compared only at the panel's full size, when the title has its final bounds.
      if (!shown() || Result()->resultBg->LocalScale().x != 1.0f) continue;
      Engine::Rect overlap = Engine::RectLayout::Intersect(Engine::RectLayout::WorldBounds(*toast->info->GetNode()),
                                                           Engine::RectLayout::WorldBounds(*title));
      // Two rectangles are apart as soon as the intersection has no extent on one axis.
      EXPECT_TRUE(overlap.w <= 0 || overlap.h <= 0) << "frame " << frames;
    }
    // Guards against an empty pass: a toast that vanished at once would leave the loop with hardly
    // any comparison made.
    EXPECT_GT(frames, 30);
    if (victory) Shoot("ResultUI_VictoryToast");
    ASSERT_TRUE(Press(Result()->RestartNext->GetNode()));
    // A victory leads on to the relic choice, a defeat to a game screen that has finished
    // starting.
    ASSERT_TRUE(StepUntil(
        [victory] {
          return victory ? Panel<SelectRelicUI>() != nullptr : Screen() && Screen()->Started().IsCompleted();
        },
        "the way on"));
    // Finishes the move to the next level, so the defeat round begins with no panel or guard left
    // over.
    if (victory) {
      Panel<SelectRelicUI>()->OnCloseClick();
      ASSERT_TRUE(StepUntil([] { return !Panel<StartUI>() && !Flags().IsTurnChange(); }, "the next level"));
    }
  }
}

// Where a title lies on a toast's way the toast rests above it, or below it when there is no room.
TEST(ToastRestTest, AToastRestsClearOfTitlesOnItsWay) {
  // Here y grows upwards and the anchor is 1872, so the undisturbed way runs from 1612 to 1982. A
  // title from 1560 to 1760 cuts into it; resting at 1760 + 12 + 260 = 2032 puts the way's lower
  // end at 1772, 12 clear of the title. With two titles that way would hit the one at 1980, and
  // above that one the way would pass 2340, so the toast goes below both, at 1438.
  const float toast = 120, height = 2340, anchor = 0.8f * 2340;  // the way: rest - 260 to rest + 110
  struct Case {
    const char* what;
    std::vector<Engine::Rect> titles;
    float rest;
  } cases[] = {
      {"no title", {}, anchor},
      {"a title far below", {{0, 300, 1080, 200}}, anchor},
      {"a title on the way", {{0, 1560, 1080, 200}}, 1760 + 12 + 260},
      {"no room above: below it", {{0, 1900, 1080, 300}}, 1900 - 12 - 110},
      {"two titles", {{0, 1560, 1080, 200}, {0, 1980, 1080, 100}}, 1560 - 12 - 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // RestOffset returns a shift from the anchor, so the anchor is added to get the resting
    // height.
    EXPECT_FLOAT_EQ(anchor + ToastManager::RestOffset(c.titles, toast, height), c.rest);
  }
}

TEST_F(LevelEndTest, AVictoryWithEveryRelicOwnedGoesStraightToTheNextLevel) {
  GoToLevel(3);
  for (RelicId id : RelicMap::GetAllRelicIds()) {
    // Ownership is held in both a list and a set, and both are filled so that they agree.
    Player().RelicData.push_back(id);
    Player().RelicSet.insert(id);
  }
  Enemy().SetHealth(0);
  ASSERT_TRUE(StepUntil([] { return Result() != nullptr; }, "the result panel"));
  ASSERT_TRUE(Press(Result()->RestartNext->GetNode()));
  ASSERT_TRUE(StepUntil([] { return Enemy().LevelId == 4 && !Flags().IsTurnChange(); }, "the next level"));
  EXPECT_FALSE(Panel<SelectRelicUI>());
}

TEST_F(LevelEndTest, AMilestoneVictoryOffersThreeTimesTheRewardByVideo) {
  struct Case {
    const char* what;
    int level;  // a milestone level
    bool accept;
    bool watched;
  } cases[] = {{"watched", 2, true, true}, {"broken off", 4, true, false}, {"declined", 6, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int reward = OneMapDict::Find(c.level)->baseCoinReward;
    // With a reward of r, a watched video brings 4r in total, while a broken off or declined one
    // brings r.
    const int extra = c.watched ? 3 * reward : 0;  // coins paid besides the plain reward
    GoToLevel(c.level);
    // The rounds never move on to a next level, so the previous round's battle end is cleared by
    // hand before the enemy dies again.
    Flags().ResetBattleEnd();
    // Read anew each round, as earlier rounds have paid into the same purse.
    const int coins = Player().Coin();
    Enemy().SetHealth(0);
    ASSERT_TRUE(StepUntil([] { return Offer() && Offer()->tipBg->LocalScale().x == 1.0f; }, "the offer"));
    EXPECT_TRUE(Flags().isAdv);
    EXPECT_EQ(TextOf(Offer()->content.Get()), "恭喜获胜！获得额外金币赠送\r\n\r\n奖励：" + std::to_string(3 * reward) +
                                                  " 金币\r\n\r\n是否领取？(里程碑奖励)");
    if (std::string(c.what) == "watched") Shoot("AdvUI_CoinReward");
    if (!c.accept) {
      ASSERT_TRUE(Press(Offer()->no->GetNode()));
    } else {
      WatchVideo(c.watched);
      EXPECT_TRUE(Flags().isAdv) << "the decision stays held while the video's outcome is shown";
      AdvConfirmUI* outcome = Panel<AdvConfirmUI>();
      StepUntil([&] { return outcome->AdvBg->LocalScale().x == 1.0f; }, "the outcome's pop-in");
      EXPECT_EQ(TextOf(outcome->Content.Get()),
                c.watched ? "恭喜你可以领取广告奖励！" : "抱歉你中断了本次广告的播放 无法领取奖励！");
      EXPECT_EQ(TextOf(outcome->isReward.Get()), c.watched ? "领取" : "确认");
      if (c.watched) Shoot("AdvConfirmUI");
      ASSERT_TRUE(Press(outcome->firstBtn->GetNode()));
    }
    ASSERT_TRUE(StepUntil([] { return Result() != nullptr; }, "the result panel"));
    EXPECT_TRUE(StepUntil([] { return !Flags().isAdv; }, "the hold released"));
    EXPECT_TRUE(StepUntil([&] { return Player().Coin() == coins + reward + extra; }, "the rewards"));
    // The sum is checked again after more frames, so a late or second payment would show.
    h.Step(30);
    EXPECT_EQ(Player().Coin(), coins + reward + extra);
    // Removes the result without its button, keeping the same screen for the next case.
    Stack()->PopAll<ResultUI>();
    h.Step(2);
  }
}

TEST_F(LevelEndTest, ADefeatOffersARevivalWhileRevivesAreLeftThenTheResultAndANewRun) {
  // The first defeat: a revive by video.
  Player().SetHealth(0);
  ASSERT_TRUE(StepUntil([] { return Offer() && Offer()->tipBg->LocalScale().x == 1.0f; }, "the revive offer"));
  EXPECT_EQ(TextOf(Offer()->content.Get()), "你已阵亡\r\n\r\n是否需要复活(1/3)，继续本次战斗！");
  Shoot("AdvUI_Revive");
  WatchVideo(true);
  AdvConfirmUI* outcome = Panel<AdvConfirmUI>();
  ASSERT_TRUE(Press(outcome->firstBtn->GetNode()));
  ASSERT_TRUE(StepUntil([] { return Player().Health() == Player().HealthMax(); }, "the revive"));
  // The offer's 1/3 numbers the revive about to be used; accepting it brings the count to 1.
  EXPECT_EQ(Player().CurrentReviveCount, 1);
  EXPECT_FALSE(Flags().isBattleEnded) << "the battle goes on";
  EXPECT_FALSE(Flags().isAdv);
  EXPECT_FALSE(Result());
  EXPECT_TRUE(Flags().CanBattle());

  // No revives left: the result panel, with the turn score only, and a new run from it.
  Player().CurrentReviveCount = Player().MaxReviveCount;
  // Cleared so that the total afterwards is the defeat's turn score alone.
  Player().TotalScore = 0;
  Player().SetHealth(0);
  ASSERT_TRUE(StepUntil([] { return Result() && Result()->resultBg->LocalScale().x == 1.0f; }, "the defeat's result"));
  EXPECT_FALSE(Offer());
  EXPECT_TRUE(Result()->Defeat->GetNode()->ActiveSelf());
  EXPECT_EQ(TextOf(Result()->BaseScore.Get()), "0");
  EXPECT_EQ(TextOf(Result()->TurnScore.Get()), "10");
  EXPECT_EQ(Player().TotalScore, 10) << "the defeat's turn score counts towards the submitted total";
  EXPECT_EQ(TextOf(Result()->RestartNext->GetComponentInChildren<Engine::Text>()), "重新开始");
  Shoot("ResultUI_Defeat");
  // Kept only to compare addresses: the new run brings another screen object, and the old one is
  // not read again.
  GameUI* old = Screen();
  ASSERT_TRUE(Press(Result()->RestartNext->GetNode()));
  ASSERT_TRUE(
      StepUntil([old] { return Screen() && Screen() != old && Screen()->Started().IsCompleted(); }, "the new run"));
  EXPECT_EQ(Player().LevelId, 1);
  EXPECT_EQ(Player().TotalScore, 0);
  EXPECT_EQ(Player().CurrentReviveCount, 0);
  EXPECT_EQ(Player().Health(), Player().HealthMax());
  EXPECT_FALSE(Result());
}

}  // namespace
