#include "engine/app/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace Engine {
namespace {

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
         "                [--package-dir DIR] [--screenshot FILE.png]\n";
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string* error) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Parse(args, error);
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string* error) {
  AppOptions o;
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
    } else if (a == "--frames" || a == "--seed" || a == "--fps") {
      const std::string* v = value(i, a);
      if (!v) return std::nullopt;
      long long max = a == "--seed" ? INT64_MAX : (a == "--fps" ? 1000 : 100000000);
      if (!ParseInt(*v, a == "--fps" ? 1 : 0, max, &n)) {
        if (error) *error = a + " takes a whole number, not '" + *v + "'";
        return std::nullopt;
      }
      if (a == "--frames")
        o.frames = static_cast<int>(n);
      else if (a == "--fps")
        o.fps = static_cast<int>(n);
      else
        o.seed = static_cast<uint64_t>(n);
    } else if (a == "--data-dir" || a == "--package-dir" || a == "--screenshot") {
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
      else
        o.screenshot = *v;
    } else {
      if (error) *error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace Engine
