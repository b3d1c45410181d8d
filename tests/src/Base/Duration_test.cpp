/*
 * Checks two small helpers: the lunge and return times computed from a distance, and the deferred
 * removal of a node's children.
 */
#include <gtest/gtest.h>

#include "Base/Duration.h"
#include "Base/SceneObjectUtility.h"
#include "engine/app/App.h"

TEST(Duration, LungeAndReturnTimesFollowTheDistance) {
  struct Case {
    float distance, attack, back;
  };
  // The expected lunge time is distance / 1800 held between 0.2 and 0.35, and the return takes 1.2
  // times as long: 540 gives 0.3 and 0.36, while 10000 stops at 0.35 and 0.42.
  for (Case c : {Case{0, 0.2f, 0.24f}, Case{360, 0.2f, 0.24f}, Case{540, 0.3f, 0.36f}, Case{630, 0.35f, 0.42f},
                 Case{10000, 0.35f, 0.42f}}) {
    EXPECT_NEAR(Duration::CalculateAttackDuration(c.distance), c.attack, 1e-6) << c.distance;
    EXPECT_NEAR(Duration::CalculateReturnDuration(c.distance), c.back, 1e-6) << c.distance;
  }
}

TEST(SceneObjectUtility, DestroysEveryChildAtTheEndOfTheFrame) {
  Engine::App app;
  auto parent = Engine::Node::Create("p");
  for (int i = 0; i < 3; ++i) Engine::Node::Create("c" + std::to_string(i), parent.get());
  SceneObjectUtility::DestroyAllChildren(parent.get());
  EXPECT_EQ(parent->ChildCount(), 3u) << "children count until the end of the frame";
  app.StepFrame();
  EXPECT_EQ(parent->ChildCount(), 0u);
  EXPECT_FALSE(parent->IsDestroyed());
  SceneObjectUtility::DestroyAllChildren(parent.get());  // no children
  SceneObjectUtility::DestroyAllChildren(nullptr);
}
