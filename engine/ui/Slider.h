#pragma once
// A slider from MinValue to MaxValue (0 to 1 by default). A press on it sets the value at the
// pointer (a press on the handle keeps the handle's offset) and dragging moves it, without a drag
// threshold. The fill rectangle's anchors (or, for a filled image, its fill amount) and the handle's
// anchors show the value. OnValueChanged() listeners hear every change made by the pointer or by
// SetValue; SetValueWithoutNotify changes it silently.
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float Value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction d);

  Node* FillRect() const { return fill_.Get(); }
  void SetFillRect(Node* n);
  Node* HandleRect() const { return handle_.Get(); }
  void SetHandleRect(Node* n);

  UiEvent<float>& OnValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void MoveTo(Vec2 world);
  bool Horizontal() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft; }
  bool Reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

  float value_ = 0;
  float min_ = 0;
  float max_ = 1;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<Node> fill_;
  Ref<Node> handle_;
  Vec2 grabOffset_{};
  UiEvent<float> onValueChanged_;
};

}  // namespace Engine
