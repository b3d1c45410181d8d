#pragma once
// Pointer input: turns presses, moves and releases of each pointer into the handler calls of
// PointerEvents.h.
//
// Per pointer (the mouse, or one touch):
//   - the hovered chain is the hit node and all its ancestors; nodes leaving it get exit, nodes
//     joining it get enter (innermost first). The hit is re-tested every frame while the pointer is
//     present, so views moving under a still pointer enter and exit too;
//   - a press sends down to the nearest handler above the hit; that node (or, without a down handler,
//     the nearest click handler) receives the up, and the click when the release hits the same click
//     handler and the press did not become a drag;
//   - the drag target is fixed at the press (the nearest drag handler above the hit); once the pointer
//     has moved DragThreshold() units (or at once if the target turned the threshold off) it gets
//     begin drag, then drag on every move, and end drag at the release, wherever the pointer is;
//     when the drag target is not the pressed node, the pressed node gets its up when the drag begins.
// Pointers are independent: two touches can drag two things at once. Input is queued and handled at
// the frame's input step, in order. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/ui/PointerEvents.h"

namespace Engine {

class EventSystem {
 public:
  using Raycaster = std::function<Node*(Vec2 design)>;

  explicit EventSystem(Raycaster raycaster);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem* Current();

  // ---- input, in design units ----
  void QueueDown(int pointerId, Vec2 position, bool isTouch = false);
  void QueueMove(int pointerId, Vec2 position, bool isTouch = false);
  void QueueUp(int pointerId, Vec2 position, bool isTouch = false);
  // The pointer is gone without a release (touch cancelled, window lost): a running drag ends, no click.
  void QueueCancel(int pointerId);
  // The mouse left the window: hover ends.
  void QueueLeave(int pointerId = kMousePointer);

  // Handles the queued input, then re-tests the hover of every pointer present.
  void Process();

  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float units) { dragThreshold_ = units < 0 ? 0 : units; }

  // The state of a present pointer, or null.
  const PointerEventData* Pointer(int pointerId) const;
  std::vector<int> PresentPointers() const;
  bool IsPressed(int pointerId) const;
  // The topmost node hit at a point (what a press there would hit).
  Node* Raycast(Vec2 design) const { return raycaster_ ? raycaster_(design) : nullptr; }

  // Moves whenever a pointer handler starts and again when it returns. Between two equal readings
  // taken while no handler runs, no handler has run; within one Process, handlers are the only code
  // that runs between two raycasts, so the raycaster may reuse what it found the scene to be.
  uint64_t HandlerEpoch() const { return handlerEpoch_; }
  bool InHandler() const { return handlerDepth_ > 0; }

 private:
  enum class Kind { Down, Move, Up, Cancel, Leave };
  struct Input {
    Kind kind;
    int pointer;
    Vec2 position;
    bool isTouch;
  };
  struct State {
    PointerEventData data;
    std::vector<Ref<Node>> hovered;  // innermost first
  };

  State& StateOf(int pointerId, bool isTouch);
  void UpdateHover(State& s, Node* hit);
  // Whether `hit` and its ancestors are the chain `s` hovers already.
  static bool SameChain(const State& s, Node* hit);
  void HandleDown(State& s, Vec2 p);
  void HandleMove(State& s, Vec2 p);
  void HandleUp(State& s, Vec2 p);
  void HandleCancel(State& s);
  void FinishPress(State& s, const Vec2* release);
  void ClearHover(State& s);
  // Calls `fn` on every active, enabled component of `node` implementing I; true when there was one.
  template <class I, class F>
  bool SendTo(Node* node, F&& fn);

  Raycaster raycaster_;
  std::vector<Input> queue_;
  std::map<int, State> pointers_;
  float dragThreshold_ = 10;
  uint64_t handlerEpoch_ = 0;
  int handlerDepth_ = 0;
};

}  // namespace Engine
