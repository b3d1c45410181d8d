#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/task/Scheduler.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "support/Workers.h"

using namespace Engine;

namespace {

Task<int> Immediate(int v) { co_return v; }

Task<int> AfterFrames(int frames, int v) {
  co_await DelayFrames(frames);
  co_return v;
}

Task<void> Throws() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

TEST(Task, StartsHotAndRunsUpToTheFirstSuspension) {
  App app;
  std::vector<int> steps;
  auto body = [](std::vector<int>* s) -> Task<void> {
    s->push_back(1);
    co_await NextFrame();
    s->push_back(2);
  };
  Task<void> t = body(&steps);
  EXPECT_EQ(steps, std::vector<int>{1});
  EXPECT_FALSE(t.IsCompleted());
  app.StepFrame();
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_TRUE(t.IsCompleted());

  Task<int> done = Immediate(5);
  EXPECT_TRUE(done.IsCompleted()) << "a body without a suspension is finished when the call returns";
  EXPECT_EQ(done.Result(), 5);
}

TEST(Task, AnAwaiterResumesInTheFrameItsTaskCompletes) {
  App app;
  int64_t resumedFrame = -1;
  auto parent = [](int64_t* out) -> Task<void> {
    int v = co_await AfterFrames(3, 9);
    EXPECT_EQ(v, 9);
    *out = Time::FrameCount();
  };
  int64_t start = Time::FrameCount();
  Task<void> t = parent(&resumedFrame);
  app.StepFrames(3);
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(resumedFrame, start + 3);
}

TEST(Task, AwaitingAFinishedTaskDoesNotSuspend) {
  App app;
  auto loop = []() -> Task<int> {
    int sum = 0;
    // A long run of synchronously completing awaits must not grow the stack.
    for (int i = 0; i < 200000; ++i) {
      Task<int> t = Immediate(1);
      sum += co_await t;
    }
    co_return sum;
  };
  Task<int> t = loop();
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 200000);
}

Task<int> Chain(int depth) {
  if (depth == 0) {
    co_await NextFrame();
    co_return 0;
  }
  Task<int> inner = Chain(depth - 1);
  int v = co_await inner;
  co_return v + 1;
}

TEST(Task, ALongChainCompletesWithoutDeepRecursion) {
  App app;
  Task<int> t = Chain(5000);
  app.StepFrame();
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 5000);
}

TEST(Task, ExceptionsReachTheAwaiter) {
  App app;
  std::string caught;
  auto parent = [](std::string* out) -> Task<void> {
    try {
      Task<void> child = Throws();
      co_await child;
    } catch (const std::runtime_error& e) {
      *out = e.what();
    }
  };
  Task<void> t = parent(&caught);
  app.StepFrame();
  EXPECT_EQ(caught, "boom");
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_FALSE(t.IsFaulted());

  Task<void> raw = Throws();
  app.StepFrame();
  EXPECT_TRUE(raw.IsFaulted());
  EXPECT_THROW(raw.Result(), std::runtime_error);
}

TEST(Task, SeveralAwaitersShareOneResultAndTheBodyRunsOnce) {
  App app;
  int runs = 0;
  auto load = [](int* r) -> Task<std::string> {
    ++*r;
    co_await NextFrame();
    co_return std::string("asset");
  };
  Task<std::string> shared = load(&runs);
  std::vector<std::string> got;
  auto waiter = [](Task<std::string> t, std::vector<std::string>* out) -> Task<void> {
    std::string v = co_await t;
    out->push_back(v);
  };
  Task<void> a = waiter(shared, &got);
  Task<void> b = waiter(shared, &got);
  app.StepFrame();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(got, (std::vector<std::string>{"asset", "asset"}));
}

TEST(Task, BindingToAnObjectCancelsAtTheNextResumptionAfterItsDestruction) {
  App app;
  auto node = Node::Create("owner");
  bool after = false;
  auto body = [](Node* owner, bool* reached) -> Task<void> {
    co_await BindTo(owner);
    co_await DelayFrames(5);
    *reached = true;
  };
  Task<void> t = body(node.get(), &after);
  app.StepFrame();
  node->Destroy();
  app.StepFrame();  // destroyed at the end of this frame
  EXPECT_FALSE(t.IsCompleted());
  app.StepFrames(5);
  EXPECT_TRUE(t.IsCanceled());
  EXPECT_FALSE(after);
}

// Bound delays, bound conditions and tweens all end at the first frame after their object's
// destruction, whatever time they had left.
TEST(Task, BoundDelaysAndWaitsEndTheFrameAfterTheirObjectIsDestroyed) {
  App app;
  auto node = Node::Create("owner");
  Task<void> d = Delay(500, node.get());
  auto alive = Node::Create("alive");
  Task<void> kept = Delay(100, alive.get());
  int asked = 0;
  Task<void> w = WaitUntil([&asked] { return ++asked, false; }, node.get());
  TweenHandle tween = Tweens::Move(node.get(), {100, 0, 0}, 0.5f);
  app.StepFrame();
  EXPECT_EQ(asked, 1);
  node->Destroy();
  app.StepFrame();  // destroyed at the end of this frame
  EXPECT_FALSE(d.IsCompleted());
  app.StepFrame();
  EXPECT_TRUE(d.IsCanceled()) << "not after the rest of its 500 ms";
  EXPECT_TRUE(w.IsCanceled()) << "a wait that never holds still ends once its object is gone";
  EXPECT_TRUE(tween.ToTask().IsCanceled());
  EXPECT_EQ(asked, 2) << "the condition is not asked after the object's destruction";
  EXPECT_FALSE(kept.IsCompleted()) << "a delay whose object lives waits its time";
  app.StepFrames(3);  // 100 ms: 6 frames
  EXPECT_TRUE(kept.IsCompleted());
  EXPECT_FALSE(kept.IsCanceled());
}

TEST(Task, ForgetLogsFailuresButNotCancellations) {
  App app;
  LogCapture log;
  Throws().Forget();
  auto canceled = []() -> Task<void> {
    co_await NextFrame();
    throw TaskCanceled();
  };
  canceled().Forget();
  app.StepFrames(2);
  EXPECT_EQ(log.Count("boom", LogLevel::Error), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

struct DelayCase {
  int ms;
  int fps;
  float timeScale;
  int frames;  // frames until done; -1: not within 200 frames
};

class DelayTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayTest, CompletesAtTheFirstFrameWhoseScaledTimeReachesTheDelay) {
  const DelayCase c = GetParam();
  AppOptions options;
  options.fps = c.fps;
  App app(options);
  Time::SetTimeScale(c.timeScale);
  app.StepFrame();  // start mid-run, not at time zero
  auto wait = [](int ms) -> Task<void> { co_await Delay(ms); };
  Task<void> t = wait(c.ms);
  int frames = 0;
  while (!t.IsCompleted() && frames < 200) {
    app.StepFrame();
    ++frames;
  }
  EXPECT_EQ(t.IsCompleted() ? frames : -1, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Table, DelayTest,
                         ::testing::Values(DelayCase{30, 60, 1, 2}, DelayCase{16, 60, 1, 1}, DelayCase{17, 60, 1, 2},
                                           DelayCase{0, 60, 1, 1}, DelayCase{50, 60, 1, 3}, DelayCase{1000, 60, 1, 60},
                                           DelayCase{300, 60, 1, 18}, DelayCase{30, 60, 0.5f, 4},
                                           DelayCase{30, 60, 2, 1}, DelayCase{30, 60, 0, -1}, DelayCase{100, 30, 1, 3}),
                         [](const ::testing::TestParamInfo<DelayCase>& info) {
                           const DelayCase& c = info.param;
                           return std::to_string(c.ms) + "ms_" + std::to_string(c.fps) + "fps_scale" +
                                  std::to_string(static_cast<int>(c.timeScale * 10)) + "tenths";
                         });

TEST(Task, ANonFiniteTimeScaleIsIgnored) {
  App app;
  Time::SetTimeScale(0.5f);
  Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
  Time::SetTimeScale(std::numeric_limits<float>::infinity());
  EXPECT_EQ(Time::TimeScale(), 0.5f);
  auto wait = []() -> Task<void> { co_await Delay(30); };
  Task<void> t = wait();
  app.StepFrames(4);
  EXPECT_TRUE(t.IsCompleted());
}

TEST(Task, RealtimeDelaysIgnoreTheTimeScale) {
  App app;
  Time::SetTimeScale(0);
  auto wait = []() -> Task<void> { co_await DelayRealtime(30); };
  Task<void> t = wait();
  app.StepFrames(2);
  EXPECT_TRUE(t.IsCompleted());
}

TEST(Task, WaitUntilChecksFromTheNextFrameOn) {
  App app;
  int counter = 0;
  Task<void> t = WaitUntil([&counter] { return counter >= 3; });
  counter = 5;
  EXPECT_FALSE(t.IsCompleted());
  app.StepFrame();
  EXPECT_TRUE(t.IsCompleted());
}

TEST(Task, WhenAllCompletesWithTheLastAndCarriesTheFirstFailure) {
  App app;
  auto frames = [](int n) -> Task<void> { co_await DelayFrames(n); };
  Task<void> all = WhenAll({frames(1), frames(3), frames(2)});
  app.StepFrames(2);
  EXPECT_FALSE(all.IsCompleted());
  app.StepFrame();
  EXPECT_TRUE(all.IsCompleted());
  EXPECT_FALSE(all.IsFaulted());

  Task<void> failing = WhenAll({frames(2), Throws()});
  app.StepFrames(2);
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_TRUE(WhenAll({}).IsCompleted());
}

// A coroutine body asks the scheduler where it runs: a thread identity read in the body itself may
// be kept by the optimiser from before a co_await.
TEST(Task, WorkersHandResultsBackToTheMainThread) {
  App app;
  bool onWorkerMain = true, backMain = false, afterRunMain = false;
  auto body = [](bool* w, bool* b, bool* r) -> Task<int> {
    co_await SwitchToWorker();
    *w = Scheduler::OnMainThread();
    co_await SwitchToMainThread();
    *b = Scheduler::OnMainThread();
    Task<int> computed = RunOnWorker([] { return 21 * 2; });
    int v = co_await computed;
    *r = Scheduler::OnMainThread();
    co_return v;
  };
  Task<int> t = body(&onWorkerMain, &backMain, &afterRunMain);
  ASSERT_TRUE(TestSupport::StepUntilWorkersDone(app, [&] { return t.IsCompleted(); }));
  EXPECT_FALSE(onWorkerMain);
  EXPECT_TRUE(backMain);
  EXPECT_TRUE(afterRunMain);
  EXPECT_EQ(t.Result(), 42);

  Task<int> failing = RunOnWorker([]() -> int { throw std::runtime_error("disk"); });
  ASSERT_TRUE(TestSupport::StepUntilWorkersDone(app, [&] { return failing.IsCompleted(); }));
  EXPECT_TRUE(failing.IsFaulted());
}

// Work that worker jobs post to the main thread runs in the order the jobs were submitted, not in
// the order they happened to finish, so a headless frame is the same on every machine.
TEST(Task, WorkPostedByJobsRunsInSubmissionOrder) {
  App app;
  std::atomic<bool> secondPosted = false;
  std::vector<int> order;
  Scheduler* main = Scheduler::Main();
  app.GetWorkers().Submit([&] {
    // Finish after the second job has posted (bounded, in case the pool has one thread).
    for (int i = 0; i < 2000 && !secondPosted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    main->Post([&] { order.push_back(1); });
  });
  app.GetWorkers().Submit([&] {
    main->Post([&] { order.push_back(2); });
    main->Post([&] { order.push_back(3); });
    secondPosted = true;
  });
  main->Post([&] { order.push_back(0); });
  app.GetWorkers().WaitIdle();
  app.StepFrame();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

// A body that ends on a worker, or a source completed there, hands the completion to the main
// thread: the awaiter resumes there, and the task reads as completed only there.
TEST(Task, CompletionOnAWorkerIsHandedToTheMainThread) {
  App app;
  auto child = []() -> Task<int> {
    co_await SwitchToWorker();
    co_return 7;
  };
  auto parent = [](Task<int> c, bool* resumedOnMain) -> Task<int> {
    int v = co_await c;
    *resumedOnMain = Scheduler::OnMainThread();
    co_return v + 1;
  };
  bool resumedOnMain = false;
  Task<int> t = parent(child(), &resumedOnMain);
  app.GetWorkers().WaitIdle();
  EXPECT_FALSE(t.IsCompleted()) << "the worker does not complete the task itself";
  ASSERT_TRUE(TestSupport::StepUntilWorkersDone(app, [&] { return t.IsCompleted(); }));
  EXPECT_TRUE(resumedOnMain);
  EXPECT_EQ(t.Result(), 8);

  TaskSource<int> source;
  bool sourceAwaiterOnMain = false;
  Task<int> waiting = parent(source.GetTask(), &sourceAwaiterOnMain);
  std::atomic<bool> secondTaken{true};
  app.GetWorkers().Submit([source, &secondTaken]() mutable {
    source.TrySetResult(1);
    secondTaken = source.TrySetResult(2);
  });
  app.GetWorkers().WaitIdle();
  EXPECT_FALSE(secondTaken.load()) << "a source completes once, whatever the thread";
  EXPECT_FALSE(waiting.IsCompleted());
  app.StepFrame();
  ASSERT_TRUE(waiting.IsCompleted());
  EXPECT_TRUE(sourceAwaiterOnMain);
  EXPECT_EQ(waiting.Result(), 2);
}

TEST(Task, TaskSourceCompletesAwaitersAtOnce) {
  App app;
  TaskSource<int> source;
  int got = 0;
  auto waiter = [](Task<int> t, int* out) -> Task<void> { *out = co_await t; };
  Task<void> w = waiter(source.GetTask(), &got);
  EXPECT_TRUE(source.TrySetResult(7));
  EXPECT_FALSE(source.TrySetResult(8));
  EXPECT_EQ(got, 7);
  EXPECT_TRUE(w.IsCompleted());
}

TEST(Task, ShutdownFreesTasksThatAreStillWaiting) {
  // LeakSanitizer fails the run if the frames of waiting tasks outlive the app.
  {
    App app;
    auto forever = []() -> Task<void> {
      std::vector<int> payload(100, 1);
      co_await Delay(1000000);
    };
    auto parent = [](Task<void> child) -> Task<void> { co_await child; };
    parent(forever()).Forget();
    TaskSource<void> never;
    parent(never.GetTask()).Forget();
    app.StepFrame();
    EXPECT_GT(LiveTaskFrames(), 0u);
  }
  EXPECT_EQ(LiveTaskFrames(), 0u);
}

}  // namespace

namespace {

// Whatever a frame's queued work, wait condition or hook throws stays inside that piece of work: the
// frame goes on, and nothing that already ran runs again.
TEST(Task, AnythingThrownByFrameWorkIsLoggedAndTheFrameGoesOn) {
  App app;
  LogCapture capture;
  std::vector<std::string> ran;
  app.GetScheduler().Post([&ran] { ran.push_back("first"); });
  app.GetScheduler().Post([] { throw 7; });
  app.GetScheduler().Post([&ran] { ran.push_back("after"); });
  bool pollThrew = false;
  Task<void> wait = WaitUntil([&pollThrew]() -> bool {
    if (!pollThrew) {
      pollThrew = true;
      throw 8;
    }
    return true;
  });
  Task<void> other = WaitUntil([] { return true; });
  int hooks = 0;
  app.AddHook(FramePhase::Input, [] { throw 9; });
  app.AddHook(FramePhase::Input, [&hooks] { ++hooks; });
  EXPECT_NO_THROW(app.StepFrame());
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "after"}));
  EXPECT_EQ(hooks, 1);
  EXPECT_TRUE(other.IsCompleted()) << "a wait after a throwing condition is still checked";
  EXPECT_NO_THROW(app.StepFrame());
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "after"})) << "nothing runs twice";
  EXPECT_TRUE(wait.IsCompleted());
  EXPECT_EQ(hooks, 2);
  EXPECT_EQ(capture.CountLevel(LogLevel::Error), 4);

  // The same on a worker: the pool's thread lives on and takes the next job.
  std::atomic<bool> next{false};
  app.GetWorkers().Submit([] { throw 10; });
  app.GetWorkers().Submit([&next] { next = true; });
  app.GetWorkers().WaitIdle();
  EXPECT_TRUE(next.load());
  EXPECT_EQ(capture.CountLevel(LogLevel::Error), 5);
}

}  // namespace

namespace {

// A bound task whose object is destroyed while it waits for a worker: the cancellation comes at its
// next resumption on the main thread, so its awaiters never run on the worker.
TEST(Task, ABoundTaskIsCancelledOnTheMainThreadNotOnAWorker) {
  std::atomic<bool> release{false};  // outlives the app: its workers read it until they are joined
  App app;
  for (int i = 0; i < 8; ++i) {  // more than the pool's threads: the task's worker step waits behind them
    app.GetWorkers().Submit([&release] {
      while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  auto node = Node::Create("owner");
  auto body = [](Node* owner) -> Task<void> {
    co_await BindTo(owner);
    co_await SwitchToWorker();
    co_await SwitchToMainThread();
  };
  auto parent = [](Task<void> child, bool* onMain, bool* canceled) -> Task<void> {
    try {
      co_await child;
    } catch (const TaskCanceled&) {
      *canceled = true;
    }
    *onMain = Scheduler::OnMainThread();
  };
  bool onMain = false;
  bool canceled = false;
  Task<void> t = parent(body(node.get()), &onMain, &canceled);
  node->Destroy();
  app.StepFrame();  // destroyed at the end of this frame, before the worker step runs
  release = true;
  ASSERT_TRUE(TestSupport::StepUntilWorkersDone(app, [&] { return t.IsCompleted(); }));
  EXPECT_TRUE(canceled);
  EXPECT_TRUE(onMain);
}

}  // namespace
