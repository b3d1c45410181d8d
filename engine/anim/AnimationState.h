#pragma once
// The tracks of an animated skeleton. Each track plays one entry at a time; tracks are applied in
// order, so a later track wins on a part property that both key. A part property no playing entry
// keys rests at its rest pose.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/SkeletonData.h"
#include "engine/anim/TrackEntry.h"

namespace Engine {

// A part's pose relative to its rest pose.
struct PartPose {
  Vec2 offset{0, 0};
  float rotation = 0;
  Vec2 scale{1, 1};
  float alpha = 1;
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 8;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  const SkeletonData& Data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& DataPtr() const { return data_; }

  // Starts `name` on `track` from its beginning, replacing (and ending) what the track played.
  // Null, with a warning, when the data has no such animation or the track is out of range.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
  // The entry on a track; null when the track is empty or out of range.
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();

  // Samples every track at the current time into `poses` (one per part of the data).
  void Sample(std::vector<PartPose>& poses) const;
  // Ends the once entries that reached their end. Call after applying the pose of the frame.
  void CompleteFinished();
  // Ends every entry with a cancellation (the animated object is gone).
  void CancelAll();

 private:
  void EndEntry(std::shared_ptr<TrackEntry> entry, bool interrupted);

  std::shared_ptr<const SkeletonData> data_;
  std::array<std::shared_ptr<TrackEntry>, kMaxTracks> tracks_;
};

}  // namespace Engine
