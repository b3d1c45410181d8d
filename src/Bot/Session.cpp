/*
 * Prepares a headless bot or monkey run and turns its outcome into console output and an exit
 * code. The constructor has to finish first, because the runner is built from the options it
 * completes and Run reads the seed it fills in. Run then takes one of two paths, with the monkey's
 * taking precedence when both modes are set. Incidents go to stderr, while the summary goes to
 * stdout as the last line.
 */
#include "Bot/Session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Bot/Driver.h"
#include "Bot/Monkey.h"
#include "Bot/Player.h"
#include "engine/app/StopSignals.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace Veltrane::Bot {

namespace fs = std::filesystem;

namespace {

// Unset, empty and exactly "0" count as off; any other text, even "false", counts as on.
bool EnvOn(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0;
}

// PNG decoding on the main thread, frame by frame: what a player would feel as a stalled frame.
struct DecodeWatch {
  // The decoding counters are running totals, so this snapshot is subtracted in Line(): 5 pictures
  // at the start and 12 at the end are reported as 7.
  const Engine::SpritePixels::MainThreadDecoding start = Engine::SpritePixels::MainThreadDecoded();
  Engine::SpritePixels::MainThreadDecoding last = start;
  int64_t worstNanos = 0;
  int64_t worstFrame = 0;
  int64_t framesOver2ms = 0;
  int64_t framesWithDecodes = 0;
  int64_t frame = 0;
  void operator()() {
    ++frame;
    const Engine::SpritePixels::MainThreadDecoding now = Engine::SpritePixels::MainThreadDecoded();
    const int64_t nanos = now.nanos - last.nanos;
    if (now.pictures != last.pictures) ++framesWithDecodes;
    // Both comparisons are strict. A frame with 2,500,000 ns of decoding counts as over 2 ms, one
    // with exactly 2,000,000 does not, and of two equally bad frames the earlier one stays the
    // worst.
    if (nanos > 2000000) ++framesOver2ms;
    if (nanos > worstNanos) {
      worstNanos = nanos;
      worstFrame = frame;
    }
    // Moved on only after the comparisons, since they need the totals of the previous frame.
    last = now;
  }
  std::string Line() const {
    char text[256];
    std::snprintf(text, sizeof text,
                  "bot: main-thread decoding: %llu pictures, %.1f ms, in %lld frames, %lld over 2 ms, at most %.2f ms "
                  "(frame %lld)",
                  static_cast<unsigned long long>(last.pictures - start.pictures), (last.nanos - start.nanos) / 1e6,
                  static_cast<long long>(framesWithDecodes), static_cast<long long>(framesOver2ms), worstNanos / 1e6,
                  static_cast<long long>(worstFrame));
    return text;
  }
};

}  // namespace

Session::Session(Engine::AppOptions options) : options_(std::move(options)) {
  // The game's info lines would bury the report: warnings and errors only.
  Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
  // This seeds the game only; the bot's own dice take the --bot value in Run, so --seed can vary
  // the game under the same bot.
  if (options_.bot && !options_.seed) options_.seed = *options_.bot;
  if (options_.monkey && !options_.seed) options_.seed = 1;
  if (options_.dataDir.empty()) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // mkdtemp overwrites the X's in place, so it needs a writable string. If it fails, both the
    // data folder and ownDataDir_ stay empty.
    std::string tmpl = (base / "veltrane-player-XXXXXX").string();
    if (char* made = ::mkdtemp(tmpl.data())) {
      ownDataDir_ = made;
      options_.dataDir = ownDataDir_.string();
    }
  }
}

Session::~Session() {
  // Set only for a folder made by the constructor, so one named with --data-dir is never removed.
  // The error_code overload keeps a failed removal from throwing out of the destructor.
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
    // The constructor guarantees a seed in this mode, falling back to 1.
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
  // VELTRANE_BOT_DRAW=1 draws every frame, as a window does; VELTRANE_BOT_DECODES=1 (or a drawn
  // run) reports the PNG decoding done on the main thread, in a line before the last.
  const bool draw = EnvOn("VELTRANE_BOT_DRAW");
  const bool decodes = draw || EnvOn("VELTRANE_BOT_DECODES");
  if (draw) runner.Ui().SetDrawEachFrame(true);
  // Shared with the frame callback, which keeps its own reference. Decoding done before this point
  // is not counted.
  auto watch = std::make_shared<DecodeWatch>();
  if (decodes) driver.OnFrame([watch] { (*watch)(); });
  PlayerOptions po;
  po.seed = *options_.bot;
  po.levels = options_.levels;
  po.shots = options_.shots;
  Player player(driver, po);
  PlayerResult result = player.Play();
  const bool interrupted = result.end == PlayerResult::End::Interrupted;
  if (interrupted) std::fprintf(stderr, "bot: stopped by %s\n", Engine::StopSignals::Name(result.signal));
  // An interrupted run takes no screenshot, and a failed one is only reported: the exit code still
  // comes from the result.
  if (!interrupted && !options_.screenshot.empty() && !runner.Screenshot(options_.screenshot)) {
    std::fprintf(stderr, "bot: the screenshot %s could not be written\n", options_.screenshot.c_str());
  }
  if (result.end == PlayerResult::End::SoftLock) std::fprintf(stderr, "bot: soft lock: %s\n", result.why.c_str());
  std::fflush(stderr);
  if (decodes) std::printf("%s\n", watch->Line().c_str());
  std::printf("%s\n", result.Line(*options_.bot).c_str());
  std::fflush(stdout);
  return result.ExitCode();
}

}  // namespace Veltrane::Bot
