/*
 * Drives the ad mediation from start-up through loading, showing and closing a video, with a
 * scripted presenter in place of the player and a recorder subscribed to its events. Requests are
 * made on the test's thread and events come back on the SDK's own thread, so a test waits for the
 * callbacks before it compares the recorded texts. Time moves only as the test steps the app's
 * frames. Initialisation succeeds once per process, so each test counts on starting in a process
 * where that has not happened yet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/SdkTestEnv.h"
#include "sdk/ads/AdMediation.h"

using namespace Sdk;
using namespace Sdk::Ads;
using Engine::App;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

// The form matters and not the value: a letter and thirteen hexadecimal digits for the identifier,
// thirty-three lower-case hexadecimal digits for the key.
const std::string kAppId = "a0123456789ABC";
const std::string kAppKey = "0123456789abcdef0123456789abcdef0";
const std::string kCoin = "b0123456789abc";
const std::string kRevive = "c0123456789abc";

// Records every event with the thread it arrived on.
struct Recorder {
  struct Entry {
    std::string text;
    std::thread::id thread;
  };
  // Guards the entries, which the SDK thread adds while the test's thread reads them.
  std::mutex mutex;
  std::vector<Entry> entries;

  void Add(std::string text) {
    std::lock_guard lock(mutex);
    entries.push_back({std::move(text), std::this_thread::get_id()});
  }
  std::vector<std::string> Texts() {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.text);
    return out;
  }
  // Returns the texts recorded since the last call and forgets them. Waiting first brings in the
  // events already emitted, so a test can compare the full list.
  std::vector<std::string> Take() {
    AdMediation::WaitForCallbacks();
    // Texts takes the same mutex, which is not recursive, so it has to be done before the lock
    // below.
    std::vector<std::string> out = Texts();
    std::lock_guard lock(mutex);
    entries.clear();
    return out;
  }

  // Most events are recorded by placement id, failures with their error code as well. Rewarded and
  // closed record the whole JSON, so that tests can also check the show id and the network.
  void SubscribeAll() {
    AutoRewardedEvents& e = AdMediation::AutoRewarded();
    e.loaded.Subscribe([this](const std::string& id) { Add("loaded " + id); });
    e.loadFailed.Subscribe([this](const std::string& id, const AdError& err) {
      Add("loadFailed " + id + " " + std::to_string(err.code));
    });
    e.started.Subscribe([this](const AdInfo& i) { Add("started " + i.placementId); });
    e.ended.Subscribe([this](const AdInfo& i) { Add("ended " + i.placementId); });
    e.playFailed.Subscribe([this](const AdInfo& i, const AdError& err) {
      Add("playFailed " + i.placementId + " " + std::to_string(err.code));
    });
    e.clicked.Subscribe([this](const AdInfo& i) { Add("clicked " + i.placementId); });
    e.rewarded.Subscribe([this](const AdInfo& i) { Add("rewarded " + i.ToJson()); });
    e.closed.Subscribe([this](const AdInfo& i) { Add("closed " + i.ToJson()); });
  }
};

// A presenter the test drives: it records what it is asked to show and presses for the player.
struct ScriptedOverlay : IAdPresenter {
  std::vector<std::string> calls;
  // Close leaves both of these set, so a test can press a button of a video that has already gone.
  std::function<void()> click, close;
  bool open = false;

  void Open(const std::string& placementId, std::function<void()> onClick, std::function<void()> onClose) override {
    calls.push_back("open " + placementId);
    click = std::move(onClick);
    close = std::move(onClose);
    open = true;
  }
  void SetCountdown(int secondsLeft) override { calls.push_back("countdown " + std::to_string(secondsLeft)); }
  void ShowCloseButton() override { calls.push_back("close button"); }
  void Close() override {
    calls.push_back("close");
    open = false;
  }
};

class AdMediationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    overlay = std::make_shared<ScriptedOverlay>();
    // The presenter and the subscriptions are in place before a test calls Init, so the first load
    // events are recorded too.
    AdMediation::SetPresenter(overlay);
    recorder.SubscribeAll();
  }
  // Init with a behaviour of the test's own and both placements registered.
  void Start(AdBehaviour b) {
    AdMediation::SetBehaviour(b);
    ASSERT_TRUE(AdMediation::Init(kAppId, kAppKey));
    // With a load delay of 0 both placements are ready as soon as this returns.
    AdMediation::RegisterAutoLoad({kCoin, kRevive});
  }
  AdBehaviour Quick() {
    AdBehaviour b;
    b.loadDelayMs = 0;
    // Not a whole number of seconds, so the countdown shows the time left rounded up: 3, 2, 1.
    b.countdownMs = 2500;
    return b;
  }
  // Steps until the countdown has run out.
  void PlayToEnd() {
    // The close button is the last thing the presenter is asked for when the countdown ends; the
    // frame limit turns a stuck countdown into a failure.
    ASSERT_TRUE(app.StepUntil([&] { return !overlay->calls.empty() && overlay->calls.back() == "close button"; }, 400));
  }

  // Members are built in this order and destroyed in reverse, so the app starts after the paths
  // point at the test's folders and is gone before they are reset.
  SdkTest::TempFolders folders;
  App app;
  std::shared_ptr<ScriptedOverlay> overlay;
  Recorder recorder;
};

TEST_F(AdMediationTest, InitAcceptsAnyValueOfTheRightFormAndNeverLogsTheKey) {
  struct Case {
    std::string appId, appKey;
    bool ok;
    const char* field;
  };
  // Init succeeds once per process, so the refusals come first.
  const std::vector<Case> cases = {
      {"", kAppKey, false, "identifier"},
      {"00123456789abc", kAppKey, false, "identifier"},  // starts with a digit
      {"a0123456789abg", kAppKey, false, "identifier"},  // not hexadecimal
      {"a0123456789ab", kAppKey, false, "identifier"},   // too short
      {kAppId, "", false, "key"},
      {kAppId, "0123456789ABCDEF0123456789abcdef0", false, "key"},  // upper case
      {kAppId, "0123456789abcdef0123456789abcdef", false, "key"},   // 32 digits
      {"Zfedcba9876543", "ffffffffffffffffffffffffffffffff0", true, nullptr},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(AdMediation::Init(c.appId, c.appKey), c.ok) << c.appId << " " << c.appKey;
    // Equal to the case's own result only because the one success is last in the table.
    EXPECT_EQ(AdMediation::IsInitialised(), c.ok);
    // The error has to name which of the two credentials was refused.
    if (!c.ok) EXPECT_TRUE(log.Contains(c.field, LogLevel::Error));
    for (const auto& line : log.Lines()) {
      // An empty key is passed over, because an empty string is found in every line.
      if (!c.appKey.empty()) EXPECT_EQ(line.text.find(c.appKey), std::string::npos) << line.text;
    }
  }
}

TEST_F(AdMediationTest, MalformedCredentialsLeaveItUninitialisedAndEveryPlacementFailsToLoad) {
  LogCapture log;
  EXPECT_FALSE(AdMediation::Init(kAppId, "secret-key-of-the-wrong-form"));
  EXPECT_FALSE(AdMediation::IsInitialised());
  // With the debug log on, the check below for the key's text covers the extra lines as well.
  AdMediation::SetDebugLog(true);
  AdMediation::RegisterAutoLoad({kCoin});
  AdMediation::Show(kCoin);
  EXPECT_FALSE(AdMediation::IsReady(kCoin));
  // Registering and showing each report 1001, and the presenter is never opened.
  EXPECT_EQ(recorder.Take(),
            (std::vector<std::string>{"loadFailed " + kCoin + " 1001", "playFailed " + kCoin + " 1001"}));
  EXPECT_FALSE(log.Contains("secret-key"));
  EXPECT_TRUE(overlay->calls.empty());
}

TEST_F(AdMediationTest, WithoutSettingsPlacementsLoadAfterTheDefaultDelay) {
  ASSERT_TRUE(AdMediation::Init(kAppId, kAppKey));
  EXPECT_EQ(AdMediation::Behaviour(), AdBehaviour{});
  // The malformed id is refused with 1002 without spoiling the valid one beside it, and its
  // failure arrives before the other has loaded.
  AdMediation::RegisterAutoLoad({kCoin, "not-a-placement"});
  EXPECT_FALSE(AdMediation::IsReady(kCoin));
  ASSERT_TRUE(app.StepUntil([] { return AdMediation::IsReady(kCoin); }, 120));
  EXPECT_FALSE(AdMediation::IsReady(kRevive)) << "not registered";
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"loadFailed not-a-placement 1002", "loaded " + kCoin}));
}

TEST_F(AdMediationTest, TheSettingsFileChoosesNoFillAndLoadsKeepFailing) {
  // The file has to be there before Init, and no behaviour is set in code, so what follows comes
  // from the file.
  SdkTest::WriteText(folders.packaged / "sdk.json",
                     R"({"ads": {"fill": false, "loadDelayMs": 0, "retryDelayMs": 1000}})");
  ASSERT_TRUE(AdMediation::Init(kAppId, kAppKey));
  AdMediation::RegisterAutoLoad({kCoin});
  EXPECT_FALSE(AdMediation::IsReady(kCoin));
  // Enough frames to pass the 1000 ms retry delay once but not twice: one failure from the first
  // load and one from the retry.
  app.StepFrames(65);  // one retry
  EXPECT_FALSE(AdMediation::IsReady(kCoin));
  EXPECT_EQ(recorder.Take(),
            (std::vector<std::string>{"loadFailed " + kCoin + " 1003", "loadFailed " + kCoin + " 1003"}));

  AdBehaviour fill = AdMediation::Behaviour();
  fill.fill = true;
  AdMediation::SetBehaviour(fill);
  EXPECT_TRUE(AdMediation::IsReady(kCoin)) << "a new behaviour starts the loads again";
  // Long enough for two more retries of the old loop, so a single "loaded" shows that it has
  // ended.
  app.StepFrames(130);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"loaded " + kCoin})) << "the old retry loop has stopped";
}

TEST_F(AdMediationTest, AShownVideoCountsDownThenRewardsAndClosesOnTheSdkThread) {
  Start(Quick());
  ASSERT_TRUE(AdMediation::IsReady(kCoin));
  // Drops the "loaded" events of both placements, so the list below starts with the show.
  recorder.Take();

  AdMediation::Show(kCoin);
  EXPECT_TRUE(AdMediation::IsShowing());
  // Showing uses up the loaded video; the next one is loaded only after the close.
  EXPECT_FALSE(AdMediation::IsReady(kCoin));
  // Had this press counted, the countdown would not reach the calls expected below.
  overlay->close();  // before the countdown has run out: ignored
  overlay->click();
  PlayToEnd();
  EXPECT_EQ(overlay->calls,
            (std::vector<std::string>{"open " + kCoin, "countdown 3", "countdown 2", "countdown 1", "close button"}));
  EXPECT_TRUE(overlay->open);

  overlay->close();
  EXPECT_FALSE(overlay->open);
  EXPECT_FALSE(AdMediation::IsShowing());
  const std::string info = R"({"placementId":")" + kCoin + R"(","showId":1,"network":"local"})";
  // Waits before taking the lock, since the callbacks need the same mutex to record their events.
  AdMediation::WaitForCallbacks();
  {
    // The inner block releases the mutex before Take locks it again.
    std::lock_guard lock(recorder.mutex);
    for (auto& e : recorder.entries) EXPECT_NE(e.thread, std::this_thread::get_id()) << e.text;
  }
  // "ended" belongs to the end of the countdown; the reward, the close and the next load follow
  // the press on close.
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"started " + kCoin, "clicked " + kCoin, "ended " + kCoin,
                                                       "rewarded " + info, "closed " + info, "loaded " + kCoin}));
  EXPECT_TRUE(AdMediation::IsReady(kCoin)) << "the next video is loaded";
  overlay->close();  // a stale press after the close does nothing
  EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(AdMediationTest, TheSettingsChooseTheCallbackOrderAndWhetherTheVideoRewards) {
  struct Case {
    CallbackOrder order;
    bool rewarded;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {CallbackOrder::CloseThenReward, true, {"closed", "rewarded"}},
      {CallbackOrder::RewardThenClose, false, {"closed"}},
      {CallbackOrder::CloseThenReward, false, {"closed"}},
  };
  AdBehaviour b = Quick();
  // With no countdown the video can be closed straight after Show, without stepping a frame.
  b.countdownMs = 0;
  b.callbackDelayMs = 5;
  Start(b);
  for (const Case& c : cases) {
    b.order = c.order;
    b.rewarded = c.rewarded;
    AdMediation::SetBehaviour(b);
    // Throws away the load events and those of the case before, so that only this show is looked
    // at.
    recorder.Take();
    AdMediation::Show(kRevive);
    overlay->close();
    std::vector<std::string> got;
    for (const std::string& t : recorder.Take()) {
      // Keeps the two events whose order is tested and cuts each to its first word, dropping the
      // JSON.
      if (t.rfind("rewarded", 0) == 0 || t.rfind("closed", 0) == 0) got.push_back(t.substr(0, t.find(' ')));
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(AdMediationTest, ShowingWithoutAReadyVideoReportsAPlayFailureAndShowsNothing) {
  AdBehaviour b = Quick();
  b.loadDelayMs = 1000;
  Start(b);
  // A placement still loading and one never registered give the same code, 1004.
  AdMediation::Show(kCoin);             // still loading
  AdMediation::Show("d0123456789abc");  // never registered
  EXPECT_TRUE(overlay->calls.empty());
  EXPECT_FALSE(AdMediation::IsShowing());
  EXPECT_EQ(recorder.Take(),
            (std::vector<std::string>{"playFailed " + kCoin + " 1004", "playFailed d0123456789abc 1004"}));

  ASSERT_TRUE(app.StepUntil([] { return AdMediation::IsReady(kCoin) && AdMediation::IsReady(kRevive); }, 120));
  AdMediation::Show(kCoin);
  AdMediation::Show(kRevive);  // one video at a time
  // The refused show, reported as 1005, does not use up the second placement's video.
  EXPECT_TRUE(AdMediation::IsReady(kRevive));
  std::vector<std::string> events = recorder.Take();
  EXPECT_EQ(events.back(), "playFailed " + kRevive + " 1005");
}

TEST_F(AdMediationTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  AdMediation::AutoRewarded().closed.Subscribe([](const AdInfo&) { throw std::runtime_error("handler broke"); });
  AdBehaviour b = Quick();
  b.countdownMs = 0;
  Start(b);
  LogCapture log;
  AdMediation::Show(kCoin);
  overlay->close();
  std::vector<std::string> events = recorder.Take();
  EXPECT_TRUE(log.Contains("handler broke", LogLevel::Error));
  // A starts-with test, because the recorded text goes on with the JSON after the word.
  EXPECT_NE(std::find_if(events.begin(), events.end(), [](const std::string& t) { return t.rfind("closed", 0) == 0; }),
            events.end());
}

// On the manual clock (a headless app) the SDK thread runs nothing beside a frame: the events emitted
// by a frame's input reach the subscribers, still on the SDK thread, in that frame's main-thread work,
// however soon the thread could have run them; so a seeded headless run plays the same on a busy
// machine. WaitForCallbacks still delivers everything emitted so far.
TEST(AdMediationOnTheManualClock, EventsArriveInTheMainThreadWorkAfterTheirEmission) {
  SdkTest::TempFolders folders;
  Engine::AppOptions options;
  options.headless = true;
  App app(options);
  auto overlay = std::make_shared<ScriptedOverlay>();
  AdMediation::SetPresenter(overlay);
  Recorder recorder;
  recorder.SubscribeAll();
  // Atomic because the closed handler uses both on the SDK thread while the test's thread uses
  // them too; -1 means not closed yet.
  std::atomic<int64_t> frame = 0, closedIn = -1;
  AdMediation::AutoRewarded().closed.Subscribe([&](const AdInfo&) { closedIn = frame.load(); });
  AdBehaviour b;
  b.loadDelayMs = 0;
  b.countdownMs = 1000;
  AdMediation::SetBehaviour(b);
  ASSERT_TRUE(AdMediation::Init(kAppId, kAppKey));
  AdMediation::RegisterAutoLoad({kCoin});
  ASSERT_TRUE(app.StepUntil([] { return AdMediation::IsReady(kCoin); }, 10));
  AdMediation::Show(kCoin);
  ASSERT_TRUE(app.StepUntil([&] { return !overlay->calls.empty() && overlay->calls.back() == "close button"; }, 120));
  // Empties the recorder, so that any text found during the input phase comes from the press.
  recorder.Take();

  int64_t pressedIn = -1;
  bool arrivedDuringInput = false;
  app.AddHook(Engine::FramePhase::Input, [&] {
    // Updated on every input phase, ahead of the early return, so the closed handler sees the
    // number of the current frame.
    frame = Engine::Time::FrameCount();
    // The hook presses close only the first time it runs.
    if (pressedIn >= 0) return;
    pressedIn = frame;
    overlay->close();
    // Time enough for a thread running beside the frame to deliver.
    for (int i = 0; i < 100 && closedIn < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Nothing may have arrived after waiting up to 200 ms inside the input phase.
    arrivedDuringInput = closedIn >= 0 || !recorder.Texts().empty();
  });
  app.StepFrame();
  EXPECT_FALSE(arrivedDuringInput);
  // The same frame number means that the event came later in the very frame of the press, not in
  // the next one.
  EXPECT_EQ(closedIn, pressedIn);
  {
    std::lock_guard lock(recorder.mutex);
    for (auto& e : recorder.entries) EXPECT_NE(e.thread, std::this_thread::get_id()) << e.text;
  }
  const std::string info = R"({"placementId":")" + kCoin + R"(","showId":1,"network":"local"})";
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"rewarded " + info, "closed " + info, "loaded " + kCoin}));

  ASSERT_TRUE(AdMediation::IsReady(kCoin));
  AdMediation::Show(kCoin);
  // No frame is stepped after this Show: the wait inside Take is enough to deliver the event.
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"started " + kCoin}));
}

}  // namespace
