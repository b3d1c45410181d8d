/*
 * Keeps one program-wide list of enabled canvases, finds the canvas a node belongs to and fits
 * root canvases to the design space. OnEnable and OnDisable maintain the list, with listed_
 * guarding against double entries. Lookups walk up the parents and see only enabled canvases, so
 * disabling a canvas can turn a nested one into a root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/Screen.h"

namespace Engine {
namespace {

std::vector<Canvas*>& List() {
  static std::vector<Canvas*> list;
  return list;
}
uint64_t nextSerial = 1;

}  // namespace

const std::vector<Canvas*>& Canvas::AllEnabled() { return List(); }

void Canvas::OnEnable() {
  if (!listed_) {
    List().push_back(this);
    listed_ = true;
  }
  enableSerial_ = nextSerial++;
  if (IsRootCanvas()) DriveRootTransform();
}

void Canvas::OnDisable() {
  if (listed_) std::erase(List(), this);
  listed_ = false;
}

void Canvas::OnDestroy() { OnDisable(); }

Canvas* Canvas::Of(const Node* node) {
  for (const Node* n = node; n; n = n->Parent()) {
    if (auto* c = n->GetComponent<Canvas>(); c && c->Enabled()) return c;
  }
  return nullptr;
}

bool Canvas::IsRootCanvas() const {
  Node* n = GetNode();
  return n && !Of(n->Parent());
}

Canvas* Canvas::SortingCanvas() {
  Canvas* c = this;
  while (c && !c->overrideSorting_) {
    Node* n = c->GetNode();
    Canvas* up = n ? Of(n->Parent()) : nullptr;
    if (!up) break;
    c = up;
  }
  return c;
}

void Canvas::DriveRootTransform() {
  Node* n = GetNode();
  if (!n) return;
  const Vec2 size = Screen::DesignSize();
  if (n->Pivot() != Vec2{0.5f, 0.5f}) n->SetPivot({0.5f, 0.5f});
  if (n->RectSize() != size) n->SetRectSize(size);
  if (n->LocalRotation() != 0) n->SetLocalRotation(0);
  Vec3 parentScale = n->Parent() ? n->Parent()->LossyScale() : Vec3{1, 1, 1};
  auto inv = [](float s) { return std::fabs(s) > 1e-12f ? 1.0f / s : 1.0f; };
  Vec3 want{inv(parentScale.x), inv(parentScale.y), inv(parentScale.z)};
  // Cancels the scale inherited from above: under a parent scaled 0.5 the local scale becomes 2. A
  // parent axis near zero has no inverse and gets 1.
  if (n->LocalScale() != want) n->SetLocalScale(want);
  Vec3 centre{size.x / 2, size.y / 2, 0};
  Vec3 p = n->Position();
  // Runs after pivot and scale are set; z is kept.
  if (std::fabs(p.x - centre.x) > 1e-3f || std::fabs(p.y - centre.y) > 1e-3f) n->SetPosition({centre.x, centre.y, p.z});
}

}  // namespace Engine
