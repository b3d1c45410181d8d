#pragma once
// Awaitable tasks bound to the frame loop.
//
// Rules:
// - A task starts hot: calling a coroutine that returns Task<T> runs it synchronously up to its
//   first real suspension.
// - Awaiting a finished task does not suspend. When a task completes, its awaiters resume at once,
//   in the same frame, in the order they started awaiting.
// - An exception ends the task and is rethrown to every awaiter. Forget() drops the task but logs
//   any failure other than a cancellation.
// - Several awaiters may await one task (a shared result): the body runs once.
// - A coroutine may bind itself to a scene object with `co_await BindTo(object)`: once the object is
//   destroyed, the task's next resumption throws TaskCanceled inside it.
// - The coroutine frame frees itself when the body ends; a Task handle only keeps the result.
// - A task completes on the main thread: a body that ends on a worker hands its completion to the
//   main thread, so every awaiter resumes there.
// - Never read thread identity (std::this_thread::get_id(), a thread_local) in a coroutine body:
//   the optimiser may keep the value from before a co_await. Ask Scheduler::OnMainThread().
#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Blocks.h"
#include "engine/core/Object.h"

namespace Engine {

// Thrown into a task whose bound object was destroyed, and by killed tweens and bound waits.
class TaskCanceled : public std::exception {
 public:
  const char* what() const noexcept override { return "task canceled"; }
};

bool IsCancellation(const std::exception_ptr& e);

template <class T = void>
class Task;

namespace detail {

class TaskStateBase {
 public:
  // Written on the main thread; atomic so that a worker may ask.
  std::atomic<bool> done = false;
  bool forgotten = false;
  std::exception_ptr error;
  // The error is a cancellation (TaskCanceled).
  bool canceled = false;
  // Taken by the first TaskSource call that completes the task (any thread).
  std::atomic<bool> claimed = false;

  // Records the task's failure (before Complete).
  void SetError(std::exception_ptr e);

  void AddWaiter(std::coroutine_handle<> h) {
    if (!first_)
      first_ = h;
    else
      more_.push_back(h);
  }
  // Marks the task complete; resumes every waiter but the last and returns the last one (or a
  // no-op handle) for the caller to resume or transfer to.
  std::coroutine_handle<> Complete();
  void ReportIfForgotten();

 private:
  std::coroutine_handle<> first_;
  std::vector<std::coroutine_handle<>> more_;
  bool reported_ = false;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  std::optional<T> value;
};
template <>
class TaskState<void> : public TaskStateBase {};

// Every live coroutine frame is registered so the app can free suspended ones at shutdown.
struct FrameLink {
  FrameLink* prev = nullptr;
  FrameLink* next = nullptr;
  std::coroutine_handle<> handle;
};
void RegisterFrame(FrameLink* link);
void UnregisterFrame(FrameLink* link);

// True on a thread other than the app's main thread (false while no app has set one).
bool OffMainThread();
// Hands `fn` to the main thread's next main-thread phase; false (and `fn` dropped) when no app runs.
bool PostToMainThread(std::function<void()> fn);

struct BindToken {
  std::weak_ptr<Object> object;
};

class PromiseBase {
 public:
  static void* operator new(std::size_t size) { return AllocateBlock(size); }
  static void operator delete(void* p, std::size_t size) noexcept { FreeBlock(p, size); }

  PromiseBase() { RegisterFrame(&link_); }
  ~PromiseBase() { UnregisterFrame(&link_); }
  PromiseBase(const PromiseBase&) = delete;

  bool BoundObjectGone() const {
    if (!hasBinding_) return false;
    auto s = bound_.lock();
    return !s || s->IsDestroyed();
  }
  void Bind(std::weak_ptr<Object> o) {
    bound_ = std::move(o);
    hasBinding_ = true;
  }

 protected:
  FrameLink link_;

 private:
  std::weak_ptr<Object> bound_;
  bool hasBinding_ = false;
};

template <class A>
decltype(auto) GetAwaiter(A&& a) {
  if constexpr (requires { std::forward<A>(a).operator co_await(); }) {
    return std::forward<A>(a).operator co_await();
  } else {
    return std::forward<A>(a);
  }
}

// Wraps every awaiter of a task body: after a real suspension, a destroyed bound object turns the
// resumption into a cancellation.
template <class Aw>
struct CancelCheckAwaiter {
  Aw inner;
  PromiseBase* promise;
  bool suspended = false;

  bool await_ready() { return inner.await_ready(); }
  template <class P>
  auto await_suspend(std::coroutine_handle<P> h) {
    suspended = true;
    return inner.await_suspend(h);
  }
  decltype(auto) await_resume() {
    // A resumption on a worker does not look at the object (the main thread may be destroying it);
    // the next resumption on the main thread does.
    if (suspended && !OffMainThread() && promise->BoundObjectGone()) {
      // The inner result is left unread (a failure of the awaited task too); the inner awaiter,
      // and what it holds, goes as the cancellation leaves this await.
      throw TaskCanceled();
    }
    return inner.await_resume();
  }
};

template <class T>
class Promise;

template <class T>
struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise<T>> h) noexcept {
    // A body that ended on a worker: its frame and its completion go to the main thread.
    if (OffMainThread() && PostToMainThread([h] {
          std::coroutine_handle<> next = Finish(h);
          if (next != std::noop_coroutine()) next.resume();
        }))
      return std::noop_coroutine();
    return Finish(h);
  }
  void await_resume() noexcept {}

  // No Task handle owns the frame (a handle keeps only the shared result), so the finished frame
  // frees itself here, before any waiter runs: a waiter may drop the last reference to what the
  // frame's parameters hold. The last waiter is returned rather than resumed so the caller
  // transfers to it: a long chain of tasks finishing each other then runs without growing the stack.
  static std::coroutine_handle<> Finish(std::coroutine_handle<Promise<T>> h) noexcept {
    std::shared_ptr<TaskState<T>> state = std::move(h.promise().state);
    h.destroy();
    return state->Complete();
  }
};

template <class T>
class PromiseCommon : public PromiseBase {
 public:
  std::shared_ptr<TaskState<T>> state = MakeSharedBlock<TaskState<T>>();

  PromiseCommon() { link_.handle = std::coroutine_handle<Promise<T>>::from_promise(static_cast<Promise<T>&>(*this)); }
  std::suspend_never initial_suspend() noexcept { return {}; }
  FinalAwaiter<T> final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->SetError(std::current_exception()); }

  template <class A>
  auto await_transform(A&& a) {
    using Aw = std::decay_t<decltype(GetAwaiter(std::forward<A>(a)))>;
    return CancelCheckAwaiter<Aw>{GetAwaiter(std::forward<A>(a)), this};
  }
  std::suspend_never await_transform(BindToken token) {
    Bind(std::move(token.object));
    return {};
  }
};

template <class T>
class Promise : public PromiseCommon<T> {
 public:
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& v) {
    this->state->value.emplace(std::forward<U>(v));
  }
};

template <>
class Promise<void> : public PromiseCommon<void> {
 public:
  Task<void> get_return_object();
  void return_void() {}
};

}  // namespace detail

// `co_await BindTo(object)` inside a task body: the task ends with a cancellation at its next
// resumption after `object` is destroyed.
inline detail::BindToken BindTo(Object* object) {
  return {object ? std::weak_ptr<Object>(object->shared_from_this()) : std::weak_ptr<Object>()};
}

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using State = detail::TaskState<T>;

  Task() = default;
  explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}

  bool Valid() const { return state_ != nullptr; }
  // A default-constructed task counts as completed.
  bool IsCompleted() const { return !state_ || state_->done; }
  bool IsFaulted() const { return state_ && state_->done && state_->error && !state_->canceled; }
  bool IsCanceled() const { return state_ && state_->done && state_->canceled; }
  std::exception_ptr Error() const { return state_ ? state_->error : nullptr; }

  // The result of a completed task (rethrows its failure).
  decltype(auto) Result() const {
    if (state_ && state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return *state_->value;
  }

  // Runs on by itself; a failure other than a cancellation is logged.
  void Forget() const {
    if (!state_) return;
    state_->forgotten = true;
    if (state_->done) state_->ReportIfForgotten();
  }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return !state || state->done; }
    void await_suspend(std::coroutine_handle<> h) { state->AddWaiter(h); }
    T await_resume() const {
      if (!state) {
        if constexpr (std::is_void_v<T>)
          return;
        else
          return T{};
      }
      if (state->error) std::rethrow_exception(state->error);
      if constexpr (!std::is_void_v<T>) return *state->value;
    }
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

  static Task FromException(std::exception_ptr e) {
    auto s = MakeSharedBlock<State>();
    s->SetError(std::move(e));
    s->done = true;
    return Task(std::move(s));
  }
  static Task Canceled() { return FromException(std::make_exception_ptr(TaskCanceled())); }
  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  static Task FromResult(U v) {
    auto s = MakeSharedBlock<State>();
    s->value.emplace(std::move(v));
    s->done = true;
    return Task(std::move(s));
  }

  const std::shared_ptr<State>& StatePtr() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

template <class T>
Task<T> detail::Promise<T>::get_return_object() {
  return Task<T>(this->state);
}
inline Task<void> detail::Promise<void>::get_return_object() { return Task<void>(this->state); }

[[nodiscard]] inline Task<void> CompletedTask() {
  auto s = MakeSharedBlock<detail::TaskState<void>>();
  s->done = true;
  return Task<void>(std::move(s));
}

// A task completed from outside a coroutine (callbacks, tweens, worker results). Completed off the
// main thread, it hands the completion to the main thread (IsCompleted turns true there).
template <class T = void>
class TaskSource {
 public:
  TaskSource() : state_(MakeSharedBlock<detail::TaskState<T>>()) {}
  Task<T> GetTask() const { return Task<T>(state_); }
  bool IsCompleted() const { return state_->done; }

  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  bool TrySetResult(U v) {
    if (state_->claimed.exchange(true)) return false;
    state_->value.emplace(std::move(v));
    Finish();
    return true;
  }
  template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
  bool TrySetResult() {
    if (state_->claimed.exchange(true)) return false;
    Finish();
    return true;
  }
  bool TrySetException(std::exception_ptr e) {
    if (state_->claimed.exchange(true)) return false;
    state_->SetError(std::move(e));
    Finish();
    return true;
  }
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(TaskCanceled())); }

 private:
  void Finish() {
    auto complete = [keep = state_] {
      std::coroutine_handle<> last = keep->Complete();
      if (last && last != std::noop_coroutine()) last.resume();
    };
    if (detail::OffMainThread() && detail::PostToMainThread(complete)) return;
    complete();
  }
  std::shared_ptr<detail::TaskState<T>> state_;
};

// Awaits every task; completes when all have. The first failure (in list order) is rethrown.
Task<void> WhenAll(std::vector<Task<void>> tasks);
// The same over a braced list; the tasks are kept in a block of the free lists.
Task<void> WhenAll(std::initializer_list<Task<void>> tasks);

// Frees every coroutine frame that is still suspended (app shutdown). Nothing may resume them after.
void DestroyAllSuspendedTasks();
size_t LiveTaskFrames();

}  // namespace Engine
