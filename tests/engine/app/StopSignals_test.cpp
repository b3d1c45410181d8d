#include "engine/app/StopSignals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <thread>

namespace {

// A signal the system delivers to a worker thread (nothing blocks it there) is seen by the run on
// the main thread, and the handlers that were there before come back with the object.
TEST(StopSignalsTest, ASignalTakenByAWorkerThreadIsSeenOnTheMainThread) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    Engine::StopSignals stop;
    EXPECT_EQ(Engine::StopSignals::Received(), 0);
    std::thread worker([] { pthread_kill(pthread_self(), SIGTERM); });
    worker.join();
    EXPECT_EQ(Engine::StopSignals::Received(), SIGTERM);
    EXPECT_STREQ(Engine::StopSignals::Name(Engine::StopSignals::Received()), "SIGTERM");
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  Engine::StopSignals again;
  EXPECT_EQ(Engine::StopSignals::Received(), 0) << "a new object starts unsignalled";
}

// The second signal, on any thread, ends the process as the signal would have.
TEST(StopSignalsDeathTest, ASecondSignalEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : {SIGINT, SIGTERM}) {
    EXPECT_EXIT(
        {
          Engine::StopSignals stop;
          std::raise(SIGINT);
          std::thread worker([signal] { pthread_kill(pthread_self(), signal); });
          worker.join();
          _exit(0);
        },
        ::testing::KilledBySignal(signal), "");
  }
}

}  // namespace
