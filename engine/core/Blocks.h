#pragma once
// Size-classed free lists for the small objects steady play makes and drops every frame (coroutine
// frames, task states, nodes and components of short-lived views, tween states): once each size has
// been seen, a warm frame stops asking the heap. Any thread may allocate and free. With
// AddressSanitizer on, blocks go straight to the heap so a use after free is still caught.
#include <cstddef>
#include <memory>
#include <utility>

namespace Engine {

void* AllocateBlock(std::size_t size);
void FreeBlock(void* p, std::size_t size) noexcept;

// An allocator over the blocks, for std::allocate_shared and containers.
template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const noexcept {
    return true;
  }
};

// std::make_shared with the object and its count in one block.
template <class T, class... Args>
std::shared_ptr<T> MakeSharedBlock(Args&&... args) {
  return std::allocate_shared<T>(BlockAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace Engine
