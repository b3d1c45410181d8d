// The sign-in panel and the compliance gate, booted for real and driven by pointer, through the
// stand-ins' own sign-in dialog. A test panel stands in for the game screen.
#include "Game/Start/LoginUI.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Game/Effects/ToastManager.h"
#include "Platform/PublisherSdkMgr.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "sdk/publisher/Platform.h"
#include "src/Game/BootFixture.h"

using namespace BootTest;
using Engine::LogLevel;
using Sdk::Publisher::Platform;

namespace {

// ResPath is the full asset path, while SetUp hands AddTemplate the same path without
// "Assets/Pellmont/"; change both together or the push finds no template. GameScreens() counts the
// stack entries of this type.
struct TestGameScreen : Engine::Component {
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/TestGameScreen.prefab";
};
// Its template has no canvas: the push fails.
struct BrokenGameScreen : Engine::Component {
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/BrokenGameScreen.prefab";
};
// Registered, but its template is in no catalogue.
struct MissingGameScreen : Engine::Component {
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/MissingGameScreen.prefab";
};

// No test is booted by SetUp. Each one boots itself, so that it can first choose the compliance
// code, the registered screen or the state of the data folder.
class LoginUITest : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    // The template names its components by string, so the registered name has to equal the "type"
    // in the JSON below.
    Engine::ComponentRegistry::Register<TestGameScreen>("TestGameScreen");
    AddTemplate("Res/Prefabs/TestGameScreen.prefab", R"({"version": 1, "root": {"name": "TestGameScreen",
        "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
        "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}, {"type": "TestGameScreen"}],
        "children": [{"name": "Cover", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                      "components": [{"type": "Image", "fields": {"color": "#204020"}}]}]}})");
    // Registered and given a template like the good screen, so that the absent canvas is what
    // makes its push fail.
    Engine::ComponentRegistry::Register<BrokenGameScreen>("BrokenGameScreen");
    AddTemplate(
        "Res/Prefabs/BrokenGameScreen.prefab",
        R"({"version": 1, "root": {"name": "BrokenGameScreen", "components": [{"type": "BrokenGameScreen"}]}})");
    // The registration is static and some tests replace or clear it, so it is set again before
    // each test.
    LoginUI::SetGameScreen<TestGameScreen>();
  }
  // Changes one field of the current behaviour and writes the whole back, which keeps the other
  // settings as they were.
  void SetComplianceCode(int code) {
    Sdk::PublisherBehaviour b = Platform::Behaviour();
    b.complianceCode = code;
    Platform::SetBehaviour(b);
  }
  // Presses the start button and answers the stand-in's sign-in dialog; once an account is
  // stored there is no dialog.
  void StartAndAnswer(bool confirm) {
    bool stored = signedIn_;
    // A failed ASSERT in here leaves only this helper; the calling test carries on with its next
    // line.
    ASSERT_TRUE(h.Click("StartGame"));
    EXPECT_FALSE(StartShown()) << "hidden while signing in";
    if (stored) {
      // One frame gives a dialog the chance to appear before its absence is checked.
      h.Step();
      EXPECT_FALSE(h.Find("SdkSignInDialog")) << "an account signed in before asks nothing";
      return;
    }
    ASSERT_TRUE(StepUntil([this] { return h.Find("SdkSignInDialog") != nullptr; }, "the sign-in dialog"));
    ASSERT_TRUE(h.Click(confirm ? "SignInConfirm" : "SignInCancel"));
    // Only a confirmed sign-in counts as stored, so after a cancel the next call expects the
    // dialog again.
    signedIn_ = confirm;
  }
  // Compares exact types, each match adding 1, so the sign-in panel in the same stack adds
  // nothing.
  int GameScreens() const {
    int n = 0;
    for (const auto& [order, entry] : Stack()->UIPanelDic) n += entry.type == typeid(TestGameScreen);
    return n;
  }
  // Steps long enough for any pending result (results come 50 ms after a request, files are read
  // on worker threads).
  void Settle() {
    // For checks that something did not happen, where there is no condition to wait for. Workers
    // are drained before each step so that the frame can take up what they finished, and the loop
    // repeats because a step may start new work.
    for (int i = 0; i < 30; ++i) {
      h.App().GetWorkers().WaitIdle();
      h.Step();
    }
  }

 private:
  // The test's own record of whether an account is held. Only StartAndAnswer updates it; a direct
  // click on StartGame does not.
  bool signedIn_ = false;
};

}  // namespace

TEST_F(LoginUITest, TheSignInPanelShowsItsArtAndItsStartButton) {
  BootToSignIn();
  Engine::Node* button = h.Require("StartGame");
  // The button has to reach further than 200 to the right of its centre, or this samples the
  // backdrop instead.
  Engine::Color face = h.PixelAt(TestSupport::Harness::CenterOf(button) + Engine::Vec2{200, 0});
  EXPECT_GT(face.r, 0.8f);
  EXPECT_LT(face.b, 0.3f) << "the amber button";
  Engine::Color corner = h.PixelAt({20, 20});
  EXPECT_LT(corner.r + corner.g + corner.b, 0.6f) << "the dark backdrop at the edge";
  // The label lies over the button; if it took the hit itself, a press on the text would not reach
  // StartGame.
  EXPECT_EQ(h.HitAt(TestSupport::Harness::CenterOf(h.Require("Label"))), button) << "the label lets presses through";
}

TEST_F(LoginUITest, TheComplianceResultDecidesWhetherTheGameScreenOpensAndTheButtonAlwaysComesBack) {
  struct Case {
    int code;
    int screens;
  };
  // Both cases share one boot: 500 signs in through the dialog, then 1002 runs with the account
  // already stored and sees no dialog.
  for (const Case& c : {Case{500, 1}, Case{1002, 0}}) {
    SCOPED_TRACE(c.code);
    SetComplianceCode(c.code);
    if (!SignInPanel()) BootToSignIn();
    StartAndAnswer(true);
    EXPECT_FALSE(StartShown()) << "still hidden while the check runs";
    ASSERT_TRUE(StepUntil([] { return StartShown(); }, "the button back"));
    // The button may be back before a pushed screen has loaded its template, so the count is taken
    // only once all is settled. That also makes the 0 for code 1002 mean something.
    Settle();
    EXPECT_EQ(GameScreens(), c.screens);
    EXPECT_EQ(Stack()->PanelAt(1), SignInPanel()) << "the sign-in panel stays at the bottom";
    if (c.screens) {
      EXPECT_EQ(Stack()->Count(), 2);
      // Places in the stack count from 1 and the canvas order follows them, so the game screen at
      // place 2 is drawn above the sign-in panel.
      EXPECT_EQ(Stack()->PanelAt(2)->GetComponent<Engine::Canvas>()->SortingOrder(), 2);
      // Left open, this screen would still be counted in the 1002 case, giving 1 where 0 is
      // expected.
      Stack()->PopAll<TestGameScreen>();  // back to the sign-in panel for the next case
      h.Step();
    }
  }
  EXPECT_TRUE(h.Log().Contains("登录成功，当前用户 ID："));
}

TEST_F(LoginUITest, WithNowhereToKeepTheAccountThePlayerStillGetsInAndIsToldOnce) {
  // The account's folder is a dangling link: no account can be stored.
  std::filesystem::create_symlink(h.DataDir() / "nowhere", h.DataDir() / "sdk");
  SetComplianceCode(500);
  BootToSignIn();
  std::vector<std::string> toasts;
  // Toasts are watched on every rendered frame, since a look at the end would miss one that has
  // come and gone.
  h.App().AddHook(Engine::FramePhase::Render, [&toasts] {
    for (const auto& toast : ToastManager::Instance()->activeToasts) {
      std::string text = toast.Get() ? toast.Get()->info->GetText() : "";
      // A toast stays up for many frames, so a text equal to the last one noted is skipped: A, A,
      // B is kept as A, B.
      if (toasts.empty() || toasts.back() != text) toasts.push_back(text);
    }
  });
  StartAndAnswer(true);
  ASSERT_TRUE(StepUntil([this] { return GameScreens() == 1; }, "the game screen"));
  Settle();
  EXPECT_EQ(toasts, std::vector<std::string>{PublisherSdkMgr::HeldInMemoryToast});
  // With the next check this pins the single warning to the account file, and the one after shows
  // that a failed store is no error.
  EXPECT_EQ(h.Log().CountLevel(LogLevel::Warning), 1);
  EXPECT_TRUE(h.Log().Contains((h.DataDir() / "sdk" / "publisher-account.json").string(), LogLevel::Warning));
  EXPECT_EQ(h.Log().CountLevel(LogLevel::Error), 0);

  // Back at the sign-in panel, the account of this run signs in again at once, and quietly.
  Stack()->PopAll<TestGameScreen>();
  h.Step();
  ASSERT_TRUE(StepUntil([] { return StartShown(); }, "the button back"));
  ASSERT_TRUE(h.Click("StartGame"));
  ASSERT_TRUE(StepUntil([this] { return GameScreens() == 1; }, "the game screen again"));
  // The account held in memory is enough here, although nothing could be written to disk.
  EXPECT_FALSE(h.Find("SdkSignInDialog"));
  Settle();
  EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(LoginUITest, ACancelledSignInShowsTheButtonAgainAndStartsNoCheck) {
  // This code would admit the player, so the absent game screen below is due to the cancel and not
  // to a refusal.
  SetComplianceCode(500);
  BootToSignIn();
  StartAndAnswer(false);
  ASSERT_TRUE(StepUntil([] { return StartShown(); }, "the button back"));
  Settle();
  EXPECT_TRUE(h.Log().Contains("用户取消登录"));
  EXPECT_FALSE(h.Log().Contains("compliance check started"));
  EXPECT_EQ(GameScreens(), 0);
}

TEST_F(LoginUITest, AFurtherAdmissionWhileTheGameScreenIsOpenOrOpeningPushesNoSecondOne) {
  BootToSignIn();
  // Calling the callback directly skips the dialog and the check, which gives the test control
  // over the frame an admission arrives in.
  const auto& admit = LoginUI::ComplianceCallback();
  // Two in one frame: the second comes while the first push waits for its template.
  admit(500, "");
  admit(500, "");
  ASSERT_TRUE(StepUntil([this] { return GameScreens() > 0; }, "the game screen"));
  // The wait above ends at the first screen; settling gives a wrongly started second push time to
  // land before the count.
  Settle();
  EXPECT_EQ(GameScreens(), 1);
  // And one while the screen is open.
  h.Log().Clear();
  // The log was just cleared, so the "already open" line below must come from this admission and
  // not from the pair before.
  admit(500, "");
  Settle();
  EXPECT_EQ(GameScreens(), 1);
  EXPECT_TRUE(h.Log().Contains("游戏界面已经打开"));
  EXPECT_TRUE(StartShown());
}

TEST_F(LoginUITest, AnAdmissionFromAnotherThreadIsHandledOnTheMainThread) {
  BootToSignIn();
  std::thread sdkThread([] { LoginUI::ComplianceCallback()(500, ""); });
  // No frame is stepped until the thread has ended, so the callback must return without waiting
  // for the main thread; otherwise the join would hang.
  sdkThread.join();
  ASSERT_TRUE(StepUntil([this] { return GameScreens() == 1; }, "the game screen"));
  EXPECT_TRUE(StartShown());
}

TEST_F(LoginUITest, WithoutAGameScreenToOpenAnAdmissionOnlyBringsTheButtonBack) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*registerScreen)();
    const char* log;
    LogLevel level;
  };
  const std::vector<Case> cases = {
      {"none registered", [] { LoginUI::ClearGameScreen(); }, "尚未接入游戏界面", LogLevel::Warning},
      {"its template is not in the catalogue", [] { LoginUI::SetGameScreen<MissingGameScreen>(); },
       "游戏界面模板不存在", LogLevel::Error},
      {"its push fails", [] { LoginUI::SetGameScreen<BrokenGameScreen>(); }, "进入游戏界面失败", LogLevel::Error},
  };
  SetComplianceCode(500);
  BootToSignIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.registerScreen();
    // Cleared for each case so that neither the expected line nor the error count includes an
    // earlier one.
    h.Log().Clear();
    StartAndAnswer(true);
    ASSERT_TRUE(StepUntil([] { return StartShown(); }, "the button back"));
    Settle();
    EXPECT_EQ(Stack()->Count(), 1);
    EXPECT_TRUE(h.Log().Contains(c.log, c.level));
    // In the other two cases the expected line is itself an error, so a count of 0 applies only to
    // the warning.
    if (c.level != LogLevel::Error) EXPECT_EQ(h.Log().CountLevel(LogLevel::Error), 0);
  }
}

TEST_F(LoginUITest, AGameScreenMissingFromTheCatalogueIsOneErrorHoweverOftenStartIsPressed) {
  SetComplianceCode(500);
  LoginUI::SetGameScreen<MissingGameScreen>();
  BootToSignIn();
  for (int press = 0; press < 3; ++press) {
    StartAndAnswer(true);
    ASSERT_TRUE(StepUntil([] { return StartShown(); }, "the button back"));
    Settle();
  }
  // The log is kept across the three presses, so an error on each press would give 3 here.
  EXPECT_EQ(h.Log().Count("游戏界面模板不存在", LogLevel::Error), 1);
  EXPECT_EQ(Stack()->Count(), 1);
}
