/*
 * Holds the clock state that the getters read and that changes once per frame in Advance. Totals
 * are integer nanoseconds; seconds are computed only on reading.
 */
#include "engine/core/Time.h"

#include <cmath>

namespace Engine {
namespace {
struct TimeState {
  float timeScale = 1;
  int64_t frame = 0;
  int64_t scaledNanos = 0;
  int64_t realNanos = 0;
  int64_t lastScaled = 0;
  int64_t lastReal = 0;
};
TimeState t;
}  // namespace

float Time::DeltaTime() { return static_cast<float>(t.lastScaled / 1e9); }
float Time::UnscaledDeltaTime() { return static_cast<float>(t.lastReal / 1e9); }
float Time::TimeScale() { return t.timeScale; }
void Time::SetTimeScale(float scale) {
  if (!std::isfinite(scale)) return;  // NaN or infinity would stop or break every timer
  // A negative scale becomes 0, so scaled time can pause but not run backwards.
  t.timeScale = scale < 0 ? 0 : scale;
}
double Time::TimeSinceStart() { return t.scaledNanos / 1e9; }
double Time::RealtimeSinceStartup() { return t.realNanos / 1e9; }
int64_t Time::FrameCount() { return t.frame; }
int64_t Time::ScaledNanos() { return t.scaledNanos; }
int64_t Time::RealNanos() { return t.realNanos; }

void Time::Advance(int64_t realNanos) {
  if (realNanos < 0) realNanos = 0;
  t.frame += 1;
  t.lastReal = realNanos;
  // Each frame is rounded before it is added, so the total equals the sum of the frame steps:
  // 16666667 ns at scale 0.5 adds 8333334.
  t.lastScaled = static_cast<int64_t>(std::llround(static_cast<double>(realNanos) * t.timeScale));
  t.realNanos += realNanos;
  t.scaledNanos += t.lastScaled;
}

// Restores the time scale to 1 too, not just the counters.
void Time::Reset() { t = TimeState{}; }

}  // namespace Engine
