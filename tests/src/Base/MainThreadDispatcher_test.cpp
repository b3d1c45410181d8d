// The main-thread dispatcher fed from worker threads.
#include "Base/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace {

// Queues actions through the static Enqueue, steps the app's frames by hand and compares what the
// actions wrote into ran. Enqueue works with no dispatcher alive and just stores the action;
// Instance makes the dispatcher, and the next StepFrame drains the queue through it. The queue
// outlives each fixture, so a test has to drain what it queued or the next one finds leftovers.
// ran needs no lock because actions append to it on the stepping thread.
class MainThreadDispatcherTest : public ::testing::Test {
 protected:
  // Actions record themselves here; they only ever run on the main thread.
  void Record(std::string what) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    ran.push_back(std::move(what));
  }
  Engine::App app;
  std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::string> ran;
};

}  // namespace

TEST_F(MainThreadDispatcherTest, ActionsFromWorkersWaitForTheDispatcherAndRunInTheirOrder) {
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) {
        MainThreadDispatcher::Enqueue([this, t, i] { Record(std::to_string(t) + ":" + std::to_string(i)); });
      }
    });
  }
  // Joining first makes the pending count exact, 4 * 50 = 200, and leaves no worker queuing while
  // frames step.
  for (auto& w : workers) w.join();
  app.StepFrames(3);
  EXPECT_TRUE(ran.empty()) << "nothing runs before the dispatcher exists";
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), static_cast<size_t>(kThreads * kEach));

  MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
  ASSERT_TRUE(dispatcher);
  EXPECT_EQ(dispatcher->GetNode()->Name(), "MainThreadDispatcher");
  EXPECT_TRUE(dispatcher->GetNode()->IsPersistent());
  EXPECT_EQ(MainThreadDispatcher::Instance(), dispatcher);
  app.StepFrame();
  ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kEach)) << "all of them in the first frame";
  // Each thread's actions in the order it queued them.
  std::vector<int> next(kThreads, 0);
  // An entry "2:17" needs next[2] to be 17 and moves it to 18, so a lost, repeated or swapped
  // action fails, while threads may interleave freely.
  for (const std::string& r : ran) {
    int t = std::stoi(r.substr(0, r.find(':')));
    int i = std::stoi(r.substr(r.find(':') + 1));
    EXPECT_EQ(i, next[t]++);
  }
}

TEST_F(MainThreadDispatcherTest, AnActionQueuedByAnActionRunsInTheSameFrame) {
  MainThreadDispatcher::Instance();
  std::thread worker([this] {
    MainThreadDispatcher::Enqueue([this] {
      Record("outer");
      // Queued while the drain is running, so the drain must look at the queue again after each
      // action.
      MainThreadDispatcher::Enqueue([this] { Record("inner"); });
    });
  });
  worker.join();
  app.StepFrame();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(MainThreadDispatcherTest, AThrowingActionEndsThatFramesDrainAndTheRestRunNextFrame) {
  MainThreadDispatcher::Instance();
  Engine::LogCapture log;
  MainThreadDispatcher::Enqueue([this] { Record("first"); });
  MainThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
  MainThreadDispatcher::Enqueue([this] { Record("after"); });
  app.StepFrame();
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(log.Contains("boom", Engine::LogLevel::Error));
  // The throwing action must already be off the queue, or it would end this drain too.
  app.StepFrame();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "after"}));
}

TEST_F(MainThreadDispatcherTest, ADestroyedDispatcherIsMadeAgain) {
  MainThreadDispatcher* first = MainThreadDispatcher::Instance();
  first->GetNode()->Destroy();
  app.StepFrame();
  MainThreadDispatcher::Enqueue([this] { Record("queued meanwhile"); });
  app.StepFrame();
  EXPECT_TRUE(ran.empty());
  MainThreadDispatcher* second = MainThreadDispatcher::Instance();
  ASSERT_TRUE(second);
  // Addresses are not compared, since a new object may reuse the old one's memory.
  EXPECT_FALSE(second->IsDestroyed());
  app.StepFrame();
  EXPECT_EQ(ran, (std::vector<std::string>{"queued meanwhile"}));
}
