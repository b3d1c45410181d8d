#pragma once
// Counts heap allocations so a benchmark can report them per iteration: every operator new, and
// (once CountSdlAllocations has run, before SDL allocates anything) every allocation SDL makes
// through its own allocator. Include it in one source file of a benchmark executable: it replaces
// the global operator new and delete.
//
// Where they come from: with VELTRANE_ALLOC_SITES=FILE set, the allocations counted between
// SitesBegin() and SitesEnd() have their call stacks written to FILE (with the process's memory map
// beside it, FILE.maps); tools/alloc_sites.py turns them into a list of the code that allocates.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/PixelMemory.h"

namespace BenchAllocations {

inline std::atomic<long> cpp{0};
inline std::atomic<long> sdl{0};

// Call stacks of counted allocations, in a buffer made before recording starts.
struct Site {
  void* frames[32];
  int depth;
};
constexpr long kMaxSites = 200000;
inline Site* sites = nullptr;
inline std::atomic<long> siteCount{0};
inline std::atomic<bool> recording{false};
inline bool armed = false;
inline thread_local bool inSite = false;

inline void RecordSite() {
  if (!recording.load(std::memory_order_relaxed) || inSite) return;
  const long i = siteCount.fetch_add(1, std::memory_order_relaxed);
  if (i >= kMaxSites) return;
  inSite = true;  // backtrace may allocate the first time
  sites[i].depth = backtrace(sites[i].frames, 32);
  inSite = false;
}

// Starts recording when VELTRANE_ALLOC_SITES names a file.
inline void SitesBegin() {
  if (!std::getenv("VELTRANE_ALLOC_SITES")) return;
  if (!sites) {
    sites = static_cast<Site*>(std::calloc(kMaxSites, sizeof(Site)));
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder before anything is counted
  }
  siteCount = 0;
  armed = true;
  recording = true;
}

// Pauses and resumes recording between SitesBegin and SitesEnd (to leave the benchmark's own work
// out).
inline void SitesRecord(bool on) {
  if (armed) recording = on;
}

// Stops recording and writes the stacks (one line each, "S" then the return addresses).
inline void SitesEnd() {
  recording = false;
  if (!armed) return;
  armed = false;
  const char* path = std::getenv("VELTRANE_ALLOC_SITES");
  if (FILE* f = std::fopen(path, "w")) {
    const long n = std::min(siteCount.load(), kMaxSites);
    for (long i = 0; i < n; ++i) {
      std::fputs("S", f);
      for (int j = 0; j < sites[i].depth; ++j) std::fprintf(f, " %p", sites[i].frames[j]);
      std::fputs("\n", f);
    }
    std::fclose(f);
  }
  std::ifstream maps("/proc/self/maps");
  std::ofstream(std::string(path) + ".maps") << maps.rdbuf();
}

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
        RecordSite();
        return sdlMalloc(n);
      },
      [](size_t n, size_t size) {
        sdl.fetch_add(1, std::memory_order_relaxed);
        RecordSite();
        return sdlCalloc(n, size);
      },
      [](void* p, size_t n) {
        sdl.fetch_add(1, std::memory_order_relaxed);
        RecordSite();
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
  BenchAllocations::RecordSite();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
