#pragma once
// The frame-bound scheduler behind every wait. The app calls Tick() once a frame, in the phase of
// due task resumptions, and DrainMainThreadQueue() in the phase of main-thread work.
//
// Delay rule: a delay of d ms started in frame f completes at the first frame f' > f at which the
// scaled time accumulated since frame f reaches d. At 60 frames a second, 30 ms takes 2 frames.
// Frame waits of n frames complete in frame f + n (n >= 1). A wait bound to an object (a bound
// delay, a bound condition) ends at the first frame after the object's destruction, with
// TaskCanceled.
//
// Everything but Post runs on the main thread (checked in debug builds).
#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/InlineFunction.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

namespace Engine {

// A condition a wait asks each frame.
using Condition = InlineFunction<bool()>;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // The scheduler the waits use; installed by the app that owns it.
  static Scheduler* Main();
  static void SetMain(Scheduler* s);
  // True on the app's main thread. Coroutine bodies ask this, never std::this_thread.
  static bool OnMainThread();

  void Tick();
  void DrainMainThreadQueue();
  // Thread-safe: runs `fn` on the main thread in the next main-thread phase. Work posted from the
  // main thread or any other thread runs in posting order, before work posted by worker jobs, which
  // runs in the order the jobs were submitted (and in posting order within one job). So when the
  // workers have finished before a frame (headless runs), that frame's order does not depend on
  // which worker happened to finish first.
  void Post(std::function<void()> fn);
  // Thread-safe. Until the next DrainMainThreadQueue, work posted from other threads waits for the
  // drain after it (work posted from the main thread still joins the next one). A headless frame
  // seals the queue once its workers are idle: a job submitted during the frame (a load started by
  // a press) then hands its result to the next frame, however fast its worker happens to be.
  void SealMainThreadQueue();
  // Drops every pending wait without resuming it (shutdown).
  void Clear();

  // `bound`, when given, is watched: once it is destroyed the wait resumes at the next tick.
  void AddTimer(int64_t dueScaledNanos, std::coroutine_handle<> h, std::weak_ptr<Object> bound = {},
                bool hasBound = false);
  void AddRealTimer(int64_t dueRealNanos, std::coroutine_handle<> h);
  void AddFrameWait(int64_t dueFrame, std::coroutine_handle<> h);
  void AddPoll(Condition ready, std::coroutine_handle<> h);

  size_t PendingCount() const;

 private:
  struct Entry {
    int64_t due;
    uint64_t seq;
    int64_t startFrame;
    std::coroutine_handle<> handle;
    std::weak_ptr<Object> bound;
    bool hasBound = false;
    bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  // A min-heap on (due, seq).
  using Heap = std::vector<Entry>;
  void Push(Heap& heap, Entry e);
  void RunHeap(Heap& heap, int64_t now);
  // Makes the timers whose bound object is gone due at once.
  void WakeOrphanedTimers();

  Heap timers_;
  size_t boundTimers_ = 0;
  Heap realTimers_;
  Heap frames_;
  std::vector<Entry> deferred_;
  struct Poll {
    Condition ready;
    std::coroutine_handle<> handle;
    int64_t startFrame;
  };
  std::vector<Poll> polls_;
  std::vector<Poll> pollScratch_;
  uint64_t seq_ = 0;

  struct Posted {
    uint64_t job;  // the posting worker job's submission number; 0 when not posted by a job
    std::function<void()> fn;
    bool late = false;  // posted off the main thread while the queue was sealed: the drain after next
  };
  std::mutex queueMutex_;
  bool sealed_ = false;
  std::vector<Posted> queue_;
  std::vector<Posted> queueScratch_;
};

// ---- awaitables (main thread) ----

struct DelayAwaiter {
  int ms;
  bool realtime = false;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
struct FramesAwaiter {
  int frames;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// A wait of `ms` milliseconds of scaled game time.
inline DelayAwaiter Delay(int ms) { return {ms}; }
// A wait of real (unscaled) milliseconds.
inline DelayAwaiter DelayRealtime(int ms) { return {ms, true}; }
inline FramesAwaiter DelayFrames(int frames) { return {frames < 1 ? 1 : frames}; }
inline FramesAwaiter NextFrame() { return {1}; }

// A delay that ends with TaskCanceled at the first frame after `bound` is destroyed (or at once,
// from the next frame, when `bound` is null).
Task<void> Delay(int ms, Object* bound);
// Resumes at the first frame (from the next one on) at which `ready` returns true. Bound form:
// cancelled once `bound` is destroyed.
// The condition is held in place (a few handles and values never ask the heap).
Task<void> WaitUntil(Condition ready);
Task<void> WaitUntil(Condition ready, Object* bound);

// From any thread: continues on the main thread (at once when already there).
struct MainThreadAwaiter {
  bool await_ready() const noexcept { return Scheduler::OnMainThread(); }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
inline MainThreadAwaiter SwitchToMainThread() { return {}; }

// ---- worker threads ----

class ThreadPool {
 public:
  // `atThreadExit`, when given, runs on each worker thread as it ends (libraries' per-thread
  // clean-up).
  explicit ThreadPool(int threads, std::function<void()> atThreadExit = nullptr);
  ~ThreadPool();
  static ThreadPool* Shared();
  static void SetShared(ThreadPool* p);
  void Submit(std::function<void()> fn);
  // The submission number (from 1) of the job running on this thread; 0 outside a job.
  static uint64_t CurrentJob();
  // Blocks until every submitted job has finished.
  void WaitIdle();

 private:
  void Run();
  std::function<void()> atThreadExit_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable idleCv_;
  struct Job {
    uint64_t number;
    std::function<void()> fn;
  };
  std::deque<Job> jobs_;
  uint64_t submitted_ = 0;
  std::vector<std::thread> threads_;
  int busy_ = 0;
  bool stop_ = false;
};

// Continues on a worker thread. Resume on the main thread with SwitchToMainThread() before touching
// game or engine state.
struct WorkerAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};
inline WorkerAwaiter SwitchToWorker() { return {}; }

// Runs `fn` on a worker; the task completes on the main thread with its result or exception.
template <class F>
auto RunOnWorker(F fn) -> Task<std::invoke_result_t<F>> {
  using R = std::invoke_result_t<F>;
  TaskSource<R> source;
  Task<R> task = source.GetTask();
  Scheduler* main = Scheduler::Main();
  ThreadPool* pool = ThreadPool::Shared();
  if (!pool || !main) {
    try {
      if constexpr (std::is_void_v<R>) {
        fn();
        source.TrySetResult();
      } else
        source.TrySetResult(fn());
    } catch (...) {
      source.TrySetException(std::current_exception());
    }
    return task;
  }
  pool->Submit([source, fn = std::move(fn), main]() mutable {
    std::exception_ptr error;
    std::shared_ptr<std::optional<std::conditional_t<std::is_void_v<R>, int, R>>> result =
        std::make_shared<std::optional<std::conditional_t<std::is_void_v<R>, int, R>>>();
    try {
      if constexpr (std::is_void_v<R>) {
        fn();
        result->emplace(0);
      } else
        result->emplace(fn());
    } catch (...) {
      error = std::current_exception();
    }
    main->Post([source, result, error]() mutable {
      if (error)
        source.TrySetException(error);
      else if constexpr (std::is_void_v<R>)
        source.TrySetResult();
      else
        source.TrySetResult(std::move(**result));
    });
  });
  return task;
}

}  // namespace Engine
