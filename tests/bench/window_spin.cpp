// The window game at the design resolution (1080 x 2340 pixels) through spins, in real time: an SDL
// window with the renderer SDL_RENDER_DRIVER names (the software renderer unless it names another),
// the game's frame loop capped at 60 frames a second, booted to the game screen and kept spinning
// for the seconds given (10 by default). Prints the frames shown a second over that time, the frames'
// own work (update, layout, drawing and present) as median, 99th percentile and maximum, and how
// many frames took longer than a 60 fps frame. Needs a display: a virtual one (Xvfb) will do, with
// a screen taller than 2340 pixels so that the window keeps its size.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "Game/Board/GameUI.h"
#include "Game/Start/LoginUI.h"
#include "Game/State/GameLogic.h"
#include "Main/Main.h"
#include "Main/StartScene.h"
#include "engine/app/WindowRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {

using Clock = std::chrono::steady_clock;

bool Idle() {
  GameUI* screen = GameUI::instance.Get();
  return screen && screen->Started().IsCompleted() && !screen->matrix->IsBattle() && !screen->matrix->IsTurnChange() &&
         !screen->matrix->isEnemyTurn;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (!std::getenv("SDL_RENDER_DRIVER")) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  Engine::Log::SetConsoleEnabled(false);
  Engine::AppOptions options;
  const std::filesystem::path build = Engine::Paths::ExecutableDir().parent_path();
  options.packageDir = (build / "game").string();
  options.dataDir = (build / "window_spin_data").string();
  options.fps = 60;
  Engine::WindowOptions window;
  window.width = 1080;
  window.height = 2340;
  window.vsync = false;
  Engine::WindowRunner runner(options, window);
  if (!runner.Ok()) {
    std::fprintf(stderr, "no window: %s\n", runner.Error().c_str());
    return 1;
  }
  // The first window fits the display; this one is the design resolution exactly.
  SDL_SetWindowSize(runner.Device().Window(), window.width, window.height);
  Engine::AudioOptions silent;
  silent.silent = true;
  Engine::AudioSystem audio(silent);
  Veltrane::BuildStartScene();

  Engine::App& app = runner.GetApp();
  enum class Stage { SignIn, Opening, Spinning } stage = Stage::SignIn;
  Engine::Task<std::shared_ptr<GameUI>> pushing;
  Clock::time_point frameStart, spinStart, lastEnd;
  std::vector<double> work, intervals;
  int spins = 0;
  app.AddHook(Engine::FramePhase::Input, [&] {
    frameStart = Clock::now();
    switch (stage) {
      case Stage::SignIn: {
        LoginUI* panel = LoginUI::loginUI.Get();
        if (panel && panel->StartGame && panel->StartGame->GetNode()->ActiveInHierarchy()) {
          pushing = Veltrane::Main::Instance()->PanelStack->PushAsync<GameUI>(GameUI::ResPath);
          stage = Stage::Opening;
        }
        break;
      }
      case Stage::Opening:
        if (pushing.IsCompleted() && Idle()) {
          // Rich enough never to run short, tough enough never to fall.
          GameLogic* logic = GameLogic::Instance();
          logic->playerDB->SetCoin(1000000);
          logic->enemyDB->HealthMax = 1000000000;
          logic->enemyDB->SetHealth(1000000000);
          stage = Stage::Spinning;
          spinStart = Clock::now();
        }
        break;
      case Stage::Spinning:
        if (Idle()) {
          GameUI::instance->pkCost = 0;
          GameUI::instance->OnPKClick();
          ++spins;
        }
        if (std::chrono::duration<double>(Clock::now() - spinStart).count() >= seconds) app.RequestQuit();
        break;
    }
  });
  // After the UI's render hook: the frame has been drawn and presented.
  app.AddHook(Engine::FramePhase::Render, [&] {
    const Clock::time_point end = Clock::now();
    if (stage == Stage::Spinning && end > spinStart) {
      work.push_back(std::chrono::duration<double, std::milli>(end - frameStart).count());
      if (lastEnd > spinStart) intervals.push_back(std::chrono::duration<double, std::milli>(end - lastEnd).count());
    }
    lastEnd = end;
  });
  runner.Run();

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(runner.Device().Renderer(), &info);
  const Engine::PixelSize out = runner.Device().OutputSize();
  if (work.empty() || intervals.empty()) {
    std::fprintf(stderr, "the game screen did not start spinning\n");
    return 1;
  }
  std::vector<double> sorted = work;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
  double total = 0;
  for (double i : intervals) total += i;
  const auto late = std::count_if(work.begin(), work.end(), [](double ms) { return ms > 1000.0 / 60; });
  std::printf("renderer %s, output %d x %d, %d spins, %zu frames in %.1f s: %.1f fps\n", info.name, out.w, out.h, spins,
              intervals.size(), total / 1000, 1000.0 * static_cast<double>(intervals.size()) / total);
  std::printf(
      "frame work (update, layout, drawing, present): median %.2f ms, 99th percentile %.2f ms, max %.2f ms; "
      "%td frames over 16.7 ms\n",
      at(0.5), at(0.99), sorted.back(), late);
  return 0;
}
