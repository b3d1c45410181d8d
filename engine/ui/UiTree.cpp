/*
 * Flattens the node trees of the enabled canvases into a list of draw items and answers hit tests
 * from that list. Build chooses and sorts the layers, works out what each one inherits from the
 * nodes above it, and passes that to Visit. Visit carries the state down by value, so what a node
 * changes reaches its descendants but not its siblings. Items refer to clips by index, so both
 * lists belong to the same Build and are replaced together.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"

namespace Engine {
namespace {

Affine LocalAffine(const Node* n) {
  Vec3 p = n->LocalPosition();
  Vec3 s = n->LocalScale();
  return Affine::TRS({p.x, p.y}, n->LocalRotation(), {s.x, s.y});
}

bool Usable(const Component* c) { return c && c->Enabled() && !c->IsDestroyRequested(); }

}  // namespace

// The answer depends on the dynamic type alone, so it is worked out once per type and kept across
// builds. The flags combine: a type that is both a mask and a graphic gets 8 | 16 = 24, and Visit
// then handles it in both of its loops. The static_casts in this file rely on these flags.
uint8_t UiTree::RoleOf(const Component& c) {
  const std::type_info& type = typeid(c);
  auto it = roles_.find(&type);
  if (it != roles_.end()) return it->second;
  Component* p = const_cast<Component*>(&c);
  uint8_t role = 0;
  if (dynamic_cast<CanvasGroup*>(p)) role |= kGroup;
  if (dynamic_cast<Canvas*>(p)) role |= kCanvas;
  if (dynamic_cast<GraphicRaycaster*>(p)) role |= kRaycaster;
  if (dynamic_cast<RectMask*>(p)) role |= kMask;
  if (dynamic_cast<Graphic*>(p)) role |= kGraphic;
  roles_.emplace(&type, role);
  return role;
}

void UiTree::Build() {
  items_.clear();
  clips_.clear();
  layers_.clear();
  for (Canvas* c : Canvas::AllEnabled()) {
    Node* n = c->GetNode();
    if (!n || c->IsDestroyRequested() || !n->ActiveInHierarchy()) continue;
    // A nested canvas without its own sorting is no layer; Visit reaches it through the canvas
    // that encloses it.
    if (c->OverrideSorting() || c->IsRootCanvas()) layers_.push_back(c);
  }
  // Enable serials are unique, so this order is total: a plain sort (which, unlike a stable one,
  // needs no buffer) gives the one order there is.
  std::sort(layers_.begin(), layers_.end(), [](Canvas* a, Canvas* b) {
    if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
    return a->EnableSerial() < b->EnableSerial();
  });
  for (Canvas* layer : layers_) {
    Node* root = layer->GetNode();
    // Canvas groups, clips and raycasters above the layer's node still apply to it.
    float alpha = 1;
    bool blocks = true, raycaster = false, groupsDone = false;
    for (Node* up = root; up; up = up->Parent()) {
      if (!raycaster) {
        auto* r = up->GetComponent<GraphicRaycaster>();
        raycaster = Usable(r);
      }
      // The layer's own groups are left to Visit. Counting them here too would apply them twice,
      // turning an alpha of 0.5 into 0.25. The raycaster search above does include the layer's
      // node.
      if (up == root || groupsDone) continue;
      for (const auto& comp : up->Components()) {
        if (!(RoleOf(*comp) & kGroup) || !Usable(comp.get())) continue;
        auto* g = static_cast<CanvasGroup*>(comp.get());
        alpha *= g->Alpha();
        blocks = blocks && g->BlocksRaycasts();
        // The ignoring group itself still counts, and only those above it are dropped: 0.5 under a
        // parent of 0.2 gives 0.5, not 0.1. The climb goes on, because a raycaster may still be
        // found higher up.
        if (g->IgnoreParentGroups()) groupsDone = true;
      }
    }
    int clip = -1;
    // Starts at the parent because Visit adds the layer's own mask. Each rectangle is cut by the
    // one before, so the last index stands for all of them.
    for (Node* up = root->Parent(); up; up = up->Parent()) {
      if (!Usable(up->GetComponent<RectMask>())) continue;
      Rect b = RectLayout::WorldBounds(*up);
      if (clip >= 0) b = RectLayout::Intersect(b, clips_[clip]);
      clips_.push_back(b);
      clip = static_cast<int>(clips_.size()) - 1;
    }
    Visit(root, root->LocalToWorld(), alpha, blocks, clip, raycaster, true);
  }
}

void UiTree::Visit(Node* node, const Affine& world, float alpha, bool blocks, int clip, bool raycaster,
                   bool isLayerRoot) {
  if (!node->ActiveSelf() || node->IsDestroyed()) return;
  const auto& comps = node->Components();
  // State is settled in a first pass, so a group or mask also applies to a graphic listed before
  // it on the same node.
  for (const auto& comp : comps) {
    Component* c = comp.get();
    if (!Usable(c)) continue;
    const uint8_t role = RoleOf(*c);
    if (role & kGroup) {
      auto* g = static_cast<CanvasGroup*>(c);
      // With 0.5 inherited and 0.8 of its own, a group gives 0.4, or 0.8 when it ignores its
      // parents.
      alpha = g->IgnoreParentGroups() ? g->Alpha() : alpha * g->Alpha();
      blocks = g->IgnoreParentGroups() ? g->BlocksRaycasts() : blocks && g->BlocksRaycasts();
    } else if (role & kCanvas) {
      // Returning leaves out the whole subtree. The layer's root is exempt, or an overriding
      // canvas would skip itself.
      if (!isLayerRoot && static_cast<Canvas*>(c)->OverrideSorting()) return;  // drawn as a layer of its own
    } else if (role & kRaycaster) {
      raycaster = true;
    } else if (role & kMask) {
      Rect b = RectLayout::MappedBounds(world, node->LocalRect());
      if (clip >= 0) b = RectLayout::Intersect(b, clips_[clip]);
      clips_.push_back(b);
      clip = static_cast<int>(clips_.size()) - 1;
    }
  }
  for (const auto& comp : comps) {
    Component* c = comp.get();
    if (!(RoleOf(*c) & kGraphic) || !Usable(c)) continue;
    items_.push_back({static_cast<Graphic*>(c), world, alpha, clip, raycaster && blocks});
  }
  for (const auto& ch : node->Children()) {
    Node* child = ch.get();
    if (!child->ActiveSelf() || child->IsDestroyed()) continue;
    Visit(child, world * LocalAffine(child), alpha, blocks, clip, raycaster, false);
  }
}

Node* UiTree::Raycast(Vec2 p) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const UiDrawItem& item = *it;
    if (!item.hittable || !item.graphic->RaycastTarget() || item.graphic->IsDestroyed()) continue;
    if (item.clip >= 0 && !clips_[item.clip].Contains(p)) continue;
    const Affine& m = item.world;
    // The point is mapped back through the inverse, which does not exist for a zero determinant.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) continue;  // scaled to nothing
    if (!item.graphic->HitTest(m.Inverse().Apply(p))) continue;
    return item.graphic->GetNode();
  }
  return nullptr;
}

}  // namespace Engine
