#pragma once
// The game's command line: --headless, --frames N, --seed N, --data-dir DIR, --package-dir DIR,
// --screenshot FILE, --fps N; and the game's own players, headless only: --bot SEED [--levels N]
// (a seeded bot plays the run), --monkey EVENTS (seeded random input, --seed), --shots DIR (each
// screen the bot or the monkey meets, saved once).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct AppOptions {
  bool headless = false;
  int frames = -1;  // -1: run until quit
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string packageDir;
  std::string screenshot;
  int fps = 60;
  bool help = false;
  // --bot SEED: the bot plays until level `levels` is won or the run is lost.
  std::optional<uint64_t> bot;
  int levels = 10;
  // --monkey EVENTS: that many random pointer events.
  std::optional<int64_t> monkey;
  std::string shots;

  // Parses argv; on a bad argument returns nullopt and sets `error`.
  static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string* error);
  static std::optional<AppOptions> Parse(int argc, char** argv, std::string* error);
  // Whether the folders the options name are there to be used (--package-dir an existing folder);
  // false with `error` set otherwise. Looks at the file system, unlike Parse.
  bool CheckFolders(std::string* error) const;
  static const char* Usage();
};

}  // namespace Engine
