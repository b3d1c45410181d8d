#pragma once
// A canvas: the root of a tree of UI graphics, drawn as one screen-space overlay layer.
//
// A canvas with no canvas above it is a root canvas: its node is made to cover the whole design
// space (1080 x 2340 design units, centred at (540, 1170), unrotated, unscaled), so world units under
// it are design units with y up. Root canvases draw in ascending SortingOrder (equal orders in the
// order they were enabled), each one's graphics in hierarchy order, depth first; later draws on top.
// A nested canvas draws with its parent in hierarchy order, unless it overrides sorting, in which
// case it is sorted as a layer of its own.
//
// Graphics under a canvas take pointer hits only when the canvas (or one above it) carries a
// GraphicRaycaster.
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class Canvas : public Component {
 public:
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on) { overrideSorting_ = on; }

  // True when no enabled canvas sits above this one.
  bool IsRootCanvas() const;
  // The canvas whose layer this one draws in (itself when it is a root or overrides sorting).
  Canvas* SortingCanvas();
  // The nearest enabled canvas at or above a node, or null.
  static Canvas* Of(const Node* node);

  // Makes a root canvas's node cover the design space (the UI system does this every frame, and the
  // canvas once when it is enabled, so world positions under it are right at once).
  void DriveRootTransform();

  // Enabled canvases in the order they were enabled.
  static const std::vector<Canvas*>& AllEnabled();
  // Position of this canvas in the enabled order (ties of sorting order break by it).
  uint64_t EnableSerial() const { return enableSerial_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  uint64_t enableSerial_ = 0;
  bool listed_ = false;
};

}  // namespace Engine
