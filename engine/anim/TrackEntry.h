#pragma once
// One animation playing on one track of an AnimationState.
//
// Times run on scaled game time from the frame the entry was set in: in the k-th frame after it,
// TrackTime() is the scaled time of those k frames. A once entry is complete at the first frame at
// which that time reaches its duration (the rule of every delay); a looping entry wraps.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/SkeletonData.h"
#include "engine/task/Task.h"

namespace Engine {

class TrackEntry {
 public:
  TrackEntry(std::shared_ptr<const SkeletonData> data, const SkeletonAnimationClip* clip, int track, bool loop,
             int64_t startNanos);

  const std::string& Name() const { return clip_->name; }
  const SkeletonAnimationClip& Animation() const { return *clip_; }
  int Track() const { return track_; }
  bool Loop() const { return loop_; }
  // The animation's duration in seconds.
  float AnimationEnd() const { return clip_->duration; }
  // Seconds since the entry started.
  float TrackTime() const;
  // The place in the animation: wraps for a looping entry, stops at AnimationEnd() for a once entry.
  float AnimationTime() const;
  // A once entry has reached its end; a looping one has finished its first cycle.
  bool IsComplete() const;
  // Replaced or cleared from its track before its end.
  bool WasInterrupted() const { return interrupted_; }

  // Completes when a once entry reaches its end (in the animation's update of that frame) or when
  // the entry leaves its track (replaced, cleared); a looping entry ends only the second way. Ends
  // with TaskCanceled when the animation component is destroyed first.
  Task<void> Ended() const { return ended_.GetTask(); }
  bool IsEnded() const { return ended_.IsCompleted(); }

 private:
  friend class AnimationState;
  int64_t ElapsedNanos() const;
  int64_t DurationNanos() const;

  std::shared_ptr<const SkeletonData> data_;  // keeps clip_ alive
  const SkeletonAnimationClip* clip_;
  int track_;
  bool loop_;
  int64_t startNanos_;
  bool interrupted_ = false;
  TaskSource<void> ended_;
};

}  // namespace Engine
