#include "Bot/Session.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "Bot/Driver.h"
#include "Bot/Monkey.h"
#include "Bot/Player.h"
#include "engine/app/StopSignals.h"
#include "engine/core/Log.h"

namespace Veltrane::Bot {

namespace fs = std::filesystem;

Session::Session(Engine::AppOptions options) : options_(std::move(options)) {
  // The game's info lines would bury the report: warnings and errors only.
  Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
  if (options_.bot && !options_.seed) options_.seed = *options_.bot;
  if (options_.monkey && !options_.seed) options_.seed = 1;
  if (options_.dataDir.empty()) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / "veltrane-player-XXXXXX").string();
    if (char* made = ::mkdtemp(tmpl.data())) {
      ownDataDir_ = made;
      options_.dataDir = ownDataDir_.string();
    }
  }
}

Session::~Session() {
  if (!ownDataDir_.empty()) {
    std::error_code ec;
    fs::remove_all(ownDataDir_, ec);
  }
}

int Session::Run(Engine::HeadlessRunner& runner) {
  if (!runner.Ok()) return 1;
  Driver driver(runner);
  if (options_.monkey) {
    MonkeyOptions mo;
    mo.seed = *options_.seed;
    mo.events = *options_.monkey;
    mo.shots = options_.shots;
    Monkey monkey(driver, mo);
    MonkeyReport report = monkey.Run();
    for (const std::string& v : report.violations) std::fprintf(stderr, "monkey: %s\n", v.c_str());
    if (report.interrupted)
      std::fprintf(stderr, "monkey: stopped by %s\n", Engine::StopSignals::Name(report.interrupted));
    std::printf("%s\n", report.Line().c_str());
    std::fflush(stdout);
    return report.ExitCode();
  }
  PlayerOptions po;
  po.seed = *options_.bot;
  po.levels = options_.levels;
  po.shots = options_.shots;
  Player player(driver, po);
  PlayerResult result = player.Play();
  const bool interrupted = result.end == PlayerResult::End::Interrupted;
  if (interrupted) std::fprintf(stderr, "bot: stopped by %s\n", Engine::StopSignals::Name(result.signal));
  if (!interrupted && !options_.screenshot.empty() && !runner.Screenshot(options_.screenshot)) {
    std::fprintf(stderr, "bot: the screenshot %s could not be written\n", options_.screenshot.c_str());
  }
  if (result.end == PlayerResult::End::SoftLock) std::fprintf(stderr, "bot: soft lock: %s\n", result.why.c_str());
  std::fflush(stderr);
  std::printf("%s\n", result.Line(*options_.bot).c_str());
  std::fflush(stdout);
  return result.ExitCode();
}

}  // namespace Veltrane::Bot
