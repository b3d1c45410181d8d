#include "engine/core/MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Engine::MainThread {
namespace {
std::atomic<std::thread::id> mainId{};
}

void Set() { mainId = std::this_thread::get_id(); }

bool IsCurrent() { return std::this_thread::get_id() == mainId.load(); }

bool IsOther() {
  std::thread::id main = mainId.load();
  return main != std::thread::id() && std::this_thread::get_id() != main;
}

#ifndef NDEBUG
void Check(const char* what) {
  if (!IsOther()) return;
  // Not through the log: its sinks belong to the main thread too.
  std::fprintf(stderr, "fatal: %s off the main thread\n", what);
  std::fflush(stderr);
  std::abort();
}
#endif

}  // namespace Engine::MainThread
