/*
 * Checks Random through its static calls, which share one state: seeding again restarts the
 * sequence, so each test seeds first and does not depend on draws made elsewhere.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

using Engine::Random;

TEST(Random, TheSameSeedGivesTheSameSequence) {
  Random::Seed(1234);
  std::vector<int> a;
  for (int i = 0; i < 100; ++i) a.push_back(Random::Range(0, 1000));
  Random::Seed(1234);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 1000), a[i]);
  // Pinned values: the sequence is our own code, so it is the same on every machine and compiler.
  Random::Seed(42);
  const int pinned[] = {14, 88, 35, 70, 33};
  for (int v : pinned) EXPECT_EQ(Random::Range(0, 100), v);
  EXPECT_NEAR(Random::Value(), 0.594796f, 1e-6);
}

TEST(Random, RangesHonourTheirEnds) {
  Random::Seed(7);
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 5000; ++i) {
    int v = Random::Range(-3, 3);
    ASSERT_GE(v, -3);
    // The int overload leaves its upper end out, so the largest value here is 2, while the float
    // overload below may return its upper end.
    ASSERT_LT(v, 3);
    sawMin |= v == -3;
    sawMaxMinusOne |= v == 2;
    float f = Random::Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
    float u = Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
  EXPECT_EQ(Random::Range(5, 2), 5);
}
