#pragma once
// Frame time. The app advances it once at the start of every frame; everything in that frame sees
// the same values. Scaled time is kept in integer nanoseconds so that delays compare exactly.
#include <cstdint>

namespace Engine {

class Time {
 public:
  // Scaled seconds of this frame.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float TimeScale();
  static void SetTimeScale(float scale);
  // Scaled seconds since the app started.
  static double TimeSinceStart();
  // Real (unscaled) seconds since the app started.
  static double RealtimeSinceStartup();
  static int64_t FrameCount();
  static int64_t ScaledNanos();
  static int64_t RealNanos();

  // Called by the app: advances one frame by `realNanos` of unscaled time.
  static void Advance(int64_t realNanos);
  static void Reset();
};

}  // namespace Engine
