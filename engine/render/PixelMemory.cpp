#include "engine/render/PixelMemory.h"

#include <SDL.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace Engine::PixelMemory {
namespace {

constexpr size_t kLarge = size_t{1} << 20;
constexpr size_t kHuge = size_t{2} << 20;
constexpr size_t kHeader = 64;  // keeps the block 64-byte aligned

struct Mapping {
  void* base;
  size_t length;
  size_t size;  // what was asked for
};

struct State {
  std::mutex mutex;
  std::unordered_map<void*, Mapping> blocks;
  SDL_malloc_func malloc = nullptr;
  SDL_calloc_func calloc = nullptr;
  SDL_realloc_func realloc = nullptr;
  SDL_free_func free = nullptr;
};

State& S() {
  static State* s = new State();  // outlives every static that may free through SDL at exit
  return *s;
}

void* MapLarge(size_t size) {
  if (size > SIZE_MAX - kHuge - kHeader) return nullptr;
  const size_t length = size + kHeader + kHuge;
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  auto aligned = (reinterpret_cast<uintptr_t>(base) + kHuge - 1) & ~(kHuge - 1);
  madvise(reinterpret_cast<void*>(aligned), length - (aligned - reinterpret_cast<uintptr_t>(base)), MADV_HUGEPAGE);
  void* user = reinterpret_cast<void*>(aligned + kHeader);
  std::lock_guard lock(S().mutex);
  S().blocks[user] = {base, length, size};
  return user;
}

// The mapping of a block made here, taken out of the registry; false for others' blocks.
bool TakeMapping(void* p, Mapping& out) {
  std::lock_guard lock(S().mutex);
  auto it = S().blocks.find(p);
  if (it == S().blocks.end()) return false;
  out = it->second;
  S().blocks.erase(it);
  return true;
}

void* Malloc(size_t size) { return size >= kLarge ? MapLarge(size) : S().malloc(size); }

void* Calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return count * size >= kLarge ? MapLarge(count * size) : S().calloc(count, size);  // mappings are zeroed
}

void Free(void* p) {
  if (!p) return;
  Mapping m;
  if (TakeMapping(p, m)) {
    munmap(m.base, m.length);
  } else {
    S().free(p);
  }
}

void* Realloc(void* p, size_t size) {
  if (!p) return Malloc(size);
  size_t old = 0;
  {
    std::lock_guard lock(S().mutex);
    auto it = S().blocks.find(p);
    if (it != S().blocks.end()) old = it->second.size;
  }
  if (old == 0) return S().realloc(p, size);  // the other allocator's block stays its own
  void* q = Malloc(size);
  if (!q) return nullptr;
  std::memcpy(q, p, old < size ? old : size);
  Free(p);
  return q;
}

}  // namespace

void Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    State& s = S();
    SDL_GetMemoryFunctions(&s.malloc, &s.calloc, &s.realloc, &s.free);
    SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free);
  });
}

int MappedBlocks() {
  std::lock_guard lock(S().mutex);
  return static_cast<int>(S().blocks.size());
}

}  // namespace Engine::PixelMemory
