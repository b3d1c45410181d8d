#include "engine/task/Scheduler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
Scheduler* mainScheduler = nullptr;
std::atomic<std::thread::id> mainThreadId{};
ThreadPool* sharedPool = nullptr;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() {
  if (mainScheduler == this) mainScheduler = nullptr;
}

Scheduler* Scheduler::Main() { return mainScheduler; }
void Scheduler::SetMain(Scheduler* s) {
  mainScheduler = s;
  mainThreadId = std::this_thread::get_id();
}
bool Scheduler::OnMainThread() { return std::this_thread::get_id() == mainThreadId.load(); }

bool detail::OffMainThread() {
  std::thread::id main = mainThreadId.load();
  return main != std::thread::id() && std::this_thread::get_id() != main;
}

void Scheduler::AddTimer(int64_t due, std::coroutine_handle<> h) { timers_.push({due, seq_++, Time::FrameCount(), h}); }
void Scheduler::AddRealTimer(int64_t due, std::coroutine_handle<> h) {
  realTimers_.push({due, seq_++, Time::FrameCount(), h});
}
void Scheduler::AddFrameWait(int64_t dueFrame, std::coroutine_handle<> h) {
  frames_.push({dueFrame, seq_++, Time::FrameCount(), h});
}
void Scheduler::AddPoll(std::function<bool()> ready, std::coroutine_handle<> h) {
  polls_.push_back({std::move(ready), h, Time::FrameCount()});
}

void Scheduler::RunHeap(Heap& heap, int64_t now) {
  int64_t frame = Time::FrameCount();
  while (!heap.empty() && heap.top().due <= now) {
    Entry e = heap.top();
    heap.pop();
    if (e.startFrame >= frame) {
      deferred_.push_back(e);  // started in this very frame: not before the next one
      continue;
    }
    e.handle.resume();
  }
  for (auto& e : deferred_) heap.push(e);
  deferred_.clear();
}

void Scheduler::Tick() {
  RunHeap(timers_, Time::ScaledNanos());
  RunHeap(realTimers_, Time::RealNanos());
  RunHeap(frames_, Time::FrameCount());
  if (!polls_.empty()) {
    int64_t frame = Time::FrameCount();
    pollScratch_.clear();
    pollScratch_.swap(polls_);
    for (size_t i = 0; i < pollScratch_.size(); ++i) {
      Poll& p = pollScratch_[i];
      bool ready = false;
      if (p.startFrame < frame) {
        try {
          ready = p.ready();
        } catch (const std::exception& e) {
          Log::Error(std::string("wait condition failed: ") + e.what());
        } catch (...) {
          Log::Error("wait condition failed with an unknown exception");
        }
      }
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
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(fn));
}

void Scheduler::DrainMainThreadQueue() {
  {
    std::lock_guard lock(queueMutex_);
    if (queue_.empty()) return;
    queueScratch_.swap(queue_);
  }
  for (auto& fn : queueScratch_) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("main-thread work failed: ") + e.what());
    } catch (...) {
      Log::Error("main-thread work failed with an unknown exception");
    }
  }
  queueScratch_.clear();
}

void Scheduler::Clear() {
  timers_ = Heap();
  realTimers_ = Heap();
  frames_ = Heap();
  polls_.clear();
  std::lock_guard lock(queueMutex_);
  queue_.clear();
}

size_t Scheduler::PendingCount() const { return timers_.size() + realTimers_.size() + frames_.size() + polls_.size(); }

void DelayAwaiter::await_suspend(std::coroutine_handle<> h) const {
  Scheduler* s = Scheduler::Main();
  int64_t d = static_cast<int64_t>(ms < 0 ? 0 : ms) * 1000000;
  if (realtime)
    s->AddRealTimer(Time::RealNanos() + d, h);
  else
    s->AddTimer(Time::ScaledNanos() + d, h);
}

void FramesAwaiter::await_suspend(std::coroutine_handle<> h) const {
  Scheduler::Main()->AddFrameWait(Time::FrameCount() + frames, h);
}

namespace {
struct PollAwaiter {
  std::function<bool()> ready;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { Scheduler::Main()->AddPoll(std::move(ready), h); }
  void await_resume() const noexcept {}
};
}  // namespace

Task<void> Delay(int ms, Object* bound) {
  co_await BindTo(bound);
  co_await Delay(ms);
}

Task<void> WaitUntil(std::function<bool()> ready) { co_await PollAwaiter{std::move(ready)}; }

Task<void> WaitUntil(std::function<bool()> ready, Object* bound) {
  co_await BindTo(bound);
  // Once the object is destroyed the condition is no longer asked (it may read the object): the wait
  // resumes and ends with the cancellation.
  std::weak_ptr<Object> life = bound ? bound->weak_from_this() : std::weak_ptr<Object>();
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
  Scheduler::Main()->Post([h] { h.resume(); });
}

// ---- thread pool ----

ThreadPool::ThreadPool(int threads) {
  if (threads < 1) threads = 1;
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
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
    jobs_.push_back(std::move(fn));
  }
  cv_.notify_one();
}

void ThreadPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  idleCv_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

void ThreadPool::Run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping and drained
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++busy_;
    }
    try {
      job();
    } catch (const std::exception& e) {
      Log::Error(std::string("worker job failed: ") + e.what());
    } catch (...) {
      Log::Error("worker job failed with an unknown exception");
    }
    {
      std::lock_guard lock(mutex_);
      --busy_;
    }
    idleCv_.notify_all();
  }
}

void WorkerAwaiter::await_suspend(std::coroutine_handle<> h) const {
  if (ThreadPool* p = ThreadPool::Shared())
    p->Submit([h] { h.resume(); });
  else
    Scheduler::Main()->Post([h] { h.resume(); });
}

}  // namespace Engine
