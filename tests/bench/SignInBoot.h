#pragma once
// The game booted headless to its sign-in panel, as `veltrane --headless` boots it: the headless
// runner over the built game (<build>/game) with a data folder of its own in the build, silent
// sound and the start scene. Shared by the sign-in frame benchmark and the launch program.
#include <filesystem>
#include <memory>

#include "Game/Start/LoginUI.h"
#include "Main/StartScene.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Paths.h"

namespace SignInBoot {

// `data`: the data folder's name in the build.
inline Engine::AppOptions Options(const char* data = "signin_bench_data") {
  Engine::AppOptions options;
  options.headless = true;
  const std::filesystem::path build = Engine::Paths::ExecutableDir().parent_path();
  options.packageDir = (build / "game").string();
  options.dataDir = (build / data).string();
  return options;
}

// The sign-in panel is up and its start button shows.
inline bool Interactive() {
  LoginUI* panel = LoginUI::loginUI.Get();
  return panel && panel->StartGame && panel->StartGame->GetNode()->ActiveInHierarchy();
}

struct Game {
  Engine::HeadlessRunner runner;
  std::unique_ptr<Engine::AudioSystem> audio;

  explicit Game(const char* data = "signin_bench_data") : runner(Options(data)) {
    Engine::AudioOptions silent;
    silent.silent = true;
    audio = std::make_unique<Engine::AudioSystem>(silent);
    Veltrane::BuildStartScene();
  }
  ~Game() { audio.reset(); }
  // Steps frames until the panel is interactive; false when it did not come within maxFrames.
  bool StepToSignIn(int maxFrames = 600) { return runner.GetApp().StepUntil(Interactive, maxFrames); }
};

}  // namespace SignInBoot
