#include "engine/core/Blocks.h"

#include <mutex>
#include <new>
#include <vector>

namespace Engine {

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

}  // namespace Engine
