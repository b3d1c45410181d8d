// Icon toasts on a test game-screen canvas, over the built template and icons.
#include "Game/Effects/ToastMgr.h"

#include <gtest/gtest.h>

#include "Asset/CRC.h"
#include "Game/Effects/Toast.h"
#include "src/Game/FeedbackFixture.h"

namespace {

using namespace FeedbackTest;

// Local to the hero, whose scale of 2 turns it into 287 canvas units above the hero's origin.
const Engine::Vec3 kHeroStart{0, 143.5f, 0};

class ToastMgrTest : public GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    hero = Engine::Node::Create("OnePlayer", screen.get());
    hero->SetAnchoredPosition({-200, -600, 0});
    // A scale other than 1 makes a start point that skips the target's transform miss the expected
    // position.
    hero->SetLocalScale({2, 2, 1});
    h.Step();
  }
  // Loads the template and the icons first, so a toast is placed in the frame it is due.
  void Warm() {
    Preload(ToastMgr::ToastPath);
    for (const char* icon :
         {ToastMgr::CoinIconPath, ToastMgr::ShieldIconPath, ToastMgr::HealthIconPath, ToastMgr::AttackIconPath}) {
      // A failed assertion leaves Warm() but not the test that called it, so the test body still
      // runs on.
      ASSERT_TRUE(Await(loader().LoadAsset_Async<Engine::Sprite>(icon, hero.get()))) << icon;
    }
  }
  ToastMgr& mgr() { return *Singleton<ToastMgr>::Instance(); }

  std::vector<Toast*> Shown() const { return OnScreen<Toast>(); }
  // Steps until every request has been placed, noting when each toast first appeared.
  struct Seen {
    // Becomes empty once the toast is destroyed, which is why the time and text are copied beside
    // it.
    Engine::Ref<Toast> toast;
    double at;
    std::string text;
  };
  // The count is a total that includes the entries passed in, so a test can hand back an earlier
  // result and wait for the next toast.
  std::vector<Seen> Watch(size_t count, int maxFrames = 300, std::vector<Seen> seen = {}) {
    auto note = [&] {
      for (Toast* t : Shown()) {
        bool known = false;
        for (const Seen& s : seen) known = known || s.toast.Get() == t;
        if (!known) seen.push_back({Engine::Ref<Toast>(t), Now(), t->valueText->GetText()});
      }
      return seen.size() >= count;
    };
    // Looks once before stepping, so a toast placed in the current frame is noted with the current
    // time. The test that compares a time for exact equality depends on this.
    if (!note()) h.StepUntil(note, maxFrames, "the toasts are placed");
    return seen;
  }

  std::shared_ptr<Engine::Node> hero;
};

TEST(ToastValue, ShowsAPlusForGainsAndTheGamesShortForm) {
  // Zero gets no sign, and the short form applies to gains alone: 12000 becomes +12K while -12000
  // is written out. The last value does not fit in 32 bits.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"}, {5, "+5"}, {1, "+1"}, {-3, "-3"}, {12000, "+12K"}, {-12000, "-12000"}, {5000000000, "+5B"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(Toast::FormatValue(value), text) << value;
}

TEST_F(ToastMgrTest, ABurstOnOneTargetShowsOneAfterAnotherAtLeast300msApart) {
  Warm();
  const Engine::Vec3 start = hero->LocalToWorld().Apply(Engine::Vec2(kHeroStart.x, kHeroStart.y));
  Engine::Task<void> a = mgr().ShowCoinToast(hero.get(), kHeroStart, 5);
  Engine::Task<void> b = mgr().ShowCoinToast(hero.get(), kHeroStart, -3);
  Engine::Task<void> c = mgr().ShowCoinToast(hero.get(), kHeroStart, 0);
  // A task finishes when its request is queued, so awaiting it does not wait for the toast.
  EXPECT_TRUE(a.IsCompleted() && b.IsCompleted() && c.IsCompleted()) << "queued, not shown";
  EXPECT_TRUE(mgr().targetProcessingStates[hero.get()]);

  std::vector<Seen> seen = Watch(3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, "+5");
  EXPECT_EQ(seen[1].text, "-3");
  EXPECT_EQ(seen[2].text, "0");
  for (size_t i = 1; i < seen.size(); ++i) {
    double gap = seen[i].at - seen[i - 1].at;
    EXPECT_GE(gap, 0.3 - 1e-6);
    // The wait ends on a frame boundary, so a gap may exceed 0.3 s by up to one frame but may not
    // fall short of it.
    EXPECT_LT(gap, 0.3 + 1.01 / 60);
  }
  // Each one rises on its own from the same start point; the first is gone after 1 s.
  Toast* first = seen[0].toast.Get();
  // The third toast comes about 0.6 s after the first, which lives for 1 s, so the first can still
  // be read here.
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->startPosition.x, start.x, 1e-3);
  EXPECT_NEAR(first->startPosition.y, start.y, 1e-3);
  EXPECT_EQ(seen[2].toast->startPosition, first->startPosition);
  EXPECT_EQ(first->GetNode()->Parent(), screen.get());

  // The last toast outlives the 0.3 s wait that follows it, so the loop has ended and removed its
  // entries by then.
  h.StepUntil([&] { return !seen[2].toast; }, 120, "the last toast is gone");
  EXPECT_TRUE(mgr().targetToastQueues.empty()) << "an idle target keeps no entries";
  EXPECT_TRUE(mgr().targetProcessingStates.empty());
}

TEST_F(ToastMgrTest, AToastRisesAHundredUnitsFadesInItsSecondHalfAndStaysPut) {
  Warm();
  mgr().ShowHealthToast(hero.get(), kHeroStart, 7).Forget();
  std::vector<Seen> seen = Watch(1);
  ASSERT_EQ(seen.size(), 1u);
  Toast* toast = seen[0].toast.Get();
  const double shown = seen[0].at;
  // A copy, so the later checks measure from the place where the toast appeared.
  const Engine::Vec3 from = toast->startPosition;
  EXPECT_EQ(toast->iconImage->GetSprite(), loader().LoadAsset<Engine::Sprite>(ToastMgr::HealthIconPath, hero.get()));
  // The hero moving does not carry the toast along.
  hero->SetAnchoredPosition({300, 300, 0});

  h.StepUntil([&] { return Now() - shown >= 0.5; });
  float y = toast->GetNode()->Position().y - from.y;
  // 1 - (1 - 0.5)² = 0.75 of the 100 units. One frame later it is about 76.6, which the tolerance
  // of 3 allows for.
  EXPECT_NEAR(y, 75.0f, 3.0f) << "quadratic ease-out: three quarters of the way at half time";
  EXPECT_NEAR(toast->GetNode()->Position().x, from.x, 1e-3);
  EXPECT_FLOAT_EQ(toast->GetAlpha(), 1.0f);
  h.StepUntil([&] { return Now() - shown >= 0.75; });
  // Halfway through the fade from 0.5 s to 1 s; the wide bounds check that it is under way, not
  // its exact curve.
  EXPECT_LT(toast->GetAlpha(), 0.9f);
  EXPECT_GT(toast->GetAlpha(), 0.1f);
  EXPECT_FLOAT_EQ(toast->valueText->GetAlpha(), toast->iconImage->GetAlpha());

  // The raw pointer must not be used once the toast is destroyed, so the wait watches a reference.
  Engine::Ref<Toast> ref(toast);
  h.StepUntil([&] { return !ref; }, 60, "the toast is gone");
  EXPECT_NEAR(Now() - shown, 1.0, 1.01 / 60);
}

TEST_F(ToastMgrTest, ARequestDuringTheWaitJoinsTheLoopAndALaterOneStartsANewLoop) {
  Warm();
  mgr().ShowAttackToast(hero.get(), kHeroStart, 1).Forget();
  std::vector<Seen> seen = Watch(1);
  // Five frames are about 0.08 s, well within the first toast's 0.3 s wait.
  h.Step(5);
  mgr().ShowAttackToast(hero.get(), kHeroStart, 2).Forget();
  EXPECT_EQ(Shown().size(), 1u);
  seen = Watch(2, 300, seen);
  ASSERT_EQ(seen.size(), 2u);
  // The gap runs from the first toast and not from the second request, which would give about 0.38
  // s.
  EXPECT_NEAR(seen[1].at - seen[0].at, 0.3, 1.01 / 60) << "the second waits out the first's 300 ms";

  // The target's entry disappears when its loop ends, so the next request has to start a new one.
  h.StepUntil([&] { return mgr().targetProcessingStates.empty(); }, 60, "the loop ends");
  const double asked = Now();
  mgr().ShowAttackToast(hero.get(), kHeroStart, 3).Forget();
  seen = Watch(3, 300, seen);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].at, asked) << "a new loop shows it at once";
}

TEST_F(ToastMgrTest, QueuesOfDifferentTargetsRunIndependently) {
  Warm();
  std::shared_ptr<Engine::Node> slot = Engine::Node::Create("UnitSlot", screen.get());
  mgr().ShowCoinToast(hero.get(), kHeroStart, 1).Forget();
  mgr().ShowCoinToast(hero.get(), kHeroStart, 2).Forget();
  mgr().ShowAttackToast(slot.get(), {0, 0.5f, 0}, 9).Forget();
  std::vector<Seen> seen = Watch(2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].at, seen[1].at);
  // The slot's single toast is already shown, but its entry stays until the 0.3 s wait after it is
  // over.
  EXPECT_EQ(mgr().targetToastQueues.size(), 2u);
}

TEST_F(ToastMgrTest, ADestroyedTargetsQueueIsDroppedAndItsShownToastsFinish) {
  Warm();
  for (int v = 1; v <= 4; ++v) mgr().ShowCoinToast(hero.get(), kHeroStart, v).Forget();
  std::vector<Seen> seen = Watch(1);
  ASSERT_EQ(seen.size(), 1u);
  // The toast is on the canvas, no longer under the hero: it survives the hero.
  hero->Destroy();
  // One second covers the rest of the first toast's life and the 0.3, 0.6 and 0.9 s marks at which
  // the queued ones would have come.
  h.Step(60);
  EXPECT_EQ(Shown().size(), 0u) << "the first toast finished; the queued ones were never shown";
  EXPECT_TRUE(mgr().targetToastQueues.empty());
  EXPECT_TRUE(mgr().targetProcessingStates.empty());
  EXPECT_FALSE(h.Log().Contains("Toast 被取消"));
  EXPECT_EQ(h.Log().CountLevel(Engine::LogLevel::Warning), 0);

  // The next target starts with an empty queue of its own and a loop of its own.
  std::shared_ptr<Engine::Node> slot = Engine::Node::Create("UnitSlot", screen.get());
  mgr().ShowAttackToast(slot.get(), {0, 0.5f, 0}, 9).Forget();
  std::vector<Seen> next = Watch(1);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].text, "+9");
  h.Step(60);
  // The list passed in already meets the count, so no frame is stepped; any other toast on the
  // screen would raise the size to 2.
  EXPECT_EQ(Watch(1, 1, next).size(), 1u) << "none of the dropped requests shows";
  EXPECT_TRUE(mgr().targetToastQueues.empty());
}

TEST_F(ToastMgrTest, WithoutTheGameScreenTheCloneIsDestroyedSilently) {
  Warm();
  // Removes the lookup but not the screen node, whose children are still counted below.
  GameScreenCanvas::SetLookup(nullptr);
  mgr().ShowShieldToast(hero.get(), kHeroStart, 4).Forget();
  h.Step(2);
  // Checks that no clone is left behind under the target.
  EXPECT_EQ(hero->ChildCount(), 0u);
  EXPECT_EQ(screen->ChildCount(), 1u) << "only the hero";
  EXPECT_EQ(h.Log().CountLevel(Engine::LogLevel::Warning), 0);
}

TEST_F(ToastMgrTest, TheCanvasGoingAwayCancelsTheToastQuietly) {
  Warm();
  mgr().ShowShieldToast(hero.get(), kHeroStart, 4).Forget();
  ASSERT_EQ(Watch(1).size(), 1u);
  screen->Destroy();
  h.Step(2);  // destroyed at the end of the first frame; the rise and the wait to fade end in the next
  EXPECT_TRUE(h.Log().Contains("Toast 被取消")) << "at once, not when the fade would have begun";
  // Passes both the 0.5 s mark where the fade would have begun and the 0.3 s queue wait, so a late
  // warning or a leftover queue would show.
  h.Step(40);
  EXPECT_EQ(h.Log().CountLevel(Engine::LogLevel::Warning), 0);
  EXPECT_TRUE(mgr().targetToastQueues.empty());
}

TEST_F(ToastMgrTest, AMissingIconStillShowsTheToastWithTheTemplatesPicture) {
  // Warm() would load the shield icon before its record is erased, so the template is loaded
  // alone.
  Preload(ToastMgr::ToastPath);
  loader().BaseData->AssetArray->erase(Veltrane::Asset::CRC::PathKey(ToastMgr::ShieldIconPath));
  mgr().ShowShieldToast(hero.get(), kHeroStart, 4).Forget();
  std::vector<Seen> seen = Watch(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].toast->iconImage->GetSprite());
  EXPECT_EQ(seen[0].text, "+4");
}

TEST_F(ToastMgrTest, AMissingTemplateDropsEachRequestAtOnce) {
  loader().BaseData->AssetArray->erase(Veltrane::Asset::CRC::PathKey(ToastMgr::ToastPath));
  // Passing a null sprite involves no icon path, so the template is the one asset that can be
  // missing here.
  for (int v = 1; v <= 3; ++v) mgr().ShowToastWithSprite(hero.get(), kHeroStart, nullptr, v);
  EXPECT_TRUE(mgr().targetProcessingStates.empty()) << "the loop went through the queue without waiting";
  EXPECT_TRUE(mgr().targetToastQueues.empty());
  h.Step(2);
  EXPECT_TRUE(Shown().empty());
  // One error for each request shows that all three were tried and none was skipped after the
  // first failure.
  EXPECT_EQ(h.Log().Count("未找到资源： path Assets/Pellmont/Res/Prefabs/Toast.prefab", Engine::LogLevel::Error), 3);
}

TEST_F(ToastMgrTest, AnAwaitingCallerGoesOnOnceTheIconIsLoadedBeforeTheToastIsShown) {
  // The icon is loaded, the template is not: the request is queued while the clone still loads.
  ASSERT_TRUE(Await(loader().LoadAsset_Async<Engine::Sprite>(ToastMgr::CoinIconPath, hero.get())));
  Engine::Task<void> reward = mgr().ShowCoinToast(hero.get(), {0, 40, 0}, 10);
  EXPECT_TRUE(reward.IsCompleted());
  EXPECT_TRUE(Shown().empty());
  // The template still has to be read from its file, hence the far larger frame limit.
  std::vector<Seen> seen = Watch(1, 3000);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "+10");
}

}  // namespace
