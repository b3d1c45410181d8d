#pragma once
// The avatar animation data: a skeleton of named parts (child nodes of the animated node, by path)
// and named animations, each a set of keyframed timelines on the parts' position, rotation, scale
// and alpha. Values are relative to the part's rest pose as laid out in the template: a position is
// an offset, a rotation an added angle in degrees, a scale and an alpha factors.
//
// File format (JSON):
//   {
//     "parts": ["Body", "Body/Head", "Shadow"],
//     "animations": {
//       "idle": {
//         "duration": 1.2,
//         "timelines": [
//           {"part": "Body", "property": "position",
//            "keys": [{"time": 0, "value": [0, 0], "ease": "InOutQuad"},
//                     {"time": 0.6, "value": [0, 8], "ease": "InOutQuad"},
//                     {"time": 1.2, "value": [0, 0]}]},
//           {"part": "Body/Head", "property": "rotation", "keys": [{"time": 0, "value": -3}]}
//         ]
//       }
//     }
//   }
// "property" is one of "position" ([x, y]), "rotation" (degrees), "scale" ([x, y] or one number for
// both) and "alpha"; "ease" (Linear, InQuad, OutQuad, InOutQuad, OutBack; Linear when absent) shapes
// the way from that key to the next. Key times lie in [0, duration] and do not decrease. Whether an
// animation loops is chosen when it is played.
//
// Parse is bounds-checked: bad input gives null and one error line in the log.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {

enum class AnimProperty { Position, Rotation, Scale, Alpha };

struct AnimKey {
  float time = 0;
  Vec2 value;  // one-number properties use x
  Ease ease = Ease::Linear;
};

struct AnimTimeline {
  int part = 0;  // index into SkeletonData::Parts()
  AnimProperty property = AnimProperty::Position;
  std::vector<AnimKey> keys;  // at least one, times not decreasing

  // The value at time t (held before the first key and after the last).
  Vec2 Sample(float t) const;
};

struct SkeletonAnimationClip {
  std::string name;
  float duration = 0;  // seconds, > 0
  std::vector<AnimTimeline> timelines;
};

class SkeletonData {
 public:
  // Limits of the reader.
  static constexpr size_t kMaxBytes = size_t{1} << 20;
  static constexpr size_t kMaxParts = 64;
  static constexpr size_t kMaxAnimations = 64;
  static constexpr size_t kMaxTimelines = 256;  // per animation
  static constexpr size_t kMaxKeys = 1024;      // per timeline
  static constexpr float kMaxDuration = 600;    // seconds

  static std::shared_ptr<SkeletonData> Parse(std::span<const uint8_t> bytes, std::string_view name);
  static std::shared_ptr<SkeletonData> Parse(std::string_view text, std::string_view name) {
    return Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), name);
  }

  const std::string& Name() const { return name_; }
  const std::vector<std::string>& Parts() const { return parts_; }
  const std::vector<SkeletonAnimationClip>& Animations() const { return animations_; }
  // Null when there is no animation of that name.
  const SkeletonAnimationClip* FindAnimation(std::string_view name) const;

 private:
  std::string name_;
  std::vector<std::string> parts_;
  std::vector<SkeletonAnimationClip> animations_;
};

}  // namespace Engine
