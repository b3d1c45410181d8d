/*
 * Moves a content node under a viewport by dragging, by inertia or to a normalized position. These
 * routes all end in MoveContent, which holds locked axes still, clamps to the bounds and raises
 * the change event only on a real move. While a drag runs, Update samples the content's speed;
 * after release it spends that speed until it fades or an edge stops it.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/RectLayout.h"

namespace Engine {

Node* ScrollRect::Viewport() const {
  if (Node* v = viewport_.Get()) return v;
  return GetNode();
}

Rect ScrollRect::ContentBounds() {
  Node* c = content_.Get();
  Node* v = Viewport();
  if (!c || !v) return {};
  // Goes from content space through world space into the viewport's, so the result compares
  // directly with the viewport's LocalRect.
  return RectLayout::MappedBounds(v->WorldToLocal() * c->LocalToWorld(), c->LocalRect());
}

// The offset (in viewport units) that brings content moved by `delta` back within bounds: content
// larger than the view must cover it; smaller content must stay inside it.
Vec2 ScrollRect::ClampOffset(Vec2 delta) {
  Node* v = Viewport();
  if (!v) return {};
  Rect view = v->LocalRect();
  Rect b = ContentBounds();
  b.x += delta.x;
  b.y += delta.y;
  // With a view from 0 to 100, content 300 long at min 20 gives -20, and at min -250 (max 50)
  // gives +50. Content 60 long at min 70 ends at 130 and gives -30.
  auto axis = [](float min, float size, float vmin, float vsize) {
    float max = min + size, vmax = vmin + vsize;
    if (size >= vsize) {
      if (min > vmin) return vmin - min;
      if (max < vmax) return vmax - max;
    } else {
      if (min < vmin) return vmin - min;
      if (max > vmax) return vmax - max;
    }
    return 0.0f;
  };
  return {horizontal_ ? axis(b.x, b.w, view.x, view.w) : 0.0f, vertical_ ? axis(b.y, b.h, view.y, view.h) : 0.0f};
}

void ScrollRect::MoveContent(Vec2 anchored) {
  Node* c = content_.Get();
  if (!c) return;
  Vec3 now = c->AnchoredPosition();
  if (!horizontal_) anchored.x = now.x;
  if (!vertical_) anchored.y = now.y;
  // Keep within bounds (the offset is in viewport units; content moves in its parent's units, which
  // are the same when the content sits directly in an unscaled viewport, as scroll views do).
  Vec2 off = ClampOffset(anchored - now.XY());
  anchored += off;
  if (anchored == now.XY()) return;
  c->SetAnchoredPosition({anchored.x, anchored.y, now.z});
  onValueChanged_.Invoke(NormalizedPosition());
}

Vec2 ScrollRect::NormalizedPosition() {
  Node* v = Viewport();
  if (!v) return {};
  Rect view = v->LocalRect();
  Rect b = ContentBounds();
  // Content 300 long in a view of 100 has a range of 200; starting 50 before the view it reads
  // 0.25. Content that fits has no range and reads 0.
  auto axis = [](float min, float size, float vmin, float vsize) {
    float range = size - vsize;
    if (range <= 0) return 0.0f;
    return Clamp01((vmin - min) / range);
  };
  return {axis(b.x, b.w, view.x, view.w), axis(b.y, b.h, view.y, view.h)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  Node* c = content_.Get();
  Node* v = Viewport();
  if (!c || !v) return;
  Rect view = v->LocalRect();
  Rect b = ContentBounds();
  Vec2 move{};
  // Inverse of NormalizedPosition: 0.25 of a range of 200 wants the content to start 50 before the
  // view, and the move is what is missing to get there.
  if (horizontal_ && b.w > view.w) move.x = (view.x - Clamp01(p.x) * (b.w - view.w)) - b.x;
  if (vertical_ && b.h > view.h) move.y = (view.y - Clamp01(p.y) * (b.h - view.h)) - b.y;
  MoveContent(c->AnchoredPosition().XY() + move);
}

// A press stops gliding content at once, whether or not a drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  Node* v = Viewport();
  Node* c = content_.Get();
  // The first pointer to drag owns the scroll; others are ignored until it lets go.
  if (!v || !c || dragging_) return;
  dragging_ = true;
  dragPointer_ = data.pointerId;
  pointerStart_ = v->InverseTransformPoint(data.pressPosition);  // the content follows the finger from the press
  contentStart_ = c->AnchoredPosition().XY();
  lastContent_ = contentStart_;
  velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& data) {
  Node* v = Viewport();
  if (!dragging_ || data.pointerId != dragPointer_ || !v) return;
  Vec2 local = v->InverseTransformPoint(data.position);
  // Measured from the drag's start, not summed from deltas, so a pointer that overshot an edge
  // must come back to where the content stopped before it moves again.
  MoveContent(contentStart_ + (local - pointerStart_));
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.pointerId == dragPointer_) dragging_ = false;
}

void ScrollRect::Update() {
  Node* c = content_.Get();
  if (!c) return;
  float dt = Time::UnscaledDeltaTime();
  Vec2 pos = c->AnchoredPosition().XY();
  if (dragging_) {
    if (dt > 0) {
      Vec2 v = (pos - lastContent_) / dt;
      // Smooths the speed so that one jerky frame does not decide the glide: at dt 0.02 a fifth of
      // the new speed is mixed in, and from 0.1 up it replaces the old.
      velocity_ = Vec2::Lerp(velocity_, v, std::min(1.0f, dt * 10));
    }
  } else if (inertia_ && (std::fabs(velocity_.x) > 1 || std::fabs(velocity_.y) > 1) && dt > 0) {
    // The rate is per second, so raising it to dt gives the same decay at any frame rate.
    velocity_ = velocity_ * std::pow(deceleration_, dt);
    Vec2 target = pos + velocity_ * dt;
    MoveContent(target);
    Vec2 now = c->AnchoredPosition().XY();
    // The 0.01 leaves room for rounding. Each axis stops by itself, so the other may glide on.
    if (std::fabs(now.x - target.x) > 0.01f) velocity_.x = 0;  // stopped at an edge
    if (std::fabs(now.y - target.y) > 0.01f) velocity_.y = 0;
  } else {
    velocity_ = {};
    Vec2 off = ClampOffset({});
    if (off.x != 0 || off.y != 0) MoveContent(pos);  // content changed size: back within bounds
  }
  // Taken after any move, so the next drag sample covers only what happened since.
  lastContent_ = c->AnchoredPosition().XY();
}

}  // namespace Engine
