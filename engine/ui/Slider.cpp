/*
 * Holds a value between two limits, shows it through the anchors of a fill and a handle node, and
 * turns pointer positions back into values. Value changes pass through Set, which clamps, updates
 * the visuals and then tells listeners. A press either grabs the handle, storing the offset from
 * its centre, or jumps to the pointer; drags reuse that offset in MoveTo.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"

namespace Engine {

float Slider::Clamp(float v) const {
  // std::clamp would let NaN through, and NaN never equals value_ in Set.
  if (std::isnan(v)) v = min_;
  // The limits may come in either order, while std::clamp needs lo <= hi.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float nv = Clamp(v);
  if (nv == value_) {
    // An unchanged value can still need redrawing after a new limit: 5 is 0.5 of 0 to 10 but 0.25
    // of 0 to 20.
    UpdateVisuals();
    return;
  }
  value_ = nv;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  if (std::fabs(max_ - min_) < 1e-9f) return 0;
  return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * Clamp01(t)); }

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}
void Slider::SetFillRect(Node* n) {
  fill_ = n;
  UpdateVisuals();
}
void Slider::SetHandleRect(Node* n) {
  handle_ = n;
  UpdateVisuals();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  int axis = Horizontal() ? 0 : 1;
  auto set = [](Vec2& v, int a, float x) { (a == 0 ? v.x : v.y) = x; };
  if (Node* f = fill_.Get()) {
    Vec2 mn{0, 0}, mx{1, 1};
    auto* img = f->GetComponent<Image>();
    if (img && img->GetType() == Image::Type::Filled) {
      // A filled image crops itself, so its anchors stay at the full area; shrinking them too
      // would apply t twice.
      img->SetFillAmount(t);
    } else if (Reversed()) {
      set(mn, axis, 1 - t);
    } else {
      set(mx, axis, t);
    }
    // At t = 0.3 a plain fill spans 0 to 0.3 along the axis, or 0.7 to 1 when reversed.
    f->SetAnchors(mn, mx);
  }
  if (Node* h = handle_.Get()) {
    Vec2 mn{0, 0}, mx{1, 1};
    float at = Reversed() ? 1 - t : t;
    set(mn, axis, at);
    set(mx, axis, at);
    h->SetAnchors(mn, mx);
  }
}

void Slider::MoveTo(Vec2 world) {
  // The area the value is measured along: the handle's or the fill's parent, else the slider.
  Node* area = nullptr;
  if (Node* h = handle_.Get()) area = h->Parent();
  if (!area) {
    if (Node* f = fill_.Get()) area = f->Parent();
  }
  if (!area) area = GetNode();
  if (!area) return;
  Rect r = area->LocalRect();
  Vec2 p = area->InverseTransformPoint(world - grabOffset_);
  float t = Horizontal() ? (r.w > 0 ? (p.x - r.x) / r.w : 0) : (r.h > 0 ? (p.y - r.y) / r.h : 0);
  t = Clamp01(t);
  // Undoes the mirroring in UpdateVisuals: from right to left, a pointer at 0.7 of the area means
  // 0.3.
  if (Reversed()) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable()) return;
  // Cleared first, so an earlier grab's offset does not shift a press beside the handle.
  grabOffset_ = {};
  Node* h = handle_.Get();
  if (h && h->ActiveInHierarchy() && RectLayout::Contains(*h, data.position)) {
    Vec2 centre = h->TransformPoint(h->LocalRect().Center());
    grabOffset_ = data.position - centre;
    return;
  }
  MoveTo(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& data) {
  if (!IsInteractable()) return;
  MoveTo(data.position);
}

}  // namespace Engine
