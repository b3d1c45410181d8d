// Launch to the interactive sign-in panel, as whole processes: the game's launch (signin_launch)
// beside a bare SDL program that opens the same renderer and presents one frame (bare_sdl_start),
// both started from here and waited for, in turn, so the two meet the same machine. Goal: the
// launch <= 3 x the bare SDL start (BM_LaunchOverBareSdl: ratio).
#include <benchmark/benchmark.h>

#include <string>

#include "Ratio.h"
#include "Spawn.h"
#include "engine/core/Paths.h"

namespace {

// Runs a program of this folder to its end, its output thrown away; false when it did not start
// or did not exit with 0.
bool Run(const char* name) { return Spawn::Run((Engine::Paths::ExecutableDir() / name).string()).Ok(); }

void RunEach(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    if (!Run(name)) {
      state.SkipWithError((std::string(name) + " failed").c_str());
      break;
    }
  }
}

void BM_LaunchToSignIn(benchmark::State& state) { RunEach(state, "signin_launch"); }
BENCHMARK(BM_LaunchToSignIn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_BareSdlStart(benchmark::State& state) { RunEach(state, "bare_sdl_start"); }
BENCHMARK(BM_BareSdlStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Both, in turn, in one run: the ratio the goal is about.
void BM_LaunchOverBareSdl(benchmark::State& state) {
  BenchRatio::Alternate(
      state, "launch", [] { return Run("signin_launch"); }, "bare_sdl", [] { return Run("bare_sdl_start"); });
}
BENCHMARK(BM_LaunchOverBareSdl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
