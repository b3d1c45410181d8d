#include "sdk/ads/AdCallbackThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "engine/core/Log.h"

using Engine::LogCapture;
using Engine::LogLevel;

namespace {

// A callback throwing anything at all, a std::exception or not, is logged and the thread takes the
// next one; it never takes the process down.
TEST(AdCallbackThread, AThrowingCallbackIsLoggedAndTheNextOneStillRuns) {
  LogCapture log;
  std::atomic<int> ran{0};
  {
    Sdk::Ads::AdCallbackThread thread;
    thread.Post([] { throw std::runtime_error("no fill"); });
    thread.Post([] { throw 42; });
    thread.Post([&ran] { ++ran; });
    thread.WaitIdle();
  }
  EXPECT_EQ(ran.load(), 1);
  EXPECT_TRUE(log.Contains("ads: a callback failed: no fill", LogLevel::Error));
  EXPECT_TRUE(log.Contains("ads: a callback failed: unknown exception", LogLevel::Error));
}

}  // namespace
