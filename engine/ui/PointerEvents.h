#pragma once
// Pointer events: the data of one pointer and the handler interfaces components implement.
//
// Mouse and touch are the same thing here: a pointer with an id (the mouse is kMousePointer, touches
// count from 0). A component receives an event by deriving from the matching interface:
//
//   IPointerDownHandler, IPointerUpHandler, IPointerClickHandler   press, release, click
//   IPointerEnterHandler, IPointerExitHandler                      the pointer entered / left a rect
//   IInitializePotentialDragHandler                                press on a drag target (may turn off
//                                                                  the drag threshold)
//   IBeginDragHandler, IDragHandler, IEndDragHandler               a drag, after the threshold
//
// Down, click and drag go to the nearest node, from the one hit upwards, that has an active and
// enabled component implementing the interface (every such component on that node receives it).
// Enter and exit go to every node from the hit up to the scene root as the hovered chain changes.
// Drag events stay with the node where the drag began, wherever the pointer goes. See EventSystem.
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace Engine {

constexpr int kMousePointer = -1;

struct PointerEventData {
  int pointerId = kMousePointer;
  bool isTouch = false;
  // Design units (1080 x 2340, y up): the same space as canvas world positions.
  Vec2 position;
  Vec2 delta;          // movement since the last event of this pointer
  Vec2 pressPosition;  // where the current press began
  bool pressed = false;
  bool dragging = false;
  // Cleared when a drag begins: a press that turned into a drag does not click.
  bool eligibleForClick = false;
  // Set false in OnInitializePotentialDrag to begin dragging on the first movement.
  bool useDragThreshold = true;

  Ref<Node> hit;              // the node under the pointer now (topmost hit), or null
  Ref<Node> pointerEnter;     // the innermost hovered node
  Ref<Node> pointerPress;     // the node that handled the press (receives up and click), or null
  Ref<Node> rawPointerPress;  // the node hit by the press
  Ref<Node> pointerDrag;      // the node that receives this press's drag events, or null

  Node* Hit() const { return hit.Get(); }
  Node* PointerPress() const { return pointerPress.Get(); }
  Node* PointerDrag() const { return pointerDrag.Get(); }
  Node* PointerEnter() const { return pointerEnter.Get(); }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace Engine
