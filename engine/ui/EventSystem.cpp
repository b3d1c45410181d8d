/*
 * Turns queued pointer input into handler calls. Process drains the queue in order through
 * HandleDown, HandleMove and FinishPress, which work on one State per pointer id, then raycasts
 * again for the pointers that remain. FindHandler chooses the receiving node by walking up from
 * the hit, and SendTo delivers to that node's components. Handlers can change the scene or queue
 * input in mid-call, so the code copies what it iterates over and stores the new hover chain
 * before it calls out.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

EventSystem* current = nullptr;

bool Receives(const Component* c) { return c && !c->IsDestroyRequested() && c->IsActiveAndEnabled(); }

// The nearest node from `start` upwards with an active, enabled component implementing I.
template <class I>
Node* FindHandler(Node* start) {
  for (Node* n = start; n; n = n->Parent()) {
    // An inactive node is passed over, not a dead end: the search goes on with its parent.
    if (n->IsDestroyed() || !n->ActiveInHierarchy()) continue;
    for (const auto& c : n->Components()) {
      if (Receives(c.get()) && dynamic_cast<I*>(c.get())) return n;
    }
  }
  return nullptr;
}

}  // namespace

EventSystem::EventSystem(Raycaster raycaster) : raycaster_(std::move(raycaster)) { current = this; }

EventSystem::~EventSystem() {
  // A system constructed later has taken over as current, and destroying an older one must not
  // clear it.
  if (current == this) current = nullptr;
}

EventSystem* EventSystem::Current() { return current; }

void EventSystem::QueueDown(int id, Vec2 p, bool touch) { queue_.push_back({Kind::Down, id, p, touch}); }
void EventSystem::QueueMove(int id, Vec2 p, bool touch) { queue_.push_back({Kind::Move, id, p, touch}); }
void EventSystem::QueueUp(int id, Vec2 p, bool touch) { queue_.push_back({Kind::Up, id, p, touch}); }
void EventSystem::QueueCancel(int id) { queue_.push_back({Kind::Cancel, id, {}, false}); }
void EventSystem::QueueLeave(int id) { queue_.push_back({Kind::Leave, id, {}, false}); }

template <class I, class F>
bool EventSystem::SendTo(Node* node, F&& fn) {
  if (!node || node->IsDestroyed() || !node->ActiveInHierarchy()) return false;
  // Keeps the node alive until the loop ends, even if a handler destroys it.
  auto keep = SharedOf(node);
  auto comps = node->Components();  // handlers may add or remove components
  bool any = false;
  for (auto& c : comps) {
    // Tested just before each call, so a component that an earlier handler disabled is skipped
    // although it is still in the copied list.
    if (!Receives(c.get())) continue;
    auto* h = dynamic_cast<I*>(c.get());
    if (!h) continue;
    any = true;
    // The epoch moves before and after the call, so readings taken before, during and after one
    // handler are for example 4, 5 and 6, and scene data cached in one phase is not reused in the
    // next.
    ++handlerEpoch_;
    ++handlerDepth_;
    Guard([&] { fn(*h); },
          [&c](const std::string& text) {
            const Component& ref = *c;
            Log::Error(std::string("pointer handler failed in ") + typeid(ref).name() + ": " + text);
          });
    --handlerDepth_;
    ++handlerEpoch_;
  }
  return any;
}

const PointerEventData* EventSystem::Pointer(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

std::vector<int> EventSystem::PresentPointers() const {
  std::vector<int> ids;
  for (const auto& [id, s] : pointers_) ids.push_back(id);
  return ids;
}

bool EventSystem::IsPressed(int id) const {
  const PointerEventData* d = Pointer(id);
  return d && d->pressed;
}

EventSystem::State& EventSystem::StateOf(int id, bool touch) {
  auto [it, fresh] = pointers_.try_emplace(id);
  // The touch flag is fixed when the pointer first appears; later events with the same id do not
  // change it.
  if (fresh) {
    it->second.data.pointerId = id;
    it->second.data.isTouch = touch;
  }
  return it->second;
}

void EventSystem::Process() {
  // Handlers may queue more input (tests do); it is handled in this same pass.
  for (size_t i = 0; i < queue_.size(); ++i) {
    // A copy, because a handler that queues input can make the vector reallocate and leave a
    // reference dangling.
    Input in = queue_[i];
    if (in.kind == Kind::Down) {
      HandleDown(StateOf(in.pointer, in.isTouch), in.position);
      continue;
    }
    if (in.kind == Kind::Move) {
      HandleMove(StateOf(in.pointer, in.isTouch), in.position);
      continue;
    }
    auto it = pointers_.find(in.pointer);
    // Only down and move create a pointer; an up, cancel or leave for an unknown id is dropped.
    if (it == pointers_.end()) continue;
    State& s = it->second;
    bool gone = true;  // the pointer leaves: a lifted touch, a cancel, the mouse leaving
    if (in.kind == Kind::Up) {
      HandleUp(s, in.position);
      // A released mouse stays present and goes on hovering, while a lifted touch is removed and
      // its chain gets exit.
      gone = s.data.isTouch;
    } else if (in.kind == Kind::Cancel) {
      HandleCancel(s);
    } else if (s.data.pressed) {
      gone = false;  // a held mouse keeps its drag until released
    }
    if (gone) {
      ClearHover(s);
      pointers_.erase(it);
    }
  }
  queue_.clear();
  // The scene may have moved under pointers that did not move. The ids are taken first (a hover
  // handler may end a pointer); the usual few fit in place.
  std::array<int, 8> few;
  std::vector<int> many;
  std::span<const int> ids;
  if (pointers_.size() <= few.size()) {
    size_t n = 0;
    for (const auto& [id, s] : pointers_) few[n++] = id;
    ids = std::span<const int>(few.data(), n);
  } else {
    many = PresentPointers();
    ids = many;
  }
  for (int id : ids) {
    // Looked up again by id, since handlers run for an earlier pointer may have removed this one.
    auto it = pointers_.find(id);
    if (it == pointers_.end()) continue;
    UpdateHover(it->second, Raycast(it->second.data.position));
  }
}

bool EventSystem::SameChain(const State& s, Node* hit) {
  size_t i = 0;
  for (Node* n = hit; n; n = n->Parent(), ++i) {
    if (i >= s.hovered.size() || s.hovered[i].Get() != n) return false;
  }
  // The lengths must match too: if hovered is A, B, C and B has since been detached from C, the
  // walk matches A and B but ends at 2 of 3, so the chain has changed. A null hit equals an empty
  // chain.
  return i == s.hovered.size();
}

void EventSystem::UpdateHover(State& s, Node* hit) {
  PointerEventData& d = s.data;
  d.hit = hit;
  // A pointer resting over the same node (every frame of a still mouse) changes nothing.
  if (SameChain(s, hit)) {
    d.pointerEnter = hit;
    return;
  }
  std::vector<Ref<Node>> chain;
  for (Node* n = hit; n; n = n->Parent()) chain.emplace_back(n);
  // Nodes that left the chain get exit (innermost first), those that joined get enter.
  auto contains = [](const std::vector<Ref<Node>>& list, const Ref<Node>& r) {
    return std::find(list.begin(), list.end(), r) != list.end();
  };
  // Old and new chains are compared as wholes: going from icon, button, root to label, button,
  // root sends exit to icon and enter to label, and nothing to the shared ancestors.
  std::vector<Ref<Node>> old = s.hovered;
  s.hovered = chain;
  d.pointerEnter = hit;
  for (auto& r : old) {
    if (contains(chain, r)) continue;
    SendTo<IPointerExitHandler>(r.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  }
  for (auto& r : chain) {
    if (contains(old, r)) continue;
    SendTo<IPointerEnterHandler>(r.Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
  }
}

void EventSystem::ClearHover(State& s) {
  // The chain is emptied before the exits go out, so the handlers already see a pointer that
  // hovers nothing.
  std::vector<Ref<Node>> old = std::move(s.hovered);
  s.hovered.clear();
  s.data.pointerEnter = nullptr;
  s.data.hit = nullptr;
  for (auto& r : old) {
    SendTo<IPointerExitHandler>(r.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
  }
}

void EventSystem::HandleDown(State& s, Vec2 p) {
  PointerEventData& d = s.data;
  if (d.pressed) HandleUp(s, d.position);  // a second press without a release: finish the first
  d.delta = p - d.position;
  d.position = p;
  Node* hit = Raycast(p);
  // Hover is updated before the press is recorded, so enter handlers run here with pressed still
  // false.
  UpdateHover(s, hit);
  d.pressed = true;
  d.pressPosition = p;
  d.dragging = false;
  d.eligibleForClick = true;
  // Reset at each press; the potential-drag handler called below gets the data and can turn it off
  // for this press only.
  d.useDragThreshold = true;
  d.rawPointerPress = hit;
  Node* press = FindHandler<IPointerDownHandler>(hit);
  if (press) {
    SendTo<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  } else {
    // No down is sent in this case, but the node is still remembered so that it gets the up and
    // perhaps the click.
    press = FindHandler<IPointerClickHandler>(hit);
  }
  d.pointerPress = press;
  // Searched after the down handlers have run, so a drag handler they add or disable is taken into
  // account.
  Node* drag = FindHandler<IDragHandler>(hit);
  d.pointerDrag = drag;
  if (drag) {
    SendTo<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
  }
}

void EventSystem::HandleMove(State& s, Vec2 p) {
  PointerEventData& d = s.data;
  d.delta = p - d.position;
  d.position = p;
  UpdateHover(s, Raycast(p));
  if (!d.pressed) return;
  Node* drag = d.pointerDrag.Get();
  if (!drag) return;
  if (!d.dragging) {
    Vec2 moved = p - d.pressPosition;
    // Measured from the press position, not from the last move, so small steps add up. With the
    // threshold at 10, a move from (0, 0) to (6, 8) has length 10 and starts the drag.
    if (d.useDragThreshold && moved.Length() < dragThreshold_) return;
    d.dragging = true;
    d.eligibleForClick = false;
    if (Node* press = d.pointerPress.Get(); press && press != drag) {
      SendTo<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      // Cleared so that FinishPress does not send this node a second up. When the pressed node is
      // also the drag target, its up waits for the release.
      d.pointerPress = nullptr;
    }
    SendTo<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
  }
  // The move that starts a drag also sends the first OnDrag, right after OnBeginDrag. Its delta
  // covers this move alone, not the whole distance from the press.
  if (d.delta.x != 0 || d.delta.y != 0) {
    SendTo<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
  }
}

void EventSystem::HandleUp(State& s, Vec2 p) { FinishPress(s, &p); }

void EventSystem::HandleCancel(State& s) { FinishPress(s, nullptr); }

// Ends a press: with a release position, the pointer moves there first and may click; without one
// (a cancel) there is no click. A running drag ends either way.
void EventSystem::FinishPress(State& s, const Vec2* release) {
  PointerEventData& d = s.data;
  if (!d.pressed) return;
  Node* hit = nullptr;
  if (release) {
    // A release at a new place counts as a move first, so it can itself start a drag: pressed at
    // (0, 0) and released at (30, 0) over a drag target, it drags and ends without a click.
    if (release->x != d.position.x || release->y != d.position.y) HandleMove(s, *release);
    // Cast again, because handlers run by that move may have changed what lies under the pointer.
    hit = Raycast(*release);
    UpdateHover(s, hit);
  } else {
    d.eligibleForClick = false;
  }
  Node* press = d.pointerPress.Get();
  if (press) SendTo<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // The pressed node must itself be the nearest click handler under the release. If a child with
  // only a down handler took the press, the search finds the button above it instead, and no click
  // is sent.
  if (release && press && d.eligibleForClick && press == FindHandler<IPointerClickHandler>(hit)) {
    SendTo<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  }
  if (d.dragging) {
    SendTo<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  }
  // The press is cleared last, so the up, click and end-drag handlers still see pressed as true
  // and can read the press and drag nodes.
  d.pressed = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerDrag = nullptr;
}

}  // namespace Engine
