// Start-up from the start scene to the sign-in panel, in order, on the built content.
#include "Game/Start/Startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Asset/Singleton.h"
#include "Base/MainThreadDispatcher.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/ToastManager.h"
#include "Platform/RewardedAdMgr.h"
#include "engine/core/Paths.h"
#include "engine/ui/Canvas.h"
#include "sdk/ads/AdMediation.h"
#include "src/Game/BootFixture.h"

using namespace BootTest;
using Engine::LogLevel;
using Veltrane::Asset::Loader;
using Veltrane::Asset::Singleton;

namespace {

// What of the start-up exists at one moment.
struct Made {
  bool catalogue, stack, dispatcher, toastHost, sound, publisher, ads, signIn;
  bool operator==(const Made&) const = default;
};

Made Now(TestSupport::Harness& h) {
  return {Singleton<Loader>::Instance()->BaseData != nullptr,
          BootFixture::Stack() != nullptr,
          h.Find("MainThreadDispatcher") != nullptr,
          h.Find("ToastManager") != nullptr,
          Singleton<AudioManager>::Instance()->soundObject.Get() != nullptr,
          Sdk::Publisher::Platform::IsInitialised(),
          Sdk::Ads::AdMediation::IsInitialised(),
          BootFixture::SignInPanel() != nullptr};
}

// Index of the first log line containing `text`, or -1.
int LineOf(const TestSupport::Harness& h, const std::string& text) {
  std::vector<Engine::LogLine> lines = const_cast<TestSupport::Harness&>(h).Log().Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text.find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

class StartupTest : public BootFixture {};

}  // namespace

TEST_F(StartupTest, TheStartSceneBootsInOrderToTheSignInPanelAtTheBottomOfTheStack) {
  Boot();
  // Frame by frame: nothing but the catalogue reads (the packaged copy, then the update copy) until
  // they complete; then the rest at once, and the sign-in panel when its template has loaded.
  std::vector<Made> seen;
  StepUntil(
      [&] {
        Made m = Now(h);
        if (seen.empty() || !(seen.back() == m)) seen.push_back(m);
        return m.signIn;
      },
      "the sign-in panel");
  const std::vector<Made> stages = {
      {false, false, false, false, false, false, false, false},
      {true, false, false, false, false, false, false, false},
      {true, true, true, true, true, true, true, false},
      {true, true, true, true, true, true, true, true},
  };
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), stages.front());
  EXPECT_EQ(seen.back(), stages.back());
  size_t stage = 0;
  for (size_t i = 0; i < seen.size(); ++i) {
    while (stage < stages.size() && !(stages[stage] == seen[i])) ++stage;
    EXPECT_LT(stage, stages.size()) << "state " << i << " is out of order or not a stage of the start-up";
  }

  // The SDKs in order: the platform, the ads, then the three placements in role order.
  std::vector<int> order = {LineOf(h, "publisher: initialised"), LineOf(h, "ads: initialised")};
  for (const std::string& id : RewardedAdMgr::jsonList()) order.push_back(LineOf(h, "placement " + id + " registered"));
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_GE(order[i], 0) << i;
    if (i > 0) EXPECT_LT(order[i - 1], order[i]) << i;
  }

  Veltrane::Main* main = Veltrane::Main::Instance();
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->GetNode()->IsPersistent());
  EXPECT_EQ(Stack()->UIPanelStackRoot->Parent(), main->GetNode());
  EXPECT_EQ(Stack()->Count(), 1);
  EXPECT_EQ(Stack()->PanelAt(1), SignInPanel());
  EXPECT_EQ(SignInPanel()->GetComponent<Engine::Canvas>()->SortingOrder(), 1);
  EXPECT_TRUE(StartShown());
  EXPECT_EQ(h.Log().CountLevel(LogLevel::Error), 0);
}

TEST_F(StartupTest, AnUnreadableUpdateCatalogueStillReachesTheSignInPanel) {
  ASSERT_TRUE(
      Engine::WriteFileAtomic(Engine::Paths::UserDir() / "bundles" / "config.bin", std::string("not a catalogue")));
  BootToSignIn();
  EXPECT_TRUE(StartShown());
  EXPECT_FALSE(Singleton<Loader>::Instance()->UpdateData);
}

namespace {

// A packaged folder without any content: no catalogue, no settings.
class StartupWithoutContentTest : public BootFixture {
 protected:
  StartupWithoutContentTest() : BootFixture(EmptyPackage()) {}
  static fs::path EmptyPackage() {
    fs::path dir = fs::temp_directory_path() / ("veltrane-empty-package-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
  }
  ~StartupWithoutContentTest() override {
    std::error_code ec;
    fs::remove_all(EmptyPackage(), ec);
  }
};

}  // namespace

TEST_F(StartupWithoutContentTest, WithoutACatalogueTheStartUpGoesOnAndOnlyTheSignInPanelIsMissing) {
  Boot();
  StepUntil([&] { return h.Log().Contains("面板入栈失败"); }, "the failed push");
  EXPECT_TRUE(h.Log().Contains(LoginUI::ResPath, LogLevel::Error));
  EXPECT_TRUE(Stack());
  EXPECT_EQ(Stack()->Count(), 0);
  EXPECT_FALSE(SignInPanel());
  EXPECT_TRUE(h.Find("MainThreadDispatcher") && h.Find("ToastManager"));
  h.Step(10);  // and nothing breaks afterwards
}
