/*
 * Builds small node trees for pointer tests and records what reaches them: a test makes a canvas,
 * hangs boxes under it, adds a recorder to a box and looks for strings in the log. The log is a
 * shared vector, so several recorders can write into it in one common order and a test can read it
 * after the nodes are gone. The canvas belongs to whoever holds the returned pointer, and boxes
 * live through their parent.
 */
#pragma once
// Small builders for UI tests: canvases, boxes and a recorder of pointer events.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectLayout.h"

namespace UiTest {

using namespace Engine;

// The caller has to keep the returned pointer, since the boxes hung below hang on it too.
inline std::shared_ptr<Node> MakeCanvas(const std::string& name, int order = 0, bool raycaster = true) {
  auto n = Node::Create(name);
  n->AddComponent<Canvas>()->SetSortingOrder(order);
  if (raycaster) n->AddComponent<GraphicRaycaster>();
  return n;
}

// A box of `size` centred at `centre` (design units) under `parent`, with an image of `color`.
inline Node* MakeBox(Node* parent, const std::string& name, Vec2 centre, Vec2 size, Color color = Color::White()) {
  auto n = Node::Create(name, parent);
  RectLayout::Place(*n, {0, 0}, {}, size);
  n->SetPivot({0.5f, 0.5f});
  // With the pivot in the middle, the position set here is the centre of the box and not a corner.
  n->SetPosition({centre.x, centre.y, 0});
  n->AddComponent<Image>()->SetColor(color);
  // The local reference ends here, so the raw pointer is good only while the parent keeps the
  // node.
  return n.get();
}

// Writes every pointer event it gets as "Kind:pointer" into a shared log.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
  explicit Recorder(std::shared_ptr<std::vector<std::string>> log) : log(std::move(log)) {}
  void Note(const char* kind, const PointerEventData& d) {
    // An entry starts with the node's name: a mouse press on "Box" gives "Box.down:-1".
    log->push_back(GetNode()->Name() + "." + kind + ":" + std::to_string(d.pointerId));
  }
  void OnPointerDown(PointerEventData& d) override { Note("down", d); }
  void OnPointerUp(PointerEventData& d) override { Note("up", d); }
  void OnPointerClick(PointerEventData& d) override { Note("click", d); }
  void OnPointerEnter(PointerEventData& d) override { Note("enter", d); }
  void OnPointerExit(PointerEventData& d) override { Note("exit", d); }
  void OnBeginDrag(PointerEventData& d) override { Note("begin", d); }
  void OnDrag(PointerEventData& d) override {
    // Drags are counted and not logged, so the log does not depend on how many moves a gesture is
    // cut into.
    ++drags;
    last = d.position;
  }
  void OnEndDrag(PointerEventData& d) override { Note("end", d); }
  std::shared_ptr<std::vector<std::string>> log;
  int drags = 0;
  Vec2 last;
};

// Only enter and exit (a drop target).
struct HoverRecorder : Component, IPointerEnterHandler, IPointerExitHandler {
  explicit HoverRecorder(std::shared_ptr<std::vector<std::string>> log) : log(std::move(log)) {}
  void OnPointerEnter(PointerEventData& d) override {
    log->push_back(GetNode()->Name() + ".enter:" + std::to_string(d.pointerId));
  }
  void OnPointerExit(PointerEventData& d) override {
    log->push_back(GetNode()->Name() + ".exit:" + std::to_string(d.pointerId));
  }
  std::shared_ptr<std::vector<std::string>> log;
};

// Compares whole entries, so "Box.down" does not find "Box.down:-1".
inline bool Has(const std::vector<std::string>& log, const std::string& entry) {
  for (const auto& e : log) {
    if (e == entry) return true;
  }
  return false;
}

inline int Count(const std::vector<std::string>& log, const std::string& entry) {
  int n = 0;
  for (const auto& e : log) n += e == entry;
  return n;
}

}  // namespace UiTest
