#pragma once
// The view of one icon toast (the component of "Assets/Pellmont/Res/Prefabs/Toast.prefab"): an icon
// with a signed value that rises 100 world units in 1.0 s (quadratic ease-out) from its start point
// and fades out over the second half of the rise; the object is destroyed at the end of Init, in
// every case. Destroying the object stops the tweens and the wait: the animation then ends as
// cancelled ("Toast 被取消").
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Toast : public Engine::Component {
 public:
  static constexpr float floatDuration = 1.0f;
  static constexpr float floatHeight = 100.0f;
  static constexpr float fadeOutDelay = 0.5f;
  static constexpr Engine::Ease floatEase = Engine::Ease::OutQuad;

  // Bound by the template.
  Engine::Ref<Engine::Image> iconImage;
  Engine::Ref<Engine::Text> valueText;
  // The world position where the toast starts.
  Engine::Vec3 startPosition{};

  // Shows the icon (the template's own picture stays when iconSprite is null) and the value, runs
  // the animation and destroys the object; completes when the toast is gone.
  Engine::Task<void> Init(Engine::Vec3 startPos, std::shared_ptr<Engine::Sprite> iconSprite, int64_t value);
  // The rise and the delayed fade, at once; completes when both have.
  Engine::Task<void> PlayToastAnimation();
  Engine::Task<void> DelayedFadeOut();
  // The icon's alpha, else the value's, else 1.
  float GetAlpha() const;
  // Sets the alpha of the icon and of the value, each where it exists.
  void SetAlpha(float alpha);

  // "+5" for values of 1 and more, "0", "-3"; large values in the game's short form ("+12K").
  static std::string FormatValue(int64_t value);
};
