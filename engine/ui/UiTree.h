#pragma once
// One frame's view of the UI: every graphic that draws, in draw order, with its world transform, the
// alpha of its canvas groups, its clip rectangle and whether it can take pointer hits. Drawing walks
// it forwards; hit testing walks it backwards, so hit order is draw order: canvas layers in sorting
// order, then hierarchy order within a layer.
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Canvas;
class Component;
class Graphic;
class Node;

struct UiDrawItem {
  Graphic* graphic = nullptr;
  Affine world;
  float alpha = 1;
  int clip = -1;          // index into Clips(), -1 for none
  bool hittable = false;  // under a raycaster, and no canvas group above stops blocking hits
};

class UiTree {
 public:
  // Collects the enabled canvases' graphics (call after layout).
  void Build();
  const std::vector<UiDrawItem>& Items() const { return items_; }
  // Clip rectangles in design units (already intersected with the enclosing clips).
  const std::vector<Rect>& Clips() const { return clips_; }
  // The canvas layers in draw order.
  const std::vector<Canvas*>& Layers() const { return layers_; }
  // The topmost node whose graphic takes a hit at `design`, or null.
  Node* Raycast(Vec2 design) const;

 private:
  // What a component is to the tree, as flags.
  enum Role : uint8_t { kGroup = 1, kCanvas = 2, kRaycaster = 4, kMask = 8, kGraphic = 16 };
  uint8_t RoleOf(const Component& c);
  void Visit(Node* node, const Affine& world, float alpha, bool blocks, int clip, bool raycaster, bool isLayerRoot);

  std::vector<UiDrawItem> items_;
  std::vector<Rect> clips_;
  std::vector<Canvas*> layers_;
  // Roles by dynamic type: a dynamic_cast compares type names (strcmp) at every step of the class
  // tree, which made collecting the list cost far more than walking it.
  std::unordered_map<const std::type_info*, uint8_t> roles_;
};

}  // namespace Engine
