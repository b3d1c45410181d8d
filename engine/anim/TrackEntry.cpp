#include "engine/anim/TrackEntry.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Engine {

TrackEntry::TrackEntry(std::shared_ptr<const SkeletonData> data, const SkeletonAnimationClip* clip, int track,
                       bool loop, int64_t startNanos)
    : data_(std::move(data)), clip_(clip), track_(track), loop_(loop), startNanos_(startNanos) {}

int64_t TrackEntry::ElapsedNanos() const {
  int64_t e = Time::ScaledNanos() - startNanos_;
  return e < 0 ? 0 : e;
}

// Whole microseconds, as tweens count: a float duration such as 0.3f is a little over 0.3 s, and counted
// to the nanosecond it would last one frame longer than a delay of 300 ms.
int64_t TrackEntry::DurationNanos() const { return std::llround(static_cast<double>(clip_->duration) * 1e6) * 1000; }

float TrackEntry::TrackTime() const { return static_cast<float>(ElapsedNanos() / 1e9); }

float TrackEntry::AnimationTime() const {
  int64_t elapsed = ElapsedNanos();
  int64_t duration = DurationNanos();
  if (duration <= 0) return 0;
  if (!loop_) return elapsed >= duration ? clip_->duration : static_cast<float>(elapsed / 1e9);
  return static_cast<float>((elapsed % duration) / 1e9);
}

bool TrackEntry::IsComplete() const { return ElapsedNanos() >= DurationNanos(); }

}  // namespace Engine
