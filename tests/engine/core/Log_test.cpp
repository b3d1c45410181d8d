#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

using namespace Engine;

namespace {

// Once RemoveSink has returned (a capture's destructor), no thread is still inside that sink, so a
// capture can be dropped while other threads go on logging.
TEST(Log, ACaptureCanBeDroppedWhileOtherThreadsLog) {
  Log::SetConsoleEnabled(false);
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&stop] {
      while (!stop.load()) Log::Info("worker line");
    });
  }
  int seen = 0;
  for (int i = 0; i < 3000; ++i) {
    LogCapture capture;
    Log::Info("main line");
    seen += capture.Count("main line");
  }
  stop = true;
  for (auto& w : writers) w.join();
  Log::SetConsoleEnabled(true);
  EXPECT_EQ(seen, 3000);
}

}  // namespace
