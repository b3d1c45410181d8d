/*
 * Turns argument words into an AppOptions and refuses combinations that make no sense together.
 * The argc/argv form of Parse drops the program name and hands the rest to the vector form, which
 * reads flags left to right, stops at the first bad one and checks the combinations only once all
 * are read. CheckFolders is a separate step because it touches the file system. Failures come back
 * as text in `error`, which may be null.
 */
#include "engine/app/CommandLine.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace Engine {
namespace {

// Takes the text only if strtoll used all of it: "12x" leaves `end` at the x and fails, and a
// number too large for long long sets errno, which is why errno is cleared first. `out` is written
// only on success.
bool ParseInt(const std::string& s, long long min, long long max, long long* out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size() || v < min || v > max) return false;
  *out = v;
  return true;
}

}  // namespace

const char* AppOptions::Usage() {
  return "usage: veltrane [--headless] [--frames N] [--seed N] [--fps N] [--data-dir DIR]\n"
         "                [--package-dir DIR] [--screenshot FILE.png]\n"
         "       veltrane --headless --bot SEED [--levels N] [--shots DIR] [--screenshot FILE.png]\n"
         "       veltrane --headless --monkey EVENTS [--seed N] [--shots DIR]\n";
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string* error) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Parse(args, error);
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string* error) {
  AppOptions o;
  bool levelsGiven = false;
  // Moves `i` on to the value, so the loop's own ++i then steps past it. The next word is taken
  // whatever it looks like: "--seed --fps" reads "--fps" as the seed, which ParseInt then refuses.
  auto value = [&](size_t& i, const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      if (error) *error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    long long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames" || a == "--seed" || a == "--fps" || a == "--bot" || a == "--levels" || a == "--monkey") {
      const std::string* v = value(i, a);
      if (!v) return std::nullopt;
      // The bounds keep the casts below lossless: what ends up in an int is at most 100000000, and
      // seeds stay within the signed 64-bit range. No minimum is negative, so "-1" is refused for
      // each of these flags.
      long long min = 0, max = 100000000;
      if (a == "--seed" || a == "--bot") max = INT64_MAX;
      if (a == "--fps") min = 1, max = 1000;
      if (a == "--levels") min = 1, max = 1000000;
      if (a == "--monkey") min = 1, max = INT64_MAX;
      if (!ParseInt(*v, min, max, &n)) {
        if (error) *error = a + " takes a whole number from " + std::to_string(min) + ", not '" + *v + "'";
        return std::nullopt;
      }
      if (a == "--frames")
        o.frames = static_cast<int>(n);
      else if (a == "--fps")
        o.fps = static_cast<int>(n);
      else if (a == "--seed")
        o.seed = static_cast<uint64_t>(n);
      else if (a == "--bot")
        o.bot = static_cast<uint64_t>(n);
      else if (a == "--levels")
        o.levels = static_cast<int>(n);
      else
        o.monkey = static_cast<int64_t>(n);
      // `levels` has a default of 10, so its value cannot tell whether the flag was given; the
      // check after the loop needs to know.
      if (a == "--levels") levelsGiven = true;
    } else if (a == "--data-dir" || a == "--package-dir" || a == "--screenshot" || a == "--shots") {
      const std::string* v = value(i, a);
      if (!v) return std::nullopt;
      if (v->empty()) {
        if (error) *error = a + " needs a non-empty value";
        return std::nullopt;
      }
      if (a == "--data-dir")
        o.dataDir = *v;
      else if (a == "--package-dir")
        o.packageDir = *v;
      else if (a == "--shots")
        o.shots = *v;
      else
        o.screenshot = *v;
    } else {
      if (error) *error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  auto refuse = [&](const std::string& why) -> std::optional<AppOptions> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Help skips the combination checks, but an unknown flag or a bad value anywhere on the line has
  // already been refused by now.
  if (o.help) return o;
  if (o.bot && o.monkey) return refuse("--bot and --monkey are two players: give one");
  if ((o.bot || o.monkey) && !o.headless) return refuse("--bot and --monkey run headless: add --headless");
  if ((o.bot || o.monkey) && o.frames >= 0) return refuse("--frames does not go with --bot or --monkey");
  if (levelsGiven && !o.bot) return refuse("--levels goes with --bot");
  if (!o.shots.empty() && !o.bot && !o.monkey) return refuse("--shots goes with --bot or --monkey");
  return o;
}

bool AppOptions::CheckFolders(std::string* error) const {
  if (packageDir.empty()) return true;
  // The error_code overload reports a missing path through the status instead of throwing;
  // exists() on that status then picks the wording of the message.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(packageDir, ec);
  if (std::filesystem::is_directory(status)) return true;
  if (error) {
    *error = "--package-dir " + packageDir + (std::filesystem::exists(status) ? ": not a folder" : ": no such folder") +
             " (the folder that holds the packaged bundles and sdk.json)";
  }
  return false;
}

}  // namespace Engine
