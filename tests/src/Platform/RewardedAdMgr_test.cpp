// The rewarded-video wrapper over the ad stand-in with a scripted video screen: roles, the reward
// and close ordering through the main-thread dispatcher, and the offer that finds no video.
#include "Platform/RewardedAdMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Base/MainThreadDispatcher.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "sdk/SdkTestEnv.h"
#include "sdk/ads/AdMediation.h"

using Role = RewardedAdMgr::AdvID;
using Sdk::AdBehaviour;
using Sdk::CallbackOrder;
using Sdk::Ads::AdMediation;

namespace {

const std::string kAppId = "b0123456789DEF";
const std::string kAppKey = "0123456789abcdef0123456789abcdef7";
const std::string kRelic = "r0123456789abc";
const std::string kCoin = "c0123456789abc";
const std::string kRevive = "v0123456789abc";

// Plays the part of the player in front of the stand-in's video screen.
struct ScriptedScreen : Sdk::Ads::IAdPresenter {
  std::vector<std::string> opened;
  std::function<void()> close;
  bool closable = false;
  void Open(const std::string& placementId, std::function<void()>, std::function<void()> onClose) override {
    opened.push_back(placementId);
    close = std::move(onClose);
    closable = false;
  }
  void SetCountdown(int) override {}
  void ShowCloseButton() override { closable = true; }
  void Close() override { closable = false; }
};

class RewardedAdMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdkTest::WriteText(folders.packaged / "sdk.json", R"({"ads": {"placements": {
        "RelicRefresh": ")" + kRelic + R"(", "CoinReward": ")" +
                                                          kCoin + R"(", "AdRevival": ")" + kRevive + R"("}}})");
    AdMediation::SetPresenter(screen);
    MainThreadDispatcher::Instance();
    Base::Events::OnAdVideoClosed::AddListener(
        Base::Action<Role, bool>::Keyed(this, 1, [this](Role role, bool rewarded) {
          closes.emplace_back(role, rewarded);
          onMain = onMain && std::this_thread::get_id() == mainThread;
        }));
  }
  void Start(AdBehaviour b = Quick()) {
    AdMediation::SetBehaviour(b);
    RewardedAdMgr::Init(kAppId, kAppKey);
    RewardedAdMgr::SetAutoLoadAdPlacementID();
  }
  static AdBehaviour Quick() {
    AdBehaviour b;
    b.loadDelayMs = 100;
    b.countdownMs = 200;
    return b;
  }
  void WaitReady() {
    ASSERT_TRUE(app.StepUntil(
        [] { return AdMediation::IsReady(kRelic) && AdMediation::IsReady(kCoin) && AdMediation::IsReady(kRevive); },
        120));
  }
  // Plays the video shown last to its end and closes it; then the SDK thread reports, and the
  // dispatcher hands the reports to the main thread in the next frame.
  void WatchAndClose() {
    ASSERT_TRUE(app.StepUntil([this] { return screen->closable; }, 120));
    screen->close();
    AdMediation::WaitForCallbacks();
    EXPECT_TRUE(closes.empty()) << "nothing reaches the game before the dispatcher runs";
    app.StepFrame();
  }
  using Closes = std::vector<std::pair<Role, bool>>;

  SdkTest::TempFolders folders;
  Engine::App app;
  std::shared_ptr<ScriptedScreen> screen = std::make_shared<ScriptedScreen>();
  Closes closes;
  std::thread::id mainThread = std::this_thread::get_id();
  bool onMain = true;
};

}  // namespace

TEST_F(RewardedAdMgrTest, TheSettingsGiveThePlacementsInRoleOrderAndStartUpSubscribesOnce) {
  Engine::LogCapture log;
  Start();
  RewardedAdMgr::SetAutoLoadAdPlacementID();
  EXPECT_EQ(RewardedAdMgr::jsonList(), (std::vector<std::string>{kRelic, kCoin, kRevive}));
  EXPECT_EQ(RewardedAdMgr::AdvDic().at(Role::CoinReward), kCoin);
  Sdk::Ads::AutoRewardedEvents& e = AdMediation::AutoRewarded();
  for (size_t count : {e.loaded.Count(), e.loadFailed.Count(), e.started.Count(), e.ended.Count(), e.playFailed.Count(),
                       e.clicked.Count(), e.rewarded.Count(), e.closed.Count()}) {
    EXPECT_EQ(count, 1u);
  }
  WaitReady();
  AdMediation::WaitForCallbacks();
  EXPECT_TRUE(log.Contains("ads: initialised")) << "the SDK's debug log is on";
  EXPECT_TRUE(log.Contains("激励视频加载成功：" + kRevive));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(kAppKey), std::string::npos) << line.text;
}

TEST_F(RewardedAdMgrTest, ACloseCountsTheRewardReportedBeforeItAndThenClearsTheOffer) {
  struct Case {
    const char* what;
    bool rewarded;
    CallbackOrder order;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"reward, then close", true, CallbackOrder::RewardThenClose, true},
      {"close without reward", false, CallbackOrder::RewardThenClose, false},
      {"close, then a late reward", true, CallbackOrder::CloseThenReward, false},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdBehaviour b = Quick();
    b.rewarded = c.rewarded;
    b.order = c.order;
    AdMediation::SetBehaviour(b);
    WaitReady();
    closes.clear();
    RewardedAdMgr::ShowAutoAd(Role::AdRevival);
    EXPECT_EQ(RewardedAdMgr::CurrAdvID, Role::AdRevival);
    EXPECT_FALSE(RewardedAdMgr::CurrReward);
    EXPECT_EQ(screen->opened.back(), kRevive);
    WatchAndClose();
    EXPECT_EQ(closes, (Closes{{Role::AdRevival, c.expected}}));
    if (c.order == CallbackOrder::RewardThenClose) {
      EXPECT_EQ(RewardedAdMgr::CurrAdvID, Role::None);
      EXPECT_FALSE(RewardedAdMgr::CurrReward);
    }
  }
  EXPECT_TRUE(onMain);
}

TEST_F(RewardedAdMgrTest, AnOfferWithoutAReadyVideoEndsAsClosedWithoutRewardAndTheNextOfferIsItsOwn) {
  Start();
  Engine::LogCapture log;
  RewardedAdMgr::ShowAutoAd(Role::CoinReward);  // the placements are still loading
  EXPECT_TRUE(screen->opened.empty());
  EXPECT_TRUE(closes.empty()) << "delivered through the dispatcher, not at once";
  app.StepFrame();
  EXPECT_EQ(closes, (Closes{{Role::CoinReward, false}}));
  EXPECT_EQ(RewardedAdMgr::CurrAdvID, Role::None);

  WaitReady();
  closes.clear();
  RewardedAdMgr::ShowAutoAd(Role::AdRevival);
  WatchAndClose();
  EXPECT_EQ(closes, (Closes{{Role::AdRevival, true}}));
  EXPECT_TRUE(onMain);
}

TEST_F(RewardedAdMgrTest, TheCloseOfAnUnavailableOfferLeavesANewerOfferAloneAndTheLastRequestNamesTheRole) {
  // No placement for the coin reward: its offers never find a video.
  SdkTest::WriteText(folders.user / "sdk.json", R"({"ads": {"placements": {"CoinReward": ""}}})");
  Start();
  ASSERT_TRUE(app.StepUntil([] { return AdMediation::IsReady(kRelic) && AdMediation::IsReady(kRevive); }, 120));

  RewardedAdMgr::ShowAutoAd(Role::CoinReward);    // its close is queued
  RewardedAdMgr::ShowAutoAd(Role::RelicRefresh);  // a newer offer in the same frame, with a video
  app.StepFrame();
  EXPECT_EQ(closes, (Closes{{Role::CoinReward, false}}));
  EXPECT_EQ(RewardedAdMgr::CurrAdvID, Role::RelicRefresh) << "the late close did not clear the newer offer";

  closes.clear();
  RewardedAdMgr::ShowAutoAd(Role::AdRevival);  // a video is already showing: the SDK refuses this one
  EXPECT_EQ(screen->opened, (std::vector<std::string>{kRelic}));
  AdMediation::WaitForCallbacks();
  app.StepFrame();
  EXPECT_EQ(closes, (Closes{{Role::AdRevival, false}})) << "the refused request ends at once, under its own role";
  closes.clear();
  WatchAndClose();
  EXPECT_TRUE(closes.empty()) << "the close of the video on screen does not end that offer a second time";
}

// A failure that arrives after a newer offer has asked for its video belongs to the older offer:
// the newer one plays on and ends with its own outcome.
TEST_F(RewardedAdMgrTest, ALateFailureOfAnEarlierOffersVideoLeavesTheCurrentOfferAlone) {
  Start();
  WaitReady();
  AdMediation::SetPresenter(nullptr);
  RewardedAdMgr::ShowAutoAd(Role::CoinReward);  // fails to play; the report is still on its way
  AdMediation::SetPresenter(screen);
  RewardedAdMgr::ShowAutoAd(Role::RelicRefresh);
  WatchAndClose();
  EXPECT_EQ(closes, (Closes{{Role::RelicRefresh, true}}));
}

TEST_F(RewardedAdMgrTest, AReadyVideoThatFailsToPlayEndsTheOfferOnceWithoutReward) {
  Start();
  WaitReady();
  // Nowhere to show the video: the stand-in reports that it failed to play.
  AdMediation::SetPresenter(nullptr);
  ASSERT_TRUE(AdMediation::IsReady(kCoin));
  RewardedAdMgr::ShowAutoAd(Role::CoinReward);
  AdMediation::WaitForCallbacks();
  EXPECT_TRUE(closes.empty()) << "delivered through the dispatcher, not at once";
  app.StepFrame();
  EXPECT_EQ(closes, (Closes{{Role::CoinReward, false}}));
  EXPECT_EQ(RewardedAdMgr::CurrAdvID, Role::None);
  EXPECT_FALSE(RewardedAdMgr::CurrReward);

  // Reports about a video that is not the offer's (an unknown or earlier video) end nothing.
  closes.clear();
  RewardedAdMgr::ShowAutoAd(Role::AdRevival);
  AdMediation::WaitForCallbacks();
  std::thread sdk([] {
    const Sdk::Ads::AdInfo info{kRevive, 7};
    RewardedAdMgr::onVideoFailed(info, {1, "decoder"});
    RewardedAdMgr::onAdVideoClosed(info);
    RewardedAdMgr::onVideoFailed(info, {1, "decoder"});
  });
  sdk.join();
  app.StepFrame();
  app.StepFrame();
  EXPECT_EQ(closes, (Closes{{Role::AdRevival, false}}));

  // The next offer is its own.
  AdMediation::SetPresenter(screen);
  WaitReady();
  closes.clear();
  RewardedAdMgr::ShowAutoAd(Role::RelicRefresh);
  WatchAndClose();
  EXPECT_EQ(closes, (Closes{{Role::RelicRefresh, true}}));
  EXPECT_TRUE(onMain);
}
