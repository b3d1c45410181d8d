#pragma once
// Counts heap allocations so a benchmark can report them per iteration: every operator new, and
// (once CountSdlAllocations has run, before SDL allocates anything) every allocation SDL makes
// through its own allocator. Include it in one source file of a benchmark executable: it replaces
// the global operator new and delete.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Log.h"
#include "engine/render/PixelMemory.h"

namespace BenchAllocations {

inline std::atomic<long> cpp{0};
inline std::atomic<long> sdl{0};

inline SDL_malloc_func sdlMalloc = nullptr;
inline SDL_calloc_func sdlCalloc = nullptr;
inline SDL_realloc_func sdlRealloc = nullptr;
inline SDL_free_func sdlFree = nullptr;

// Routes SDL's allocations through counting wrappers. Call first thing in main.
inline void CountSdlAllocations() {
  SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
  SDL_SetMemoryFunctions(
      [](size_t n) {
        sdl.fetch_add(1, std::memory_order_relaxed);
        return sdlMalloc(n);
      },
      [](size_t n, size_t size) {
        sdl.fetch_add(1, std::memory_order_relaxed);
        return sdlCalloc(n, size);
      },
      [](void* p, size_t n) {
        sdl.fetch_add(1, std::memory_order_relaxed);
        return sdlRealloc(p, n);
      },
      [](void* p) { sdlFree(p); });
}

// Both counts so far.
inline long Total() { return cpp.load() + sdl.load(); }

// A benchmark executable's main: SDL's allocations counted, then the benchmarks.
inline int RunBenchmarks(int argc, char** argv) {
  // The runner routes SDL's large blocks into huge pages; count on top of that, so those count too.
  Engine::PixelMemory::Install();
  CountSdlAllocations();
  Engine::Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace BenchAllocations

void* operator new(std::size_t n) {
  BenchAllocations::cpp.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
