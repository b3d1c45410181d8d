// Screen fit: the scale by screen shape, and the component acting once on its own rectangle.
#include "Main/ScreenAdapt.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/render/Screen.h"

using Veltrane::ScreenAdapt;

TEST(ScreenAdaptTest, ScalesByHeightOverWidthOnlyOnScreensWiderThanTheDesign) {
  struct Case {
    int w, h;
    std::optional<float> scale;
  };
  const std::vector<Case> cases = {
      {1080, 1920, 1920.0f / 1080.0f},  // 0.5625: wider than the design
      {1080, 2400, std::nullopt},       // 0.45: narrower
      {1080, 2340, std::nullopt},       // exactly the design
      {450, 975, std::nullopt},         // the window's first size, the design's shape in float too
      {1125, 2436, 2436.0f / 1125.0f},  // a hair wider
      {2340, 1080, 1080.0f / 2340.0f},  // landscape: shrinks
      {0, 0, std::nullopt},             // no output yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    std::optional<float> s = ScreenAdapt::FitScale(c.w, c.h);
    ASSERT_EQ(s.has_value(), c.scale.has_value());
    if (s) EXPECT_NEAR(*s, *c.scale, 1e-5f);
  }
  EXPECT_NEAR(*ScreenAdapt::FitScale(1080, 1920), 1.7778f, 1e-4f);
}

TEST(ScreenAdaptTest, SetsItsOwnScaleOnceWhenItsObjectIsCreated) {
  Engine::App app;
  Engine::Screen::SetOutput({1080, 1920}, {});
  auto wide = Engine::Node::Create("Wide");
  wide->AddComponent<ScreenAdapt>();
  EXPECT_NEAR(wide->LocalScale().x, 1.7778f, 1e-4f);
  EXPECT_NEAR(wide->LocalScale().y, 1.7778f, 1e-4f);
  EXPECT_EQ(wide->LocalScale().z, 1.0f);

  Engine::Screen::SetOutput({1080, 2400}, {});
  app.StepFrames(2);
  EXPECT_NEAR(wide->LocalScale().x, 1.7778f, 1e-4f) << "it acts once";
  auto tall = Engine::Node::Create("Tall");
  tall->SetLocalScale({0.5f, 0.5f, 1});
  tall->AddComponent<ScreenAdapt>();
  EXPECT_EQ(tall->LocalScale().x, 0.5f) << "no change on a narrower screen";
  Engine::Screen::Reset();
}
