/*
 * Finishes tasks, and tracks live coroutine frames in one circular, mutex-guarded list. A promise
 * links its frame on construction and unlinks it on destruction, so shutdown can walk the list and
 * free whatever is still suspended. A failure is stored through SetError before Complete wakes the
 * waiters, which then rethrow it.
 */
#include "engine/task/Task.h"

#include <mutex>

#include "engine/core/Guard.h"

namespace Engine {

bool IsCancellation(const std::exception_ptr& e) {
  if (!e) return false;
  try {
    std::rethrow_exception(e);
  } catch (const TaskCanceled&) {
    return true;
  } catch (...) {
    return false;
  }
}

namespace detail {

void TaskStateBase::SetError(std::exception_ptr e) {
  // Must precede the move below, which leaves `e` empty.
  canceled = IsCancellation(e);
  error = std::move(e);
}

// With waiters A, B, C, `first_` is A and `more_` holds B and C: A and B are resumed here and C is
// returned.
std::coroutine_handle<> TaskStateBase::Complete() {
  done = true;
  ReportIfForgotten();
  std::coroutine_handle<> first = first_;
  std::vector<std::coroutine_handle<>> more = std::move(more_);
  first_ = {};
  more_.clear();
  if (!first) return std::noop_coroutine();
  if (more.empty()) return first;
  first.resume();
  for (size_t i = 0; i + 1 < more.size(); ++i) more[i].resume();
  return more.back();
}

// Reached from both Complete and Forget, so whichever comes second logs; `reported_` keeps it to
// one log.
void TaskStateBase::ReportIfForgotten() {
  if (!forgotten || !done || !error || reported_ || canceled) return;
  reported_ = true;
  LogFailure("task", error);
}

namespace {
std::mutex& FramesMutex() {
  static std::mutex m;
  return m;
}
FrameLink& FramesHead() {
  // An empty list is the sentinel linked to itself, so linking and unlinking need no null checks
  // on neighbours.
  static FrameLink head{&head, &head, {}};
  return head;
}
size_t frameCount = 0;
}  // namespace

void RegisterFrame(FrameLink* link) {
  std::lock_guard lock(FramesMutex());
  FrameLink& head = FramesHead();
  link->next = &head;
  link->prev = head.prev;
  head.prev->next = link;
  head.prev = link;
  ++frameCount;
}

void UnregisterFrame(FrameLink* link) {
  std::lock_guard lock(FramesMutex());
  if (!link->prev) return;
  link->prev->next = link->next;
  link->next->prev = link->prev;
  link->prev = link->next = nullptr;
  --frameCount;
}

}  // namespace detail

void DestroyAllSuspendedTasks() {
  // Destroying a frame unregisters it; take them one at a time from the front.
  for (;;) {
    std::coroutine_handle<> h;
    {
      std::lock_guard lock(detail::FramesMutex());
      detail::FrameLink& head = detail::FramesHead();
      if (head.next == &head) return;
      h = head.next->handle;
    }
    // Outside the lock, because the promise's destructor takes the same non-recursive mutex in
    // UnregisterFrame.
    h.destroy();
  }
}

size_t LiveTaskFrames() {
  std::lock_guard lock(detail::FramesMutex());
  return detail::frameCount;
}

namespace {
// Tasks start hot, so awaiting them in turn does not serialise their work. A failure is held until
// the rest have finished.
template <class List>
Task<void> AwaitEach(List tasks) {
  std::exception_ptr first;
  for (size_t i = 0; i < tasks.size(); ++i) {
    Task<void> t = tasks[i];
    try {
      co_await t;
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}
}  // namespace

Task<void> WhenAll(std::vector<Task<void>> tasks) { return AwaitEach(std::move(tasks)); }

Task<void> WhenAll(std::initializer_list<Task<void>> tasks) {
  // Copied because the braced list's array dies with the caller's expression, while the coroutine
  // may still be suspended.
  return AwaitEach(std::vector<Task<void>, BlockAllocator<Task<void>>>(tasks));
}

}  // namespace Engine
