/*
 * Converts between a node's anchored position and size delta and the corner offsets that layout
 * code uses, and adds helpers for bounds, overlap and hit tests. The offset setters go through
 * SetOffsets, which reads the pivot, so a pivot has to be set before the offsets.
 */
#include "engine/ui/RectLayout.h"

#include <algorithm>

namespace Engine {

Vec2 AnchorFraction(TextAnchor a) {
  // Relies on the order of the enumerators, three to a row from the top: MiddleRight is 5, so x =
  // 2 * 0.5 = 1 and y = 1 - 1 * 0.5 = 0.5.
  int i = static_cast<int>(a);
  return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

namespace RectLayout {

// With parent size P, anchors a0/a1, pivot p, size delta s and anchored position q (x shown):
//   corner min = P*a0 + q - s*p  (relative to the parent's bottom-left), so offsetMin = q - s*p,
//   and offsetMax = q + s*(1 - p).
Vec2 OffsetMin(const Node& n) {
  Vec2 q = n.AnchoredPosition().XY(), s = n.SizeDelta(), p = n.Pivot();
  return {q.x - s.x * p.x, q.y - s.y * p.y};
}

Vec2 OffsetMax(const Node& n) {
  Vec2 q = n.AnchoredPosition().XY(), s = n.SizeDelta(), p = n.Pivot();
  return {q.x + s.x * (1 - p.x), q.y + s.y * (1 - p.y)};
}

namespace {
// Inverse of OffsetMin and OffsetMax: x offsets 10 and -30 give a size delta of -40 and, with
// pivot 0.5, an anchored x of 10 - 20 = -10.
void SetOffsets(Node& n, Vec2 mn, Vec2 mx) {
  Vec2 p = n.Pivot();
  Vec2 s{mx.x - mn.x, mx.y - mn.y};
  n.SetSizeDelta(s);
  Vec3 q = n.AnchoredPosition();
  n.SetAnchoredPosition({mn.x + s.x * p.x, mn.y + s.y * p.y, q.z});
}
}  // namespace

void SetOffsetMin(Node& n, Vec2 offset) { SetOffsets(n, offset, OffsetMax(n)); }
void SetOffsetMax(Node& n, Vec2 offset) { SetOffsets(n, OffsetMin(n), offset); }

void SetAnchorsAndOffsets(Node& n, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
  n.SetAnchors(anchorMin, anchorMax);
  SetOffsets(n, offsetMin, offsetMax);
}

void Place(Node& n, Vec2 anchor, Vec2 anchoredPosition, Vec2 size) {
  n.SetAnchors(anchor, anchor);
  n.SetPivot(anchor);
  n.SetSizeDelta(size);
  n.SetAnchoredPosition({anchoredPosition.x, anchoredPosition.y, n.AnchoredPosition().z});
}

Rect WorldBounds(const Node& n) { return MappedBounds(n.LocalToWorld(), n.LocalRect()); }

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that do not overlap get a zero width or height, not a negative one.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect MappedBounds(const Affine& m, const Rect& r) {
  // Under rotation any corner can be the outermost, so all four are mapped.
  Vec2 c[4] = {m.Apply(r.Min()), m.Apply({r.x, r.y + r.h}), m.Apply(r.Max()), m.Apply({r.x + r.w, r.y})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const Node& n, Vec2 world) { return n.LocalRect().Contains(n.InverseTransformPoint(world)); }

}  // namespace RectLayout
}  // namespace Engine
