#pragma once
// A scroll view: dragging inside the viewport moves the content node along the allowed axes, kept
// within bounds (the content never leaves a gap at an edge it could cover), with optional inertia
// after release. The viewport is its own node unless one is set; give the viewport a RectMask to
// clip the content. Presses on buttons inside still click unless they turn into a drag.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  Node* Content() const { return content_.Get(); }
  void SetContent(Node* n) { content_ = n; }
  Node* Viewport() const;
  void SetViewport(Node* n) { viewport_ = n; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Fraction of velocity left after one second.
  float DecelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float r) { deceleration_ = std::clamp(r, 0.0f, 1.0f); }
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  // 0..1 along each axis: (0, 0) shows the content's bottom-left, (1, 1) its top-right.
  Vec2 NormalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  UiEvent<Vec2>& OnValueChanged() { return onValueChanged_; }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void Update() override;

 private:
  // The content's bounds in the viewport's local space.
  Rect ContentBounds();
  // How far the content must move to be back within bounds.
  Vec2 ClampOffset(Vec2 delta);
  void MoveContent(Vec2 anchoredPosition);

  Ref<Node> content_;
  Ref<Node> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  bool dragging_ = false;
  int dragPointer_ = 0;
  Vec2 pointerStart_{};
  Vec2 contentStart_{};
  Vec2 lastContent_{};
  Vec2 velocity_{};
  UiEvent<Vec2> onValueChanged_;
};

}  // namespace Engine
