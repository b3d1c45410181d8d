// From the press of 确认 in the sign-in dialog to the first frame that shows the game screen whole,
// as one process: booted as `veltrane --headless` boots (SignInBoot.h) with a data folder of its own
// emptied first (no account is remembered, so the dialog comes), every frame drawn and paced to 60
// frames a second as a window's are, driven by pointer as a player would: the sign-in panel read
// for <panel frames>, its start button pressed, the dialog read for <dialog frames>, 确认 pressed.
// The screen is whole at the end of the frame after the one that took its cover away (the cover
// goes at the end of its frame). <result delay> sets the publishing stand-in's delay of the sign-in
// and compliance results (its simulated network), -1 keeps the settings' value.
//
// Prints "<ms> <frames> <admitted ms> <admitted frames>": real milliseconds and frames from the
// release of 确认 (the click) to the end of that frame, and from the frame in which the admission
// opened the screen to the same end. Exit code 0, or 1 when a step did not come.
// Usage: screen_open [panel frames = 60] [dialog frames = 30] [result delay = -1]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "Bot/Driver.h"
#include "Game/Board/GameUI.h"
#include "SignInBoot.h"
#include "engine/core/Log.h"
#include "sdk/common/SdkSettings.h"
#include "sdk/publisher/Platform.h"

namespace {
constexpr const char* kData = "screen_open_data";
}

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  const int panelFrames = argc > 1 ? std::atoi(argv[1]) : 60;
  const int dialogFrames = argc > 2 ? std::atoi(argv[2]) : 30;
  const int resultDelay = argc > 3 ? std::atoi(argv[3]) : -1;
  Engine::Log::SetConsoleEnabled(false);
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(SignInBoot::Options(kData).dataDir), ignored);
  SignInBoot::Game game(kData);
  if (!game.runner.Ok()) return 1;
  if (resultDelay >= 0) {
    Sdk::PublisherBehaviour behaviour = Sdk::SdkSettings::Load().publisher.behaviour;
    behaviour.resultDelayMs = resultDelay;
    Sdk::Publisher::Platform::SetBehaviour(behaviour);
  }
  game.runner.Ui().SetDrawEachFrame(true);
  Veltrane::Bot::Driver d(game.runner);
  const auto beat = std::chrono::nanoseconds(1'000'000'000 / 60);
  auto due = Clock::now();
  // The start of the frame in which the admission opened the screen, and the frames before it.
  Clock::time_point frameStart = due, admitted{};
  int64_t admittedFrame = -1;
  d.OnFrame([&] {
    if (admittedFrame < 0 && GameUI::instance) {
      admitted = frameStart;
      admittedFrame = d.Frames() - 1;
    }
    due += beat;
    std::this_thread::sleep_until(due);
    if (Clock::now() > due + beat) due = Clock::now();  // a frame that ran long starts a new beat
    frameStart = Clock::now();
  });
  if (!d.StepUntil(SignInBoot::Interactive, 600)) return 1;
  d.Step(panelFrames);
  if (!d.Click(d.Find("StartGame"))) return 1;
  if (!d.StepUntil([&] { return d.Find("SignInConfirm") != nullptr; }, 600)) return 1;
  d.Step(dialogFrames);
  Engine::Node* confirm = d.Find("SignInConfirm");
  if (!confirm || !d.Reachable(confirm)) return 1;
  const Engine::Vec2 at = Veltrane::Bot::Driver::CenterOf(confirm);
  d.Press(at, Engine::kMousePointer);
  const auto pressed = Clock::now();
  const int64_t first = d.Frames();
  d.Release(at, Engine::kMousePointer);
  const auto whole = [] {
    GameUI* screen = GameUI::instance.Get();
    return screen && !screen->Covered();
  };
  if (!d.StepUntil(whole, 1200)) return 1;
  d.Step(1);
  const auto end = Clock::now();
  using Ms = std::chrono::duration<double, std::milli>;
  std::printf("%.1f %lld %.1f %lld\n", Ms(end - pressed).count(), static_cast<long long>(d.Frames() - first),
              Ms(end - admitted).count(), static_cast<long long>(d.Frames() - admittedFrame));
  return 0;
}
