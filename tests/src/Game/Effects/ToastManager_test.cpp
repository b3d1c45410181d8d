// Text toasts on the headless harness over the built template, with the recording audio back end.
#include "Game/Effects/ToastManager.h"

#include <gtest/gtest.h>

#include "Asset/CRC.h"
#include "Game/Effects/AudioManager.h"
#include "engine/ui/Image.h"
#include "src/Game/FeedbackFixture.h"

namespace {

using namespace FeedbackTest;

constexpr const char* kToastSound = "Assets/Pellmont/Res/Audio/Toast.mp3";

class ToastManagerTest : public FeedbackFixture {
 protected:
  void SetUp() override {
    FeedbackFixture::SetUp();
    Singleton<AudioManager>::Instance()->Init();
  }
  // Loads the template and the toast sound first, so a toast is shown in the frame it is asked for.
  void Warm() {
    Preload(ToastManager::ToastPath);
    Await(Singleton<AudioManager>::Instance()->PlayToastSound());
    device.Clear();
  }
  ToastManager& host() { return *ToastManager::Instance(); }
  ToastG* Last() { return host().activeToasts.empty() ? nullptr : host().activeToasts.back().Get(); }
  static Engine::Vec3 Anchored(ToastG* t) { return t->GetNode()->AnchoredPosition(); }
  static float Alpha(ToastG* t) { return t->canvasGroup->Alpha(); }
};

TEST_F(ToastManagerTest, TheHostIsMadeOnceKeptAcrossLoadsAndASecondHostRemovesItself) {
  ToastManager* first = ToastManager::Instance();
  ASSERT_TRUE(first);
  EXPECT_EQ(ToastManager::Instance(), first);
  Engine::Node* node = h.Find("ToastManager");
  ASSERT_EQ(node, first->GetNode());
  EXPECT_TRUE(node->IsPersistent());

  std::shared_ptr<Engine::Node> other = Engine::Node::Create("SceneHost");
  other->AddComponent<ToastManager>();
  h.Step();
  EXPECT_TRUE(other->IsDestroyed());
  EXPECT_EQ(ToastManager::Instance(), first);

  // A host whose object went away is made again on the next read.
  node->Destroy();
  h.Step();
  ToastManager* again = ToastManager::Instance();
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->IsDestroyed());
}

TEST_F(ToastManagerTest, AToastRisesFadesInPlaceAndIsGone1200msAfterItWasShown) {
  Warm();
  const double shown = Now();
  ToastManager::ShowToast("金币不足，无法开始战斗");
  EXPECT_EQ(device.EffectCount(kToastSound), 1);
  ToastG* toast = Last();
  ASSERT_TRUE(toast) << "a warmed template is shown in the same frame";
  Engine::Node* node = toast->GetNode();
  EXPECT_TRUE(node->ActiveInHierarchy());
  EXPECT_EQ(toast->info->GetText(), "金币不足，无法开始战斗");

  Engine::Canvas* canvas = host().toastCanvas.Get();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->GetNode()->Name(), "ToastCanvas");
  EXPECT_EQ(canvas->SortingOrder(), 1000);
  EXPECT_TRUE(canvas->GetNode()->IsPersistent());
  EXPECT_EQ(node->Parent(), canvas->GetNode());
  EXPECT_EQ(node->AnchorMin(), Engine::Vec2(0.5f, 0.8f));
  EXPECT_EQ(node->AnchorMax(), Engine::Vec2(0.5f, 0.8f));
  EXPECT_EQ(toast->originalPosition, Engine::Vec2(0, 0));

  // The rise: linear from 200 below the rest position to 50 above it in 0.4 s, fully opaque.
  float lastY = Anchored(toast).y;
  EXPECT_LT(lastY, -180.0f);
  while (Anchored(toast).y < 50.0f && Now() - shown < 1.0) {
    h.Step();
    EXPECT_GE(Anchored(toast).y, lastY);
    EXPECT_FLOAT_EQ(Alpha(toast), 1.0f);
    lastY = Anchored(toast).y;
  }
  EXPECT_NEAR(Now() - shown, 0.4, 1.5 / 60);
  EXPECT_FLOAT_EQ(Anchored(toast).x, 0.0f);

  // The fade, in place.
  float lastAlpha = Alpha(toast);
  h.StepUntil([&] { return Now() - shown >= 0.8; });
  EXPECT_LT(Alpha(toast), lastAlpha);
  EXPECT_NEAR(Alpha(toast), 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(Anchored(toast).y, 50.0f);

  // Gone at 1.2 s, and out of the list.
  Engine::Ref<ToastG> ref(toast);
  h.StepUntil([&] { return !ref; }, 120, "the toast is destroyed");
  EXPECT_NEAR(Now() - shown, 1.2, 1.01 / 60);
  EXPECT_TRUE(host().activeToasts.empty());
}

TEST_F(ToastManagerTest, ToastsShownTogetherOverlapAndEachGoesAtItsOwnTime) {
  Warm();
  const double first = Now();
  ToastManager::ShowToast("设置已保存");
  ToastManager::ShowToast("设置已保存");
  h.Step(30);
  const double third = Now();
  ToastManager::ShowToast("第三条");
  ASSERT_EQ(host().activeToasts.size(), 3u);
  EXPECT_EQ(device.EffectCount(kToastSound), 3);
  std::vector<Engine::Ref<ToastG>> toasts = host().activeToasts;
  EXPECT_EQ(toasts[0]->GetNode()->AnchoredPosition(), toasts[1]->GetNode()->AnchoredPosition());

  h.StepUntil([&] { return !toasts[0]; }, 120);
  EXPECT_NEAR(Now() - first, 1.2, 1.01 / 60);
  EXPECT_FALSE(toasts[1]) << "the two toasts of one frame go in the same frame";
  EXPECT_TRUE(toasts[2]);
  EXPECT_EQ(host().activeToasts.size(), 1u);
  h.StepUntil([&] { return !toasts[2]; }, 120);
  EXPECT_NEAR(Now() - third, 1.2, 1.01 / 60);
}

TEST_F(ToastManagerTest, ClearAllToastsRemovesEveryToastAtOnce) {
  Warm();
  ToastManager::ShowToast("一");
  ToastManager::ShowToast("二");
  std::vector<Engine::Ref<ToastG>> toasts = host().activeToasts;
  ToastManager::ClearAllToasts();
  EXPECT_TRUE(host().activeToasts.empty());
  h.Step();
  EXPECT_FALSE(toasts[0]);
  EXPECT_FALSE(toasts[1]);
  h.Step(90);  // the pending clean-ups find nothing to do
  EXPECT_EQ(h.Log().CountLevel(Engine::LogLevel::Error), 0);
}

TEST_F(ToastManagerTest, AMissingTemplateShowsNothingButStillPlaysTheSound) {
  Await(Singleton<AudioManager>::Instance()->PlayToastSound());
  device.Clear();
  loader().BaseData->AssetArray->erase(Veltrane::Asset::CRC::PathKey(ToastManager::ToastPath));
  ToastManager::ShowToast("看不见");
  h.Step(5);
  EXPECT_EQ(device.EffectCount(kToastSound), 1);
  EXPECT_TRUE(host().activeToasts.empty());
  EXPECT_TRUE(h.Log().Contains("未找到资源： path Assets/Pellmont/Res/Prefabs/ToastG.prefab", Engine::LogLevel::Error));
}

TEST_F(ToastManagerTest, AToastIsDrawnAboveEveryOtherCanvas) {
  Warm();
  // A full-screen white panel on a high canvas, as a screen shown before the toast.
  std::shared_ptr<Engine::Node> panel = Engine::Node::Create("Panel");
  panel->AddComponent<Engine::Canvas>()->SetSortingOrder(999);
  std::shared_ptr<Engine::Node> cover = Engine::Node::Create("Cover", panel.get());
  cover->StretchToParent();
  cover->AddComponent<Engine::Image>()->SetColor(Engine::Color::White());
  h.Step();

  ToastManager::ShowToast("提示");
  h.StepUntil([&] { return Anchored(Last()).y >= 50.0f; }, 60);
  // The toast's dark backing covers the panel at its rest point, 80 % up the screen (+50).
  Engine::Color c = h.PixelAt({540 - 300, 2340 * 0.8f + 50});
  EXPECT_LT(c.r + c.g + c.b, 1.0f) << c.r << " " << c.g << " " << c.b;
}

}  // namespace
