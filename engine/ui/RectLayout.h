#pragma once
// Layout helpers around the rectangle transform of Engine::Node.
//
// Offsets are the distances of a rectangle's corners from its anchors, as layout code usually talks
// about them: OffsetMin is the bottom-left corner minus the bottom-left anchor point, OffsetMax the
// top-right corner minus the top-right anchor point (so a rectangle stretched over its parent with
// both offsets zero fills it exactly, and OffsetMax.x = -10 leaves a 10-unit margin on the right).
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Engine {

// Where content sits in a rectangle (text alignment, layout groups).
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
// 0, 0.5 or 1 along x (left to right) and y (bottom to top) for an anchor.
Vec2 AnchorFraction(TextAnchor anchor);

namespace RectLayout {

Vec2 OffsetMin(const Node& node);
Vec2 OffsetMax(const Node& node);
// Moves one corner, keeping the other where it is.
void SetOffsetMin(Node& node, Vec2 offset);
void SetOffsetMax(Node& node, Vec2 offset);
// Anchors and offsets in one go.
void SetAnchorsAndOffsets(Node& node, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax);
// A fixed-size rectangle anchored to one point of the parent (anchors = pivot = that point).
void Place(Node& node, Vec2 anchor, Vec2 anchoredPosition, Vec2 size);
// The axis-aligned bounds of the rectangle in world (design) units.
Rect WorldBounds(const Node& node);
// The axis-aligned bounds of a rectangle mapped by `m`.
Rect MappedBounds(const Affine& m, const Rect& r);
Rect Intersect(const Rect& a, const Rect& b);
// True when the world point falls inside the (possibly rotated) rectangle.
bool Contains(const Node& node, Vec2 world);

}  // namespace RectLayout
}  // namespace Engine
