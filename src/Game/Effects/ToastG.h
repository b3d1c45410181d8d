#pragma once
// The view of one text toast (the component of "Assets/Pellmont/Res/Prefabs/ToastG.prefab"). A fresh
// copy hides itself; ShowToast shows a message that rises 250 units in 0.4 s (linear, from 200 below
// its rest position to 50 above it), then fades out in place over 0.8 s and hides again. The rise
// and fade run one step per frame on the scaled clock, and stop with the object.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class ToastG : public Engine::Component {
 public:
  static constexpr float floatTime = 0.4f;
  static constexpr float fadeTime = 0.8f;
  static constexpr float floatDistance = 50.0f;
  static constexpr float startOffset = 200.0f;

  // Bound by the template.
  Engine::Ref<Engine::Text> info;
  Engine::Ref<Engine::CanvasGroup> canvasGroup;
  // The toast's own rectangle (its node), fetched when the component is created.
  Engine::Ref<Engine::Node> rectTransform;
  // The rest position (anchored position) taken when the toast is shown.
  Engine::Vec2 originalPosition{};

  // Fetches the group and the rectangle, makes the group transparent and hides the object.
  void Awake() override;
  // Shows `message` with the rise and fade, replacing an animation that is running.
  void ShowToast(std::string message);
  bool IsAnimating() const { return currentToastRoutine != 0; }

 private:
  Engine::Task<void> Routine(std::string message, uint64_t run);
  void SetGroupAlpha(float alpha);
  void SetPosition(Engine::Vec2 anchored);

  // The number of the running routine, 0 when none runs.
  uint64_t currentToastRoutine = 0;
  uint64_t lastRoutine_ = 0;
};
