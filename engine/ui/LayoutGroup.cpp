/*
 * Keeps a list of the enabled layout groups and places a node's children in a row or a column.
 * Arrange measures the run through ContentSize, then walks the same children with a cursor, so
 * both loops must skip the same children and scale sizes alike. The list is shared by all groups
 * and holds raw pointers, so a group has to leave it before it dies.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace Engine {
namespace {
std::vector<LayoutGroup*>& List() {
  static std::vector<LayoutGroup*> list;
  return list;
}
}  // namespace

const std::vector<LayoutGroup*>& LayoutGroup::AllEnabled() { return List(); }

void LayoutGroup::OnEnable() {
  if (!listed_) List().push_back(this);
  listed_ = true;
}

void LayoutGroup::OnDisable() {
  // OnDestroy also lands here, so a second call must find nothing to do.
  if (listed_) std::erase(List(), this);
  listed_ = false;
}

Vec2 LayoutGroup::ContentSize() const {
  Node* n = GetNode();
  if (!n) return {};
  float along = 0, across = 0;
  int count = 0;
  for (const auto& ch : n->Children()) {
    if (!ch->ActiveSelf() || ch->IsDestroyRequested()) continue;
    Vec2 s = ch->RectSize();
    Vec3 sc = ch->LocalScale();
    s = {s.x * sc.x, s.y * sc.y};
    along += axis_ == Axis::Horizontal ? s.x : s.y;
    across = std::max(across, axis_ == Axis::Horizontal ? s.y : s.x);
    ++count;
  }
  // Gaps lie only between children: three of width 100 with spacing 10 take 300 + 20 = 320.
  if (count > 1) along += spacing_ * (count - 1);
  if (axis_ == Axis::Horizontal)
    return {along + padding_.left + padding_.right, across + padding_.top + padding_.bottom};
  return {across + padding_.left + padding_.right, along + padding_.top + padding_.bottom};
}

void LayoutGroup::Arrange() {
  Node* n = GetNode();
  if (!n) return;
  Rect r = n->LocalRect();
  Rect inner{r.x + padding_.left, r.y + padding_.bottom, r.w - padding_.left - padding_.right,
             r.h - padding_.top - padding_.bottom};
  Vec2 content = ContentSize();
  Vec2 a = AnchorFraction(alignment_);
  const bool horizontal = axis_ == Axis::Horizontal;
  // ContentSize includes the padding, which inner has already lost, so it comes off again before
  // the free space is shared out.
  float used = horizontal ? content.x - padding_.left - padding_.right : content.y - padding_.top - padding_.bottom;
  // Along the axis: left to right, or top to bottom.
  float cursor = horizontal ? inner.x + (inner.w - used) * a.x : inner.y + inner.h - (inner.h - used) * (1 - a.y);
  for (const auto& ch : n->Children()) {
    if (!ch->ActiveSelf() || ch->IsDestroyRequested()) continue;
    Vec2 s = ch->RectSize();
    Vec3 sc = ch->LocalScale();
    Vec2 size{s.x * sc.x, s.y * sc.y};
    Vec2 p = ch->Pivot();
    float x, y;
    if (horizontal) {
      x = cursor + size.x * p.x;
      y = inner.y + (inner.h - size.y) * a.y + size.y * p.y;
      cursor += size.x + spacing_;
    } else {
      // The cursor is the child's top edge and the position is its pivot: 100 high, pivot y 0.25,
      // top at 360 gives 360 - 75 = 285.
      y = cursor - size.y * (1 - p.y);
      x = inner.x + (inner.w - size.x) * a.x + size.x * p.x;
      cursor -= size.y + spacing_;
    }
    Vec3 now = ch->LocalPosition();
    if (now.x != x || now.y != y) ch->SetLocalPosition({x, y, now.z});
  }
}

}  // namespace Engine
