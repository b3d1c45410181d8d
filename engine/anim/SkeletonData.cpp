/*
 * Turns JSON text into checked skeleton data and computes a timeline's value at a given time.
 * Parse reads the part list first, because each timeline names its part and is stored with that
 * part's index. Reader then checks each animation from the outside in, down to single keys, and
 * one failure refuses the whole file, so callers get complete data or null. The order of key times
 * checked here is what the binary search in Sample depends on.
 */
#include "engine/anim/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"

namespace Engine {
namespace {

using nlohmann::json;

constexpr size_t kMaxNameLength = 256;
// Bounds numbers in both directions, far inside what a float can hold.
constexpr float kMaxValue = 1e6f;

struct Reader {
  std::string error;

  bool Fail(std::string message) {
    // The first message wins, as it is the most exact. A key value of the wrong type reports "is
    // not a number", and the "has no value" that Timeline adds on the way out is dropped.
    if (error.empty()) error = std::move(message);
    return false;
  }

  bool Number(const json& j, float& out, const std::string& where) {
    if (!j.is_number()) return Fail(where + " is not a number");
    // Checked as a double, before narrowing. The out value is written only on success.
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > kMaxValue) return Fail(where + " is out of range");
    out = static_cast<float>(d);
    return true;
  }

  bool Name(const json& j, std::string& out, const std::string& where) {
    if (!j.is_string()) return Fail(where + " is not a string");
    const std::string& s = j.get_ref<const std::string&>();
    // PartPath calls front() and back() on the name, which needs it not to be empty.
    if (s.empty() || s.size() > kMaxNameLength) return Fail(where + " is empty or too long");
    out = s;
    return true;
  }

  bool PartPath(const std::string& path, const std::string& where) {
    // "Body/Head" passes; "/Body", "Body/" and "Body//Head" do not.
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos) {
      return Fail(where + " is not a node path");
    }
    return true;
  }

  bool ParseEase(const json& j, Ease& out, const std::string& where) {
    static const std::pair<const char*, Ease> kEases[] = {{"Linear", Ease::Linear},
                                                          {"InQuad", Ease::InQuad},
                                                          {"OutQuad", Ease::OutQuad},
                                                          {"InOutQuad", Ease::InOutQuad},
                                                          {"OutBack", Ease::OutBack}};
    // The type check must come first: get_ref throws when the value is of another type.
    if (!j.is_string()) return Fail(where + " is not an ease name");
    for (auto& [n, e] : kEases) {
      if (j.get_ref<const std::string&>() == n) {
        out = e;
        return true;
      }
    }
    return Fail(where + " names an unknown ease");
  }

  bool Value(const json& j, AnimProperty property, Vec2& out, const std::string& where) {
    // Position needs a pair, scale takes a pair or one number, and the others take one number. A
    // scale of 1.5 becomes (1.5, 1.5), a rotation of -3 becomes (-3, 0).
    bool pair = property == AnimProperty::Position || (property == AnimProperty::Scale && j.is_array());
    if (!pair) {
      if (!Number(j, out.x, where)) return false;
      out.y = property == AnimProperty::Scale ? out.x : 0;
      return true;
    }
    if (!j.is_array() || j.size() != 2) return Fail(where + " is not a pair of numbers");
    return Number(j[0], out.x, where) && Number(j[1], out.y, where);
  }

  bool Property(const json& j, AnimProperty& out, const std::string& where) {
    static const std::pair<const char*, AnimProperty> kProps[] = {{"position", AnimProperty::Position},
                                                                  {"rotation", AnimProperty::Rotation},
                                                                  {"scale", AnimProperty::Scale},
                                                                  {"alpha", AnimProperty::Alpha}};
    if (j.is_string()) {
      for (auto& [n, p] : kProps) {
        if (j.get_ref<const std::string&>() == n) {
          out = p;
          return true;
        }
      }
    }
    return Fail(where + " is not a known property");
  }

  bool Timeline(const json& j, const std::vector<std::string>& parts, float duration, AnimTimeline& out,
                const std::string& where) {
    if (!j.is_object()) return Fail(where + " is not an object");
    auto part = j.find("part");
    std::string partName;
    if (part == j.end() || !Name(*part, partName, where + ".part")) return Fail(where + " has no part");
    auto found = std::find(parts.begin(), parts.end(), partName);
    if (found == parts.end()) return Fail(where + " names part \"" + partName + "\", which is not in \"parts\"");
    // With the parts "Body", "Body/Head" and "Shadow", a timeline on "Shadow" gets index 2. Bind
    // indexes its part list with this number unchecked, so it must stay in range.
    out.part = static_cast<int>(found - parts.begin());
    auto property = j.find("property");
    if (property == j.end() || !Property(*property, out.property, where + ".property")) return false;
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) return Fail(where + " has no keys");
    if (keys->size() > SkeletonData::kMaxKeys) return Fail(where + " has too many keys");
    out.keys.reserve(keys->size());
    for (size_t i = 0; i < keys->size(); ++i) {
      const json& k = (*keys)[i];
      std::string at = where + ".keys[" + std::to_string(i) + "]";
      if (!k.is_object()) return Fail(at + " is not an object");
      AnimKey key;
      auto time = k.find("time");
      auto value = k.find("value");
      if (time == k.end() || !Number(*time, key.time, at + ".time")) return Fail(at + " has no time");
      if (key.time < 0 || key.time > duration) return Fail(at + ".time lies outside the animation");
      // Equal times are allowed and make a jump: with keys at 0, 0.5, 0.5 and 1, the value runs
      // toward the second key and is that of the third from 0.5 on.
      if (!out.keys.empty() && key.time < out.keys.back().time) return Fail(at + ".time goes backwards");
      // Needs the property read above, which decides what shape the value must have.
      if (value == k.end() || !Value(*value, out.property, key.value, at + ".value")) return Fail(at + " has no value");
      auto ease = k.find("ease");
      if (ease != k.end() && !ParseEase(*ease, key.ease, at + ".ease")) return false;
      out.keys.push_back(key);
    }
    return true;
  }

  bool Animation(const std::string& name, const json& j, const std::vector<std::string>& parts,
                 SkeletonAnimationClip& out) {
    std::string where = "animation \"" + name + "\"";
    if (name.empty() || name.size() > kMaxNameLength) return Fail("an animation name is empty or too long");
    if (!j.is_object()) return Fail(where + " is not an object");
    out.name = name;
    auto duration = j.find("duration");
    // Read before the timelines, since their key times are checked against it.
    if (duration == j.end() || !Number(*duration, out.duration, where + ".duration")) {
      return Fail(where + " has no duration");
    }
    if (!(out.duration > 0) || out.duration > SkeletonData::kMaxDuration) {
      return Fail(where + ".duration must lie in (0, 600] seconds");
    }
    auto timelines = j.find("timelines");
    if (timelines == j.end()) return true;  // an animation may hold the rest pose
    if (!timelines->is_array()) return Fail(where + ".timelines is not a list");
    if (timelines->size() > SkeletonData::kMaxTimelines) return Fail(where + " has too many timelines");
    out.timelines.resize(timelines->size());
    for (size_t i = 0; i < timelines->size(); ++i) {
      // Filled in place. After a failure the clip is left half filled, and Parse drops it.
      if (!Timeline((*timelines)[i], parts, out.duration, out.timelines[i],
                    where + ".timelines[" + std::to_string(i) + "]")) {
        return false;
      }
    }
    return true;
  }
};

}  // namespace

Vec2 AnimTimeline::Sample(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  // From here on t lies strictly between the first and last key times, so the search below finds a
  // key that has another before it. A timeline with one key has already returned.
  if (t >= keys.back().time) return keys.back().value;
  // The last key at or before t.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  // The earlier key's ease shapes the way. With Linear keys (0, 0) at 0 and (0, 8) at 0.6, t =
  // 0.15 gives u = 0.25 and the value (0, 2).
  float u = EaseValue(a.ease, (t - a.time) / span);
  return Vec2::Lerp(a.value, b.value, u);
}

// The pointer leads into animations_, so it is good only while this object lives; whoever keeps it
// must hold the data too, as TrackEntry does.
const SkeletonAnimationClip* SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& a : animations_) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonData::Parse(std::span<const uint8_t> bytes, std::string_view name) {
  auto refuse = [name](const std::string& why) -> std::shared_ptr<SkeletonData> {
    Log::Error(StrFormat("animation data \"{0}\" rejected: {1}", name, why));
    return nullptr;
  };
  // Tested before parsing, so an oversized input costs no parsing work.
  if (bytes.size() > kMaxBytes) return refuse("file too large");
  // The last argument turns exceptions off: bad text gives a discarded value, tested next.
  json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (doc.is_discarded()) return refuse("not valid JSON");
  if (!doc.is_object()) return refuse("the top level is not an object");

  Reader r;
  auto data = std::make_shared<SkeletonData>();
  data->name_ = std::string(name);
  auto parts = doc.find("parts");
  if (parts == doc.end() || !parts->is_array()) return refuse("no \"parts\" list");
  if (parts->size() > kMaxParts) return refuse("too many parts");
  for (size_t i = 0; i < parts->size(); ++i) {
    std::string where = "parts[" + std::to_string(i) + "]";
    std::string part;
    if (!r.Name((*parts)[i], part, where) || !r.PartPath(part, where)) return refuse(r.error);
    // Timelines find their part by name and take the first match, so a second part of the same
    // name could not be reached.
    if (std::find(data->parts_.begin(), data->parts_.end(), part) != data->parts_.end()) {
      return refuse(where + " repeats \"" + part + "\"");
    }
    data->parts_.push_back(std::move(part));
  }
  auto animations = doc.find("animations");
  // At least one animation is required, while the part list may be empty; its animations can then
  // have no timelines.
  if (animations == doc.end() || !animations->is_object() || animations->empty()) {
    return refuse("no \"animations\"");
  }
  if (animations->size() > kMaxAnimations) return refuse("too many animations");
  // The JSON library keeps object members sorted by key, so Animations() is in name order, not in
  // file order.
  for (auto it = animations->begin(); it != animations->end(); ++it) {
    SkeletonAnimationClip clip;
    if (!r.Animation(it.key(), it.value(), data->parts_, clip)) return refuse(r.error);
    data->animations_.push_back(std::move(clip));
  }
  return data;
}

}  // namespace Engine
