// The video overlay of the rewarded-video stand-in, clicked through as a player would.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/SdkTestEnv.h"
#include "sdk/ads/AdMediation.h"
#include "support/Harness.h"

using namespace Engine;
using namespace Sdk;
using namespace Sdk::Ads;
using TestSupport::Harness;
using TestSupport::HarnessOptions;

namespace {

const std::string kPlacement = "b0123456789abc";

TEST(AdOverlay, CoversTheGameCountsDownAndClosesWithTheRewardThenTheClose) {
  SdkTest::TempFolders folders;
  HarnessOptions options;
  options.packageDir = folders.packaged;
  options.dataDir = folders.user;
  Harness h(options);

  // The game: a red screen with a button in the middle.
  std::shared_ptr<Node> game = Node::Create("Game");
  game->AddComponent<Canvas>()->SetSortingOrder(5);
  game->AddComponent<GraphicRaycaster>();
  std::shared_ptr<Node> play = Node::Create("Play", game.get());
  play->StretchToParent();
  play->AddComponent<Image>()->SetColor(Color::RGBA8(200, 0, 0));
  int gameClicks = 0;
  play->AddComponent<Button>()->OnClick().AddListener([&] { ++gameClicks; });

  // The listeners take this lock to append and the final check takes it to read, so the list stays
  // consistent even when a callback runs on another thread.
  std::mutex mutex;
  std::vector<std::string> events;
  auto note = [&](const char* what) {
    std::lock_guard lock(mutex);
    events.push_back(what);
  };
  AdMediation::AutoRewarded().clicked.Subscribe([&](const AdInfo&) { note("clicked"); });
  AdMediation::AutoRewarded().rewarded.Subscribe([&](const AdInfo&) { note("rewarded"); });
  AdMediation::AutoRewarded().closed.Subscribe([&](const AdInfo&) { note("closed"); });

  // With no load delay the placement can be asserted ready straight after RegisterAutoLoad,
  // without stepping a frame. The 3000 ms countdown is what makes the label start at 3 seconds.
  AdBehaviour b;
  b.loadDelayMs = 0;
  b.countdownMs = 3000;
  AdMediation::SetBehaviour(b);
  ASSERT_TRUE(AdMediation::Init("a0123456789abc", "0123456789abcdef0123456789abcdef0"));
  AdMediation::RegisterAutoLoad({kPlacement});
  ASSERT_TRUE(AdMediation::IsReady(kPlacement));
  AdMediation::Show(kPlacement);

  Node* overlay = h.Require("SdkAdOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_GT(overlay->GetComponent<Canvas>()->SortingOrder(), 1000);
  Node* close = h.Require("AdClose");
  Node* seconds = h.Require("SdkAdOverlay/AdCountdown/Seconds");
  ASSERT_TRUE(close && seconds);
  EXPECT_FALSE(close->ActiveInHierarchy()) << "no close button while the video plays";
  h.Step();
  EXPECT_EQ(seconds->GetComponent<Text>()->GetText(), "3 秒后可关闭");
  // The game's red is 200 of 255, about 0.78, and the button is stretched over its parent, so a
  // red value under 0.2 near the corner shows that something dark lies on top.
  Color corner = h.PixelAt({20, 20});
  EXPECT_LT(corner.r, 0.2f) << "the overlay's backdrop is drawn over the game's red";
  EXPECT_TRUE(h.HitAt(Harness::CenterOf(play.get()))->IsChildOf(overlay)) << "presses go to the overlay";

  h.Click("AdVideo");
  h.StepUntil([&] { return close->ActiveInHierarchy(); }, 200, "the close button");
  // The end of the countdown does not end the ad: it still counts as showing until the close
  // button is pressed.
  EXPECT_TRUE(AdMediation::IsShowing());
  h.Click(close);
  h.Step();
  EXPECT_EQ(h.Find("SdkAdOverlay"), nullptr) << "the overlay is gone";
  EXPECT_FALSE(AdMediation::IsShowing());
  // The wait has to come before the lock is taken: a listener blocked on a mutex held here could
  // not finish, and the wait could hang with it.
  AdMediation::WaitForCallbacks();
  std::lock_guard lock(mutex);
  // Comparing whole vectors checks the order and also that no event arrived twice. The video was
  // pressed before the close button appeared, so the click comes first.
  EXPECT_EQ(events, (std::vector<std::string>{"clicked", "rewarded", "closed"}));
  EXPECT_EQ(gameClicks, 0);
}

}  // namespace
