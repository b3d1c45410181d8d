// The whole game as the seeded bot plays it (Release build):
//   BM_BotTenLevels/SEED      a whole bot run to level 10 as a process (`veltrane --headless --bot
//                             SEED`): wall time, frames, level reached, won, and the process's peak
//                             memory "peak_MB" (goal <= 100 MB); "soft_lock" 1 when the bot
//                             stopped on one. Headless frames nobody reads are not drawn, so the
//                             run takes seconds. Also the PNG decoding done on the main thread:
//                             "decode_ms", "decode_pictures", "decode_frames_over_2ms" and the
//                             worst frame's "decode_max_ms".
//   BM_BotDrawnTenLevels/SEED the same run drawing every frame at 1080 x 2340, as a window does
//                             (VELTRANE_BOT_DRAW=1; minutes): the same counters, the goal being
//                             no frame over 2 ms of decoding.
//   BM_BotLaunchOverBareSdl   launch to the interactive sign-in panel (the signin_launch program)
//                             beside a bare SDL program that opens the same renderer and presents
//                             one frame, in turn: "ratio".
//   BM_BotSpinFrame           one frame of the game screen in the middle of a spin, drawn at
//                             1080 x 2340 as a window draws every frame, on the board the bot has
//                             built (update, layout, drawing; the bot's own looking is not timed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Bot/Driver.h"
#include "Bot/Look.h"
#include "Bot/Player.h"
#include "Game/State/Matrix.h"
#include "Main/StartScene.h"
#include "Ratio.h"
#include "Spawn.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() { return Engine::Paths::ExecutableDir().parent_path(); }

bool RunHere(const char* name) { return Spawn::Run((Engine::Paths::ExecutableDir() / name).string()).Ok(); }

// A 10-level bot run of `seed` as a process, with the main-thread decoding it reports; its figures
// as counters. `draw`: every frame drawn (VELTRANE_BOT_DRAW).
void BotRun(benchmark::State& state, bool draw) {
  const std::string seed = std::to_string(state.range(0));
  const std::string game = (BuildDir() / "game" / "veltrane").string();
  setenv(draw ? "VELTRANE_BOT_DRAW" : "VELTRANE_BOT_DECODES", "1", 1);
  Spawn::Result r;
  for (auto _ : state) {
    r = Spawn::Run(game, {"--headless", "--bot", seed, "--levels", "10"});
    // 1 is a soft lock: the figures still stand, marked.
    if (!r.started || (r.exitCode != 0 && r.exitCode != 1)) break;
  }
  unsetenv("VELTRANE_BOT_DRAW");
  unsetenv("VELTRANE_BOT_DECODES");
  if (!r.started || (r.exitCode != 0 && r.exitCode != 1)) {
    state.SkipWithError(("the bot run ended with " + std::to_string(r.exitCode) + ": " + r.out).c_str());
    return;
  }
  // "bot: seed S, reached level L, won|lost, F frames, T s" is the last line, the decoding the one
  // before it.
  unsigned long long s = 0;
  int level = 0;
  char outcome[8] = {};
  long long frames = 0;
  double seconds = 0;
  size_t at = r.out.rfind("bot: ");
  if (at == std::string::npos ||
      std::sscanf(r.out.c_str() + at, "bot: seed %llu, reached level %d, %7[a-z], %lld frames, %lf s", &s, &level,
                  outcome, &frames, &seconds) != 5) {
    state.SkipWithError(("no report line in: " + r.out).c_str());
    return;
  }
  unsigned long long pictures = 0;
  double decodeMs = 0, maxMs = 0;
  long long decodeFrames = 0, over = 0, worstFrame = 0;
  size_t decoding = r.out.rfind("bot: main-thread decoding: ");
  if (decoding == std::string::npos ||
      std::sscanf(r.out.c_str() + decoding,
                  "bot: main-thread decoding: %llu pictures, %lf ms, in %lld frames, %lld over 2 ms, at most %lf ms "
                  "(frame %lld)",
                  &pictures, &decodeMs, &decodeFrames, &over, &maxMs, &worstFrame) != 6) {
    state.SkipWithError(("no decoding line in: " + r.out).c_str());
    return;
  }
  state.counters["level"] = level;
  state.counters["won"] = std::string(outcome) == "won" ? 1 : 0;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["run_s"] = r.seconds;
  state.counters["peak_MB"] = r.peakMB;
  state.counters["soft_lock"] = r.exitCode == 1 ? 1 : 0;
  state.counters["decode_pictures"] = static_cast<double>(pictures);
  state.counters["decode_ms"] = decodeMs;
  state.counters["decode_frames_over_2ms"] = static_cast<double>(over);
  state.counters["decode_max_ms"] = maxMs;
}

// First, while this process is still small: a child started by posix_spawn shares this process's
// memory until it execs, and the kernel counts that high-water mark as the child's peak too.
void BM_BotTenLevels(benchmark::State& state) { BotRun(state, false); }
BENCHMARK(BM_BotTenLevels)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_BotDrawnTenLevels(benchmark::State& state) { BotRun(state, true); }
BENCHMARK(BM_BotDrawnTenLevels)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_BotLaunchOverBareSdl(benchmark::State& state) {
  BenchRatio::Alternate(
      state, "launch", [] { return RunHere("signin_launch"); }, "bare_sdl", [] { return RunHere("bare_sdl_start"); });
}
BENCHMARK(BM_BotLaunchOverBareSdl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

bool InSpin() {
  Matrix* m = Veltrane::Bot::LiveMatrix();
  return m && m->IsBattle();
}

void BM_BotSpinFrame(benchmark::State& state) {
  Engine::Log::SetConsoleEnabled(false);
  Engine::AppOptions options;
  options.headless = true;
  options.seed = 4;
  options.packageDir = (BuildDir() / "game").string();
  fs::path data = BuildDir() / "bot_bench_data";
  fs::remove_all(data);
  options.dataDir = data.string();
  Engine::HeadlessRunner runner(options);
  Engine::AudioOptions silent;
  silent.silent = true;
  Engine::AudioSystem audio(silent);
  Veltrane::BuildStartScene();
  Veltrane::Bot::Driver driver(runner);
  Veltrane::Bot::PlayerOptions po;
  po.seed = 4;
  po.playOn = true;
  Veltrane::Bot::Player bot(driver, po);
  // A few turns first, so the board has grown.
  if (!bot.PlayTurns(3) || !bot.PlayUntil(InSpin)) {
    state.SkipWithError(("the bot did not reach a spin: " + bot.Why()).c_str());
    return;
  }
  int64_t spins = 1;
  for (auto _ : state) {
    if (!InSpin()) {
      state.PauseTiming();
      bool again = bot.PlayUntil(InSpin);
      ++spins;
      state.ResumeTiming();
      if (!again) {
        state.SkipWithError(("the bot did not reach another spin: " + bot.Why()).c_str());
        break;
      }
    }
    runner.GetApp().StepFrame();
    runner.Ui().Draw();
  }
  state.counters["spins"] = static_cast<double>(spins);
}
// One run only (the game's singletons live for the process): a fixed number of frames.
BENCHMARK(BM_BotSpinFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
