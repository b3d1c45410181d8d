/*
 * Combines colour, tint and group alpha, and tests hits against the node's rectangle.
 */
#include "engine/ui/Graphic.h"

namespace Engine {

Color Graphic::DrawColor(float groupAlpha) const {
  Color c = color_ * tint_;
  c.a *= groupAlpha;
  return c;
}

bool Graphic::HitTest(Vec2 localPoint) const {
  Node* n = GetNode();
  return n && n->LocalRect().Contains(localPoint);
}

}  // namespace Engine
