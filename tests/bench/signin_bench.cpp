// The sign-in panel's frame, headless at the design resolution (1080 x 2340), on the real game:
// booted to the panel, then one whole frame per iteration (update, layout, draw list, software
// drawing, present), beside one whole-frame memcpy on the same machine. Goals: the drawn frame
// <= 4 ms and <= 3 x the memcpy (BM_SignInFrameOverMemcpy: ratio); an idle frame allocates nothing
// (allocs/frame counts operator new and SDL's own allocations). A headless frame that nobody reads
// is not drawn (BM_SignInFrameUnread).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "Allocations.h"
#include "Ratio.h"
#include "SignInBoot.h"
#include "engine/core/Log.h"

namespace {

struct SignIn {
  SignInBoot::Game game;
  bool ok = false;
  std::vector<uint8_t> copy;

  SignIn() {
    ok = game.runner.Ok() && game.StepToSignIn();
    // A few frames more, so that what the first frames make once (textures, rendered labels) is made.
    game.runner.Ui().SetDrawEachFrame(true);
    game.runner.GetApp().StepFrames(3);
    SDL_Surface* s = game.runner.Device().Surface();
    copy.assign(static_cast<size_t>(s->pitch) * s->h, 0);
  }
  Engine::App& App() { return game.runner.GetApp(); }
  Engine::UiSystem& Ui() { return game.runner.Ui(); }
  void Memcpy() {
    SDL_Surface* s = game.runner.Device().Surface();
    std::memcpy(copy.data(), s->pixels, copy.size());
    benchmark::ClobberMemory();
  }
};

SignIn& Panel() {
  static SignIn s;
  return s;
}

bool Ready(benchmark::State& state) {
  if (Panel().ok) return true;
  state.SkipWithError("the game did not reach the sign-in panel (has the content been built?)");
  return false;
}

// Whole frames of the idle panel, drawn or not, with the heap allocations they make.
void IdleFrames(benchmark::State& state, bool drawn) {
  if (!Ready(state)) return;
  SignIn& s = Panel();
  s.Ui().SetDrawEachFrame(drawn);
  long before = BenchAllocations::Total();
  uint64_t drawnBefore = s.Ui().FramesDrawn();
  for (auto _ : state) s.App().StepFrame();
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(BenchAllocations::Total() - before) / n;
  state.counters["drawn/frame"] = static_cast<double>(s.Ui().FramesDrawn() - drawnBefore) / n;
  s.Ui().SetDrawEachFrame(true);
}

// A whole frame, drawn.
void BM_SignInFrame(benchmark::State& state) { IdleFrames(state, true); }
BENCHMARK(BM_SignInFrame)->Unit(benchmark::kMillisecond);

// A headless frame that nobody reads: not drawn.
void BM_SignInFrameUnread(benchmark::State& state) { IdleFrames(state, false); }
BENCHMARK(BM_SignInFrameUnread)->Unit(benchmark::kMicrosecond);

// One memcpy of the whole frame (1080 x 2340 x 4 bytes).
void BM_WholeFrameMemcpy(benchmark::State& state) {
  if (!Ready(state)) return;
  SignIn& s = Panel();
  for (auto _ : state) s.Memcpy();
}
BENCHMARK(BM_WholeFrameMemcpy)->Unit(benchmark::kMillisecond);

// Both, alternating, in one run: the ratio the goal is about.
void BM_SignInFrameOverMemcpy(benchmark::State& state) {
  if (!Ready(state)) return;
  SignIn& s = Panel();
  s.Ui().SetDrawEachFrame(true);
  BenchRatio::Alternate(
      state, "frame",
      [&] {
        s.App().StepFrame();
        return true;
      },
      "memcpy",
      [&] {
        s.Memcpy();
        return true;
      });
}
BENCHMARK(BM_SignInFrameOverMemcpy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return BenchAllocations::RunBenchmarks(argc, argv); }
