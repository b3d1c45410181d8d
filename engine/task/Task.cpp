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
  canceled = IsCancellation(e);
  error = std::move(e);
}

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

void TaskStateBase::ReportIfForgotten() {
  if (!forgotten || !done || !error || reported_ || canceled) return;
  reported_ = true;
  LogFailure("task", error);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_BLOCKS_FROM_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_BLOCKS_FROM_HEAP 1
#endif

#ifndef VELTRANE_BLOCKS_FROM_HEAP
namespace {
// Blocks are grouped by size in steps of kBlockStep up to kBlockClasses steps; larger ones go to
// the heap. Each class keeps at most kKeptBlocks free blocks.
constexpr std::size_t kBlockStep = 64;
constexpr std::size_t kBlockClasses = 32;
constexpr std::size_t kKeptBlocks = 512;

struct BlockPool {
  std::mutex mutex;
  std::vector<void*> free[kBlockClasses];
};
BlockPool& Blocks() {
  static BlockPool* pool = new BlockPool;  // never freed: frames may end after static teardown
  return *pool;
}
}  // namespace
#endif

void* AllocateBlock(std::size_t size) {
#ifndef VELTRANE_BLOCKS_FROM_HEAP
  const std::size_t cls = (size + kBlockStep - 1) / kBlockStep;
  if (cls > 0 && cls <= kBlockClasses) {
    BlockPool& pool = Blocks();
    {
      std::lock_guard lock(pool.mutex);
      std::vector<void*>& list = pool.free[cls - 1];
      if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
      }
    }
    return ::operator new(cls* kBlockStep);
  }
#endif
  return ::operator new(size);
}

void FreeBlock(void* p, std::size_t size) noexcept {
#ifndef VELTRANE_BLOCKS_FROM_HEAP
  const std::size_t cls = (size + kBlockStep - 1) / kBlockStep;
  if (p && cls > 0 && cls <= kBlockClasses) {
    BlockPool& pool = Blocks();
    std::lock_guard lock(pool.mutex);
    std::vector<void*>& list = pool.free[cls - 1];
    if (list.size() < kKeptBlocks) {
      if (list.capacity() == 0) list.reserve(kKeptBlocks);  // grows once, so a warm free never allocates
      list.push_back(p);
      return;
    }
  }
#endif
  ::operator delete(p);
}

namespace {
std::mutex& FramesMutex() {
  static std::mutex m;
  return m;
}
FrameLink& FramesHead() {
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
    h.destroy();
  }
}

size_t LiveTaskFrames() {
  std::lock_guard lock(detail::FramesMutex());
  return detail::frameCount;
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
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

}  // namespace Engine
