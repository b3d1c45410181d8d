/*
 * Keeps the node tree, computes transforms through it and runs component hooks as nodes turn
 * active or inactive. A parent shares ownership of its children, while parent_ is a plain back
 * pointer; a node without a parent sits in its scene's root list, if it has a scene. Attach starts
 * a new component and PropagateActive carries a change of state down a subtree; while an
 * AwakeScope is open, both queue components not yet awoken, and the outermost scope starts them as
 * it closes. The awoken_ and enabledCalled_ flags are set before their hooks run, so a nested call
 * does not run a hook twice.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <exception>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"

namespace Engine {
namespace {

// Awake calls queued by AwakeScope (depth counted so scopes nest).
struct AwakeQueue {
  int depth = 0;
  // Shared pointers, so a component destroyed while the scope is open stays valid until the queue
  // has been walked.
  std::vector<std::shared_ptr<Component>> queued;
};
AwakeQueue& AwakeQ() {
  // One queue per thread: a scope on one thread does not delay components on another.
  static thread_local AwakeQueue q;
  return q;
}

// Calls the override through the member pointer. A throw is logged with the component's type, and
// the caller carries on with the next component. The caller must keep c alive during the call.
void SafeCall(Component* c, void (Component::*hook)(), const char* what) {
  Guard([c, hook] { (c->*hook)(); },
        [c, what](const std::string& text) {
          Log::Error(std::string(what) + " failed in " + typeid(*c).name() + ": " + text);
        });
}

float WorldRotation(const Node* n) {
  float r = 0;
  for (; n; n = n->Parent()) r += n->LocalRotation();
  return r;
}

}  // namespace

std::shared_ptr<Node> Node::Create(std::string name, Node* parent) {
  MainThread::Check("creating a node");
  return Place(MakeSharedBlock<Node>(CreateKey{}, std::move(name), nullptr), parent);
}

std::shared_ptr<Node> Node::Create(std::shared_ptr<const std::string> name, Node* parent) {
  MainThread::Check("creating a node");
  if (!name) return Place(MakeSharedBlock<Node>(CreateKey{}, std::string(), nullptr), parent);
  return Place(MakeSharedBlock<Node>(CreateKey{}, std::string(), std::move(name)), parent);
}

// A null or destroyed parent makes the node a root of the current scene. With no current scene
// either, only the returned pointer keeps it alive.
std::shared_ptr<Node> Node::Place(std::shared_ptr<Node> n, Node* parent) {
  if (parent && !parent->IsDestroyed()) {
    n->scene_ = parent->scene_;
    n->parent_ = parent;
    parent->children_.push_back(n);
  } else if (Scene* s = Scene::Current()) {
    n->scene_ = s;
    s->AddRoot(n);
  }
  return n;
}

Node::Node(CreateKey, std::string name, std::shared_ptr<const std::string> sharedName)
    : name_(std::move(name)), sharedName_(std::move(sharedName)) {}
Node::~Node() = default;

bool Node::ActiveInHierarchy() const {
  if (destroyed_) return false;
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->active_) return false;
  }
  return true;
}

void Node::SetActive(bool active) {
  MainThread::Check("activating a node");
  if (destroyed_ || active == active_) return;
  // Compared before and after because the node's own flag may change nothing: under an inactive
  // parent the node stays inactive and no hook runs.
  bool was = ActiveInHierarchy();
  active_ = active;
  bool now = ActiveInHierarchy();
  if (was != now) PropagateActive(now);
}

void Node::PropagateActive(bool nowActive) {
  // Copy: hooks may add or remove components. The copies come from the block free lists, so
  // activating a warm view asks the heap for nothing.
  const ComponentList comps = components_;
  for (auto& c : comps) {
    // An earlier hook in this loop may have destroyed the component or taken it off this node.
    if (c->IsDestroyed() || c->node_ != this) continue;
    if (nowActive) {
      if (!c->awoken_) {
        if (AwakeScope::Active()) {
          AwakeScope::Queue(c.get());
          continue;
        }
        c->awoken_ = true;
        SafeCall(c.get(), &Component::Awake, "Awake");
      }
      // Checked again after Awake, which may have disabled the component or deactivated the node.
      if (c->enabled_ && !c->enabledCalled_ && ActiveInHierarchy()) {
        c->enabledCalled_ = true;
        SafeCall(c.get(), &Component::OnEnable, "OnEnable");
      }
    } else if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      SafeCall(c.get(), &Component::OnDisable, "OnDisable");
    }
  }
  const NodeList kids = children_;
  for (auto& ch : kids) {
    // A child switched off itself was inactive before and stays so, hence its whole subtree is
    // skipped.
    if (ch->active_ && ch->parent_ == this) ch->PropagateActive(nowActive);
  }
}

void Node::Attach(std::shared_ptr<Component> c) {
  MainThread::Check("adding a component");
  c->node_ = this;
  components_.push_back(c);
  if (destroyed_) return;
  if (scene_) scene_->Register(c);
  // On an inactive node Awake waits until PropagateActive reaches the component.
  if (!ActiveInHierarchy()) return;
  if (AwakeScope::Active()) {
    AwakeScope::Queue(c.get());
    return;
  }
  c->awoken_ = true;
  SafeCall(c.get(), &Component::Awake, "Awake");
  if (c->enabled_ && !c->enabledCalled_ && !c->IsDestroyed() && ActiveInHierarchy()) {
    c->enabledCalled_ = true;
    SafeCall(c.get(), &Component::OnEnable, "OnEnable");
  }
}

// Leaves scene_ as it is, so SetParent(nullptr) can add the node to that scene's roots. The caller
// must hold a shared pointer, since the erased entry may be the last one.
void Node::DetachFromParent() {
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    if (it != sib.end()) sib.erase(it);
    parent_ = nullptr;
  } else if (scene_) {
    scene_->RemoveRoot(this);
  }
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  MainThread::Check("moving a node to another parent");
  if (destroyed_ || parent == parent_) return;
  // A cycle would make each walk up parent_ endless.
  if (parent && (parent == this || parent->IsChildOf(this) || parent->IsDestroyed())) {
    Log::Error("SetParent: cannot move '" + Name() + "' under itself, its descendant or a destroyed node");
    return;
  }
  // World values must be read while the old parent is still linked.
  Vec3 worldPos = Position();
  float worldRot = WorldRotation(this);
  Vec3 worldScale = LossyScale();
  bool wasActive = ActiveInHierarchy();

  auto self = std::static_pointer_cast<Node>(shared_from_this());
  DetachFromParent();
  if (parent) {
    parent_ = parent;
    scene_ = parent->scene_;
    parent->children_.push_back(self);
  } else if (scene_) {
    scene_->AddRoot(self);
  }

  // Solves for local values that give the old world ones: rotation 90 under a parent at 30 becomes
  // 60, and scale 2 under a parent scale of 4 becomes 0.5. On an axis where the parent's scale is
  // 0 the world scale is kept. Without this step the local values stay and the node moves with its
  // new parent.
  if (worldPositionStays) {
    float parentRot = parent ? WorldRotation(parent) : 0;
    Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
    rotation_ = worldRot - parentRot;
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                   ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    SetPosition(worldPos);
  }
  bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive) PropagateActive(nowActive);
}

int Node::SiblingIndex() const {
  // A node with neither parent nor scene searches its own children, does not find itself and gets
  // 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void Node::SetSiblingIndex(int index) {
  MainThread::Check("reordering a node");
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
  if (it == list->end()) return;
  auto self = *it;
  list->erase(it);
  // Clamped after the erase, so the index is the final position: A moved to 2 in A B C D gives B C
  // A D, and anything from 3 up puts it last.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, self);
}

void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// Follows the path one level of children at a time, taking the first live match at each. It does
// not back up: if two siblings are called "a", "a/b" looks only in the first. Empty parts are
// skipped, so "a//b/" equals "a/b".
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (auto& ch : cur->children_) {
      if (ch->Name() == part && !ch->IsDestroyed()) {
        next = ch.get();
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return cur == this ? nullptr : const_cast<Node*>(cur);
}

// Searches depth first: a match deep under the first child wins over a direct child further on.
Node* Node::FindDeep(std::string_view name) const {
  for (auto& ch : children_) {
    if (ch->IsDestroyed()) continue;
    if (ch->Name() == name) return ch.get();
    if (Node* n = ch->FindDeep(name)) return n;
  }
  return nullptr;
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_) {
    if (n == ancestor) return true;
  }
  return false;
}

std::string Node::Path() const {
  std::string p = Name();
  for (const Node* n = parent_; n; n = n->parent_) p = n->Name() + "/" + p;
  return p;
}

// ---- transform ----

Vec2 Node::ParentRectSize() const { return parent_ ? parent_->RectSize() : Vec2{}; }
Vec2 Node::ParentRectMin() const { return parent_ ? parent_->LocalRect().Min() : Vec2{}; }

// The point, in the parent's space, from which anchoredPosition_ is measured; the pivot picks it
// between the two anchors. For a 200 by 100 parent with a centred pivot, both anchors at {1, 1}
// give (100, 50).
Vec2 Node::AnchorReference() const {
  if (!parent_) return {};
  Rect pr = parent_->LocalRect();
  Vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return pr.Min() + pr.Size() * a;
}

// The share of the parent between the anchors plus sizeDelta_: a parent 200 wide, anchors 0.25 and
// 0.75 and a delta of 10 give 110. SetRectSize solves the same sum for the delta. A root has no
// parent size, so its delta is its size.
Vec2 Node::RectSize() const { return ParentRectSize() * (anchorMax_ - anchorMin_) + sizeDelta_; }

void Node::SetRectSize(Vec2 size) { sizeDelta_ = size - ParentRectSize() * (anchorMax_ - anchorMin_); }

void Node::StretchToParent() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchoredPosition_ = {0, 0, anchoredPosition_.z};
}

Rect Node::LocalRect() const {
  Vec2 s = RectSize();
  // The origin lies at the pivot: width 100 with pivot 0.25 spans -25 to 75.
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec3 Node::LocalPosition() const {
  Vec2 ref = AnchorReference();
  return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, anchoredPosition_.z};
}

void Node::SetLocalPosition(Vec3 p) {
  MainThread::Check("moving a node");
  Vec2 ref = AnchorReference();
  anchoredPosition_ = {p.x - ref.x, p.y - ref.y, p.z};
}

Affine Node::LocalToWorld() const {
  Vec3 lp = LocalPosition();
  Affine local = Affine::TRS({lp.x, lp.y}, rotation_, {localScale_.x, localScale_.y});
  return parent_ ? parent_->LocalToWorld() * local : local;
}

Vec3 Node::Position() const {
  Vec2 p = LocalToWorld().Apply({0, 0});
  float z = 0;
  // Depth is a plain sum up the chain, untouched by scale or rotation; SetPosition subtracts the
  // parent's sum to match.
  for (const Node* n = this; n; n = n->parent_) z += n->anchoredPosition_.z;
  return {p.x, p.y, z};
}

void Node::SetPosition(Vec3 world) {
  MainThread::Check("moving a node");
  Vec2 local = parent_ ? parent_->WorldToLocal().Apply(world.XY()) : world.XY();
  float parentZ = parent_ ? parent_->Position().z : 0;
  SetLocalPosition({local.x, local.y, world.z - parentZ});
}

Vec3 Node::LossyScale() const {
  Vec3 s{1, 1, 1};
  for (const Node* n = this; n; n = n->parent_) {
    s = {s.x * n->localScale_.x, s.y * n->localScale_.y, s.z * n->localScale_.z};
  }
  return s;
}

void Node::WorldCorners(Vec2 out[4]) const {
  Rect r = LocalRect();
  Affine m = LocalToWorld();
  // Starts at the minimum corner and goes up the y side first, round to (max x, min y).
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.y + r.h});
  out[2] = m.Apply({r.x + r.w, r.y + r.h});
  out[3] = m.Apply({r.x + r.w, r.y});
}

// ---- lifetime ----

void Node::Destroy() {
  MainThread::Check("destroying a node");
  if (destroyed_ || destroyRequested_) return;
  if (scene_) {
    scene_->RequestDestroy(this);
  } else {
    destroyRequested_ = true;
    Scene tmp;  // an orphan node is destroyed at once
    tmp.DestroyNow(this);
  }
}

void Node::DontDestroyOnLoad() {
  MainThread::Check("keeping a node across loads");
  if (parent_) {
    Log::Warning("DontDestroyOnLoad only works for root nodes: '" + Name() + "'");
    return;
  }
  persistent_ = true;
}

// ---- AwakeScope ----

AwakeScope::AwakeScope() { ++AwakeQ().depth; }

AwakeScope::~AwakeScope() {
  AwakeQueue& q = AwakeQ();
  if (--q.depth > 0) return;
  // Moved out first, so a scope opened by one of the hooks below starts with an empty queue.
  auto queued = std::move(q.queued);
  q.queued.clear();
  for (auto& c : queued) {
    // A component may be queued twice, by Attach and by a later activation; awoken_ drops the
    // second entry.
    if (c->IsDestroyed() || c->awoken_) continue;
    Node* n = c->GetNode();
    if (!n || !n->ActiveInHierarchy()) continue;  // awakes when its node becomes active
    c->awoken_ = true;
    SafeCall(c.get(), &Component::Awake, "Awake");
  }
  // A second pass, so each queued Awake has had its turn before the first OnEnable here.
  // Conditions are checked again because those calls may have changed them.
  for (auto& c : queued) {
    Node* n = c->GetNode();
    if (c->IsDestroyed() || !c->awoken_ || !n || !n->ActiveInHierarchy()) continue;
    if (c->enabled_ && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      SafeCall(c.get(), &Component::OnEnable, "OnEnable");
    }
  }
}

bool AwakeScope::Active() { return AwakeQ().depth > 0; }

void AwakeScope::Queue(Component* c) { AwakeQ().queued.push_back(SharedOf(c)); }

}  // namespace Engine
