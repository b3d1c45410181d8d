/*
 * Keeps the playing entry of each track and merges them into one pose per part. Setting or
 * clearing a track swaps its slot first and only then ends the old entry, because ending completes
 * the task that other code awaits, and that code may call back in. Each frame the pose is sampled,
 * and after it the once entries that ran out are ended.
 */
#include "engine/anim/AnimationState.h"

#include "engine/core/Blocks.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"

namespace Engine {

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::~AnimationState() { CancelAll(); }

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  if (track < 0 || track >= kMaxTracks) {
    Log::Warning(StrFormat("animation: track {0} out of range for \"{1}\"", track, name));
    return nullptr;
  }
  const SkeletonAnimationClip* clip = data_->FindAnimation(name);
  if (!clip) {
    Log::Warning(StrFormat("animation: \"{0}\" has no animation \"{1}\"", data_->Name(), name));
    return nullptr;
  }
  // Set for every hit a figure takes: from the block free lists.
  std::shared_ptr<TrackEntry> entry = MakeSharedBlock<TrackEntry>(data_, clip, track, loop, Time::ScaledNanos());
  std::shared_ptr<TrackEntry> previous = std::move(tracks_[static_cast<size_t>(track)]);
  tracks_[static_cast<size_t>(track)] = entry;
  // Its awaiters resume now and may set the track again: the new entry is already in place.
  if (previous) EndEntry(std::move(previous), true);
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= kMaxTracks) return nullptr;
  return tracks_[static_cast<size_t>(track)];
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= kMaxTracks) return;
  std::shared_ptr<TrackEntry> previous = std::move(tracks_[static_cast<size_t>(track)]);
  tracks_[static_cast<size_t>(track)] = nullptr;
  if (previous) EndEntry(std::move(previous), true);
}

// Awaiters run between the steps: one that resumes as track 2 clears and sets track 5 loses that
// entry when the loop gets there, while a new entry on track 0 stays.
void AnimationState::ClearTracks() {
  for (int t = 0; t < kMaxTracks; ++t) ClearTrack(t);
}

void AnimationState::Sample(std::vector<PartPose>& poses) const {
  poses.assign(data_->Parts().size(), PartPose{});
  for (const auto& entry : tracks_) {
    if (!entry) continue;
    float t = entry->AnimationTime();
    for (const AnimTimeline& line : entry->Animation().timelines) {
      if (line.part < 0 || static_cast<size_t>(line.part) >= poses.size()) continue;
      PartPose& p = poses[static_cast<size_t>(line.part)];
      Vec2 v = line.Sample(t);
      switch (line.property) {
        case AnimProperty::Position:
          // Overwrites what an earlier track wrote, with no blending: (0, 8) on track 0 and (3, 0)
          // on track 2 give (3, 0).
          p.offset = v;
          break;
        case AnimProperty::Rotation:
          p.rotation = v.x;
          break;
        case AnimProperty::Scale:
          p.scale = v;
          break;
        case AnimProperty::Alpha:
          p.alpha = v.x;
          break;
      }
    }
  }
}

void AnimationState::CompleteFinished() {
  // Collected first (at most one per track): ending one resumes its awaiters, which may set tracks.
  std::array<std::shared_ptr<TrackEntry>, kMaxTracks> done;
  size_t count = 0;
  for (const auto& entry : tracks_) {
    if (entry && !entry->loop_ && !entry->IsEnded() && entry->IsComplete()) done[count++] = entry;
  }
  // A once entry that ended stays on its track, holding its last pose, until replaced.
  for (size_t i = 0; i < count; ++i) EndEntry(done[i], false);
}

// The slots are all emptied before the first cancellation, so code it resumes finds no old entry
// on a track.
void AnimationState::CancelAll() {
  std::array<std::shared_ptr<TrackEntry>, kMaxTracks> live;
  size_t count = 0;
  for (auto& entry : tracks_) {
    if (entry) live[count++] = std::move(entry);
    entry = nullptr;
  }
  for (size_t i = 0; i < count; ++i) live[i]->ended_.TrySetCanceled();
}

void AnimationState::EndEntry(std::shared_ptr<TrackEntry> entry, bool interrupted) {
  // A once entry that ran out and is replaced later stops here and keeps interrupted_ false. One
  // that an awaiter replaced while CompleteFinished was still ending others stops here too, and
  // stays interrupted.
  if (entry->IsEnded()) return;
  // Set before the result, so that resumed code reads the right WasInterrupted().
  entry->interrupted_ = interrupted;
  entry->ended_.TrySetResult();
}

}  // namespace Engine
