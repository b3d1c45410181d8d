// The game executable: parses the command line, opens the window (or the headless renderer) and the
// sound output, builds the start scene and runs the frame loop.
#include <cstdio>
#include <string>

#include "Bot/Session.h"
#include "Game/Effects/ToastManager.h"
#include "Main/StartScene.h"
#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/StopSignals.h"
#include "engine/app/WindowRunner.h"
#include "engine/audio/AudioSystem.h"

int main(int argc, char** argv) {
  using Engine::AppOptions;
  std::string error;
  auto options = AppOptions::Parse(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), AppOptions::Usage());
    return 2;
  }
  if (options->help) {
    std::printf("%s", AppOptions::Usage());
    return 0;
  }
  if (!options->CheckFolders(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (options->bot || options->monkey) {
    // One of the game's own players, headless (`--bot SEED`, `--monkey EVENTS`). Ctrl+C or SIGTERM
    // ends it at the next frame with its report so far.
    Engine::StopSignals stop;
    Veltrane::Bot::Session session(*options);
    Engine::HeadlessRunner runner(session.Options());
    Engine::AudioOptions silent;
    silent.silent = true;
    Engine::AudioSystem audio(silent);
    Veltrane::BuildStartScene();
    return session.Run(runner);
  }
  if (options->headless) {
    Engine::StopSignals stop;
    Engine::HeadlessRunner runner(*options);
    if (!runner.Ok()) return 1;
    Engine::AudioOptions silent;
    silent.silent = true;
    Engine::AudioSystem audio(silent);
    Veltrane::BuildStartScene();
    return runner.Run();
  }
  Engine::WindowRunner runner(*options);
  if (!runner.Ok()) {
    std::fprintf(stderr,
                 "%s\nRun headless instead, for example:\n  veltrane --headless --frames 120 --screenshot out.png\n",
                 runner.Error().c_str());
    return 1;
  }
  Engine::AudioSystem audio;
  // F12's screenshot, once written, is announced by a toast (the picture itself shows none).
  Engine::WindowRunner::SetScreenshotHandler([](const std::string& path, bool saved) {
    ToastManager::ShowToast(saved ? "截图已保存到 screenshots 文件夹" : "截图保存失败");
  });
  Veltrane::BuildStartScene();
  return runner.Run();
}
