// Fuzzes the avatar animation data reader, and samples whatever it accepts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/anim/SkeletonData.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs on the first input only, so the console stays quiet for the whole run.
  static bool quiet = (Engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  auto skeleton = Engine::SkeletonData::Parse(std::span<const uint8_t>(data, size), "fuzz");
  if (!skeleton) return 0;
  for (const auto& clip : skeleton->Animations()) {
    // Written as a negation so that a NaN duration traps too.
    if (!(clip.duration > 0)) __builtin_trap();
    for (const auto& line : clip.timelines) {
      if (line.keys.empty() || line.part < 0 || static_cast<size_t>(line.part) >= skeleton->Parts().size()) {
        __builtin_trap();
      }
      // Samples before the start, at both ends, in the middle and past the end; each result has to
      // be finite, even outside the clip.
      for (float t : {-1.0f, 0.0f, clip.duration * 0.5f, clip.duration, clip.duration + 1}) {
        Engine::Vec2 v = line.Sample(t);
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) __builtin_trap();
      }
    }
  }
  return 0;
}
