/*
 * Runs suspended coroutines and queued callbacks on the main thread, and jobs on a pool of worker
 * threads. Awaiters hand their coroutine handle to the main Scheduler, which keeps it in a heap or
 * poll list until a Tick finds it due and resumes it. Other threads reach the main thread through
 * Post, whose queue is emptied by DrainMainThreadQueue, not by Tick. Pool jobs carry rising
 * numbers, and the drain sorts posted work by them, so its order does not hang on which worker
 * finished first. Heaps and polls are touched without a lock and belong to the main thread; the
 * posted queue and the job list each have a mutex.
 */
#include "engine/task/Scheduler.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Guard.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
std::atomic<Scheduler*> mainScheduler = nullptr;
ThreadPool* sharedPool = nullptr;
// Number of the pool job this thread is running, 0 outside one. Post reads it to tag what the job
// sends to the main thread.
thread_local uint64_t currentJob = 0;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() {
  if (mainScheduler == this) mainScheduler = nullptr;
}

Scheduler* Scheduler::Main() { return mainScheduler; }
void Scheduler::SetMain(Scheduler* s) {
  mainScheduler = s;
  MainThread::Set();
}
bool Scheduler::OnMainThread() { return MainThread::IsCurrent(); }

bool detail::OffMainThread() { return MainThread::IsOther(); }

// False means there is no main scheduler and fn was not queued.
bool detail::PostToMainThread(std::function<void()> fn) {
  Scheduler* main = Scheduler::Main();
  if (!main) return false;
  main->Post(std::move(fn));
  return true;
}

// std::greater turns the standard max-heap into one with the earliest entry in front, which is
// what RunHeap looks at.
void Scheduler::Push(Heap& heap, Entry e) {
  heap.push_back(std::move(e));
  std::push_heap(heap.begin(), heap.end(), std::greater<Entry>());
}

void Scheduler::AddTimer(int64_t due, std::coroutine_handle<> h, std::weak_ptr<Object> bound, bool hasBound) {
  MainThread::Check("a timer wait");
  // Must equal the number of entries in timers_ with hasBound set: Tick skips the scan for
  // destroyed objects when it is 0.
  if (hasBound) ++boundTimers_;
  Push(timers_, {due, seq_++, Time::FrameCount(), h, std::move(bound), hasBound});
}
void Scheduler::AddRealTimer(int64_t due, std::coroutine_handle<> h) {
  MainThread::Check("a real-time wait");
  Push(realTimers_, {due, seq_++, Time::FrameCount(), h, {}, false});
}
void Scheduler::AddFrameWait(int64_t dueFrame, std::coroutine_handle<> h) {
  MainThread::Check("a frame wait");
  Push(frames_, {dueFrame, seq_++, Time::FrameCount(), h, {}, false});
}
void Scheduler::AddPoll(Condition ready, std::coroutine_handle<> h) {
  MainThread::Check("a condition wait");
  polls_.push_back({std::move(ready), h, Time::FrameCount()});
}

void Scheduler::WakeOrphanedTimers() {
  bool woke = false;
  for (Entry& e : timers_) {
    if (!e.hasBound) continue;
    std::shared_ptr<Object> alive = e.bound.lock();
    if (alive && !alive->IsDestroyed()) continue;
    // Due now; the task's cancellation check turns the resumption into TaskCanceled.
    e.due = std::numeric_limits<int64_t>::min();
    // Cleared together with the count, so that RunHeap does not subtract this entry a second time.
    e.hasBound = false;
    --boundTimers_;
    woke = true;
  }
  // Changing due in place breaks the heap order, so the heap is rebuilt once after the scan.
  if (woke) std::make_heap(timers_.begin(), timers_.end(), std::greater<Entry>());
}

// Each entry leaves the heap before its coroutine resumes, because the coroutine may add a new
// wait to the same heap.
void Scheduler::RunHeap(Heap& heap, int64_t now) {
  int64_t frame = Time::FrameCount();
  while (!heap.empty() && heap.front().due <= now) {
    std::pop_heap(heap.begin(), heap.end(), std::greater<Entry>());
    Entry e = std::move(heap.back());
    heap.pop_back();
    // A zero delay begun in frame 10 is due at once, but 10 >= 10 holds it back until frame 11.
    // Without this a coroutine looping on zero delays would keep this loop running forever.
    if (e.startFrame >= frame) {
      deferred_.push_back(std::move(e));  // started in this very frame: not before the next one
      continue;
    }
    if (e.hasBound) --boundTimers_;
    e.handle.resume();
  }
  // Put back only after the loop: these are still due, so the loop would pop them again without
  // end. They keep their seq and their share of boundTimers_.
  for (auto& e : deferred_) Push(heap, std::move(e));
  deferred_.clear();
}

void Scheduler::Tick() {
  MainThread::Check("the scheduler's tick");
  if (boundTimers_ > 0) WakeOrphanedTimers();
  RunHeap(timers_, Time::ScaledNanos());
  RunHeap(realTimers_, Time::RealNanos());
  RunHeap(frames_, Time::FrameCount());
  if (!polls_.empty()) {
    int64_t frame = Time::FrameCount();
    pollScratch_.clear();
    // Resumed coroutines may add polls, so the list being walked is swapped out and polls_
    // collects both the new ones and those still waiting.
    pollScratch_.swap(polls_);
    for (size_t i = 0; i < pollScratch_.size(); ++i) {
      Poll& p = pollScratch_[i];
      bool ready = false;
      if (p.startFrame < frame) Guard("wait condition", [&] { ready = p.ready(); });
      if (ready) {
        p.handle.resume();
      } else {
        polls_.push_back(std::move(p));
      }
    }
    pollScratch_.clear();
  }
}

void Scheduler::Post(std::function<void()> fn) {
  // Read on the posting thread, since the job number is thread-local; work posted outside a pool
  // job gets 0 and sorts first.
  uint64_t job = ThreadPool::CurrentJob();
  const bool other = MainThread::IsOther();
  std::lock_guard lock(queueMutex_);
  queue_.push_back({job, std::move(fn), sealed_ && other});
}

// From here to the next drain, posts from other threads are marked late and miss that drain; the
// main thread's own posts still make it.
void Scheduler::SealMainThreadQueue() {
  std::lock_guard lock(queueMutex_);
  sealed_ = true;
}

void Scheduler::DrainMainThreadQueue() {
  MainThread::Check("the main-thread queue");
  {
    std::lock_guard lock(queueMutex_);
    // The seal is lifted even when the queue is empty, so it covers one drain only.
    const bool wasSealed = std::exchange(sealed_, false);
    if (queue_.empty()) return;
    // The work runs from the scratch list after the lock is released; whatever it posts lands in
    // queue_ for the next drain.
    queueScratch_.swap(queue_);
    if (wasSealed) {
      // What came in after the seal stays for the next drain, in its order.
      auto late =
          std::stable_partition(queueScratch_.begin(), queueScratch_.end(), [](const Posted& p) { return !p.late; });
      // Requeued as not late, or another sealed drain would hold it back again.
      for (auto it = late; it != queueScratch_.end(); ++it) queue_.push_back({it->job, std::move(it->fn), false});
      queueScratch_.erase(late, queueScratch_.end());
    }
  }
  // Arrivals from jobs 5, 0, 3, 5 run as 0, 3, 5, 5; the stable sort keeps the two from job 5 in
  // posting order.
  std::stable_sort(queueScratch_.begin(), queueScratch_.end(),
                   [](const Posted& a, const Posted& b) { return a.job < b.job; });
  for (auto& posted : queueScratch_) Guard("main-thread work", posted.fn);
  queueScratch_.clear();
}

// Waiting handles are dropped, neither resumed nor destroyed.
void Scheduler::Clear() {
  timers_.clear();
  boundTimers_ = 0;
  realTimers_.clear();
  frames_.clear();
  polls_.clear();
  std::lock_guard lock(queueMutex_);
  queue_.clear();
}

size_t Scheduler::PendingCount() const { return timers_.size() + realTimers_.size() + frames_.size() + polls_.size(); }

void DelayAwaiter::await_suspend(std::coroutine_handle<> h) const {
  Scheduler* s = Scheduler::Main();
  // Widened before multiplying: 3000 ms is 3,000,000,000 ns, more than a 32-bit int holds.
  int64_t d = static_cast<int64_t>(ms < 0 ? 0 : ms) * 1000000;
  if (realtime)
    s->AddRealTimer(Time::RealNanos() + d, h);
  else
    s->AddTimer(Time::ScaledNanos() + d, h);
}

void FramesAwaiter::await_suspend(std::coroutine_handle<> h) const {
  // Waits of 0 and 1 frames both resume in the next frame, as RunHeap holds back entries started
  // in the current one.
  Scheduler::Main()->AddFrameWait(Time::FrameCount() + frames, h);
}

namespace {
struct PollAwaiter {
  Condition ready;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { Scheduler::Main()->AddPoll(std::move(ready), h); }
  void await_resume() const noexcept {}
};
}  // namespace

namespace {
// A scaled-time delay whose timer watches `bound`, so that its destruction ends the wait early.
struct BoundDelayAwaiter {
  int ms;
  std::weak_ptr<Object> bound;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    int64_t d = static_cast<int64_t>(ms < 0 ? 0 : ms) * 1000000;
    Scheduler::Main()->AddTimer(Time::ScaledNanos() + d, h, bound, true);
  }
  void await_resume() const noexcept {}
};
}  // namespace

Task<void> Delay(int ms, Object* bound) {
  co_await BindTo(bound);
  BoundDelayAwaiter wait{ms, bound ? bound->weak_from_this() : std::weak_ptr<Object>()};
  co_await wait;
}

// The condition is not tried on the spot: even one already true is first asked by a Tick in a
// later frame.
Task<void> WaitUntil(Condition ready) { co_await PollAwaiter{std::move(ready)}; }

Task<void> WaitUntil(Condition ready, Object* bound) {
  co_await BindTo(bound);
  // Once the object is destroyed the condition is no longer asked (it may read the object): the wait
  // resumes and ends with the cancellation.
  std::weak_ptr<Object> life = bound ? bound->weak_from_this() : std::weak_ptr<Object>();
  // Kept apart from the weak pointer, which when empty locks to null just like one whose object is
  // gone.
  bool hasBound = bound != nullptr;
  auto check = [ready = std::move(ready), life, hasBound]() -> bool {
    if (hasBound) {
      std::shared_ptr<Object> alive = life.lock();
      if (!alive || alive->IsDestroyed()) return true;
    }
    return ready();
  };
  PollAwaiter poll{std::move(check)};
  co_await poll;
}

void MainThreadAwaiter::await_suspend(std::coroutine_handle<> h) const {
  // Resumes inside DrainMainThreadQueue, in the order of the job that posted it.
  Scheduler::Main()->Post([h] { h.resume(); });
}

// ---- thread pool ----

ThreadPool::ThreadPool(int threads, std::function<void()> atThreadExit) : atThreadExit_(std::move(atThreadExit)) {
  if (threads < 1) threads = 1;
  for (int i = 0; i < threads; ++i) {
    threads_.emplace_back([this] {
      Run();
      // Runs on the worker itself once Run has returned, before the destructor's join completes.
      if (atThreadExit_) Guard("worker thread exit", atThreadExit_);
    });
  }
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    // Jobs already queued still run: a worker leaves only when the list is empty.
    stop_ = true;
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
  if (sharedPool == this) sharedPool = nullptr;
}

ThreadPool* ThreadPool::Shared() { return sharedPool; }
void ThreadPool::SetShared(ThreadPool* p) { sharedPool = p; }

void ThreadPool::Submit(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    // Numbered under the same lock that queues it, so numbers rise in queue order.
    jobs_.push_back({++submitted_, std::move(fn)});
  }
  cv_.notify_one();
}

uint64_t ThreadPool::CurrentJob() { return currentJob; }

void ThreadPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  // An empty list is not enough, as the last job may still be running. A job that waits here
  // counts itself as busy and never returns.
  idleCv_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

void ThreadPool::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping and drained
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Raised under the lock that took the job, so WaitIdle cannot see an empty list and no busy
      // worker in between.
      ++busy_;
    }
    currentJob = job.number;
    Guard("worker job", job.fn);
    currentJob = 0;
    {
      std::lock_guard lock(mutex_);
      --busy_;
    }
    idleCv_.notify_all();
  }
}

// Without a shared pool the coroutine goes on in the main thread's next drain instead.
void WorkerAwaiter::await_suspend(std::coroutine_handle<> h) const {
  if (ThreadPool* p = ThreadPool::Shared())
    p->Submit([h] { h.resume(); });
  else
    Scheduler::Main()->Post([h] { h.resume(); });
}

}  // namespace Engine
