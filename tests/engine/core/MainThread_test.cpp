// In debug builds, changing the scene, the scheduler or the tweens from another thread stops the
// process at once with a message naming what was done, instead of corrupting state by chance.
#include "engine/core/MainThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/task/Scheduler.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {

// Joins before returning, so fn may capture the caller's locals by reference, and the caller can
// read what fn wrote without a race.
void OnAnotherThread(const std::function<void()>& fn) {
  std::thread t(fn);
  t.join();
}

TEST(MainThread, TheAppsThreadIsTheMainThread) {
  App app;
  EXPECT_TRUE(MainThread::IsCurrent());
  EXPECT_FALSE(MainThread::IsOther());
  // Both start as the opposite of what is expected, so the test also fails if the other thread
  // never wrote them.
  bool current = true, other = false;
  OnAnotherThread([&] {
    current = MainThread::IsCurrent();
    other = MainThread::IsOther();
  });
  EXPECT_FALSE(current);
  EXPECT_TRUE(other);
}

struct OffMainCase {
  const char* name;
  std::function<void(Node* node)> act;
  const char* message;
};

TEST(MainThreadDeathTest, SceneSchedulerAndTweenChangesOffTheMainThreadStopTheProcess) {
#ifdef NDEBUG
  GTEST_SKIP() << "the checks are in debug builds only";
#endif
  // The threadsafe style runs the test binary again for each death check instead of only forking,
  // which matters because the checked statement starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const OffMainCase cases[] = {
      {"creating a node", [](Node*) { Node::Create("stray"); }, "creating a node off the main thread"},
      {"adding a component", [](Node* n) { n->AddComponent<Component>(); }, "adding a component"},
      {"moving a node",
       [](Node* n) {
         n->SetPosition({1, 2, 0});
       },
       "moving a node"},
      {"destroying a node", [](Node* n) { n->Destroy(); }, "destroying a node"},
      {"a frame wait", [](Node*) { Scheduler::Main()->AddFrameWait(1, std::noop_coroutine()); }, "a frame wait"},
      {"a timer", [](Node*) { Scheduler::Main()->AddTimer(1, std::noop_coroutine()); }, "a timer wait"},
      {"starting a tween", [](Node* n) { Tweens::Scale(n, 2.0f, 1.0f); }, "starting a tween"},
  };
  for (const OffMainCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The App and its node are built inside the statement, so they live in the child process only.
    // The owner node is made on that process's main thread, which leaves the act itself as the one
    // thing that can stop it. The message is matched as a pattern against the child's error
    // output.
    EXPECT_DEATH(
        {
          App app;
          auto node = Node::Create("owner");
          OnAnotherThread([&] { c.act(node.get()); });
        },
        c.message);
  }
}

}  // namespace
