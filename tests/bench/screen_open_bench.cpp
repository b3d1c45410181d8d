// From the press of 确认 to the first frame showing the game screen whole (board, hero, enemy, shop
// and buttons): whole processes of screen_open.cpp (paced to 60 frames a second, every frame
// drawn), one per iteration, so that every iteration starts with nothing loaded. Goal: <= 300 ms
// for a player who reads the sign-in panel for a second and the dialog for half a second
// (BM_ConfirmToWholeScreen); BM_ConfirmToWholeScreenAtOnce presses both buttons as soon as they
// show. The time is the program's own measure; frames counts the frames of it.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "Spawn.h"
#include "engine/core/Paths.h"

namespace {

void Open(benchmark::State& state, const char* panelFrames, const char* dialogFrames) {
  double frames = 0;
  for (auto _ : state) {
    Spawn::Result r =
        Spawn::Run((Engine::Paths::ExecutableDir() / "screen_open").string(), {panelFrames, dialogFrames});
    double ms = 0, n = 0;
    std::istringstream out(r.out);
    if (!r.Ok() || !(out >> ms >> n)) {
      state.SkipWithError("screen_open failed (has the content been built?)");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    frames += n;
  }
  if (state.iterations() > 0) state.counters["frames"] = frames / static_cast<double>(state.iterations());
}

void BM_ConfirmToWholeScreen(benchmark::State& state) { Open(state, "60", "30"); }
BENCHMARK(BM_ConfirmToWholeScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ConfirmToWholeScreenAtOnce(benchmark::State& state) { Open(state, "0", "0"); }
BENCHMARK(BM_ConfirmToWholeScreenAtOnce)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
