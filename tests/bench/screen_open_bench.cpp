// From the press of 确认 to the first frame showing the game screen whole (board, hero, enemy, shop
// and buttons): whole processes of screen_open.cpp (paced to 60 frames a second, every frame
// drawn), one per iteration, so that every iteration starts with nothing loaded. The time is the
// program's own measure; "frames" counts its frames, "admitted_ms" the part from the frame in which
// the compliance admission opened the screen.
//   BM_ConfirmToWholeScreen/latency:1   a player who reads the sign-in panel for a second and the
//                                       dialog for half a second, with the publishing stand-in's
//                                       simulated latency (its settings: 300 ms for the sign-in,
//                                       300 ms for the compliance check)
//   BM_ConfirmToWholeScreen/latency:0   the same without that latency: the game's own part.
//                                       Goal: <= 300 ms.
//   BM_ConfirmToWholeScreenAtOnce/...   both buttons pressed as soon as they show.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "Spawn.h"
#include "engine/core/Paths.h"

namespace {

void Open(benchmark::State& state, const char* panelFrames, const char* dialogFrames) {
  const std::string delay = state.range(0) ? "-1" : "0";
  double frames = 0, admittedMs = 0;
  for (auto _ : state) {
    Spawn::Result r =
        Spawn::Run((Engine::Paths::ExecutableDir() / "screen_open").string(), {panelFrames, dialogFrames, delay});
    double ms = 0, n = 0, admitted = 0, admittedFrames = 0;
    std::istringstream out(r.out);
    if (!r.Ok() || !(out >> ms >> n >> admitted >> admittedFrames)) {
      state.SkipWithError("screen_open failed (has the content been built?)");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    frames += n;
    admittedMs += admitted;
  }
  if (state.iterations() > 0) {
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["admitted_ms"] = admittedMs / static_cast<double>(state.iterations());
  }
}

// Both benchmarks run with and without the stand-in's latency, five processes each.
void Latencies(benchmark::internal::Benchmark* b) {
  b->ArgName("latency")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}

void BM_ConfirmToWholeScreen(benchmark::State& state) { Open(state, "60", "30"); }
BENCHMARK(BM_ConfirmToWholeScreen)->Apply(Latencies);

void BM_ConfirmToWholeScreenAtOnce(benchmark::State& state) { Open(state, "0", "0"); }
BENCHMARK(BM_ConfirmToWholeScreenAtOnce)->Apply(Latencies);

}  // namespace

BENCHMARK_MAIN();
