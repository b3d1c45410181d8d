#pragma once
// The animation of one fly text (the component of the five fly-text templates): the text rises 2
// world units in 0.3 s (quadratic ease-out), flies to its target's world position as read when the
// flight begins in 0.3 s (quadratic ease-in), then fades out there in 0.2 s; the object is destroyed
// at the end of Initialize, in every case.
//
// A text whose object is destroyed meanwhile (its canvas went away) ends as after a normal end, with
// "Floating 被取消"; so does one whose target is gone when the flight begins: it ends at once,
// without flying or fading. Other failures end the task with their exception.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

class Floating : public Engine::Component {
 public:
  static constexpr float floatHeight = 2.0f;
  static constexpr Engine::Ease floatEase = Engine::Ease::OutQuad;
  static constexpr Engine::Ease flyEase = Engine::Ease::InQuad;
  static constexpr float fadeDuration = 0.2f;

  // Bound by the template.
  Engine::Ref<Engine::Text> textComponent;
  // The object the text flies to.
  Engine::Ref<Engine::Node> targetTransform;
  // The world position where the text starts.
  Engine::Vec3 startPosition{};

  // Shows `text` at startPos, runs the animation and destroys the object; completes when it is gone.
  Engine::Task<void> Initialize(Engine::Vec3 startPos, Engine::Ref<Engine::Node> target, std::string text);
  // The rise, the flight and the fade, one after another.
  Engine::Task<void> PlayAnimation();
};
