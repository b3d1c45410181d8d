#include "engine/render/PixelMemory.h"

#include <SDL.h>
#include <sys/mman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace Engine::PixelMemory {
namespace {

constexpr size_t kMapped = size_t{1} << 20;  // mapped on its own from this size up
constexpr size_t kHuge = size_t{2} << 20;
constexpr size_t kPage = 4096;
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

// A block of its own, given back to the system when freed. From one huge page up it starts on a
// huge-page boundary and its whole huge pages are marked for them; the part past the last whole
// one keeps small pages, so a block never holds more memory than its size rounded up to a page.
void* MapLarge(size_t size) {
  if (size > SIZE_MAX - kHuge - kHeader - kPage) return nullptr;
  const bool huge = size + kHeader >= kHuge;
  const size_t length = ((size + kHeader + kPage - 1) & ~(kPage - 1)) + (huge ? kHuge : 0);
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(base);
  if (huge) {
    start = (start + kHuge - 1) & ~(kHuge - 1);
    madvise(reinterpret_cast<void*>(start), (size + kHeader) & ~(kHuge - 1), MADV_HUGEPAGE);
  }
  void* user = reinterpret_cast<void*>(start + kHeader);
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

void* Malloc(size_t size) { return size >= kMapped ? MapLarge(size) : S().malloc(size); }

void* Calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return count * size >= kMapped ? MapLarge(count * size) : S().calloc(count, size);  // mappings are zeroed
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
#ifdef __GLIBC__
    // A fixed threshold (see the header).
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
  });
}

int MappedBlocks() {
  std::lock_guard lock(S().mutex);
  return static_cast<int>(S().blocks.size());
}

}  // namespace Engine::PixelMemory
