// The game's launch to the interactive sign-in panel, as one process: booted as `veltrane
// --headless` boots (SignInBoot.h), stepped until the sign-in panel's start button shows, that
// frame drawn, and the process ends (exit code 0, or 1 when the panel did not come within 600
// frames). The launch benchmark times it beside the bare SDL start (bare_sdl_start.cpp).
// VELTRANE_LAUNCH_TRACE=1 prints when each frame ended.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "SignInBoot.h"

int main() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const bool trace = std::getenv("VELTRANE_LAUNCH_TRACE") != nullptr;
  auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  SignInBoot::Game game;
  if (!game.runner.Ok()) return 1;
  if (trace) std::fprintf(stderr, "%7.2f ms  start scene built\n", ms());
  for (int frame = 1; frame <= 600; ++frame) {
    game.runner.GetApp().StepFrame();
    if (trace) std::fprintf(stderr, "%7.2f ms  frame %d\n", ms(), frame);
    if (SignInBoot::Interactive()) {
      game.runner.Ui().Draw();
      if (trace) std::fprintf(stderr, "%7.2f ms  sign-in panel drawn\n", ms());
      return 0;
    }
  }
  std::fprintf(stderr, "the sign-in panel did not show within 600 frames\n");
  return 1;
}
