#pragma once
// A scene node: a name, an active flag, a rectangle transform, children and components.
//
// Transform model (UI-style, y up): each node stores an anchored position, anchors, a pivot and a
// size delta relative to its parent's rectangle, plus a local scale and a rotation about z. The
// local position is the anchor reference point in the parent's rectangle plus the anchored position;
// world coordinates go through the parents' maps. A node without a sized parent behaves like a plain
// transform (local position == anchored position).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Blocks.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Scene;

class Node : public Object {
  struct CreateKey {
    explicit CreateKey() = default;
  };

 public:
  // Children and components come from the block free lists: short-lived views make and drop them
  // all the time.
  using NodeList = std::vector<std::shared_ptr<Node>, BlockAllocator<std::shared_ptr<Node>>>;
  using ComponentList = std::vector<std::shared_ptr<Component>, BlockAllocator<std::shared_ptr<Component>>>;

  // Creates a node under `parent`, or as a scene root when parent is null.
  static std::shared_ptr<Node> Create(std::string name, Node* parent = nullptr);
  // The same, the name shared with whoever made it (a template's copies all share its names).
  static std::shared_ptr<Node> Create(std::shared_ptr<const std::string> name, Node* parent = nullptr);
  // Only through Create.
  Node(CreateKey, std::string name, std::shared_ptr<const std::string> sharedName);
  ~Node() override;

  const std::string& Name() const { return sharedName_ ? *sharedName_ : name_; }
  void SetName(std::string name) {
    name_ = std::move(name);
    sharedName_.reset();
  }

  // ---- activation ----
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // ---- hierarchy ----
  Node* Parent() const { return parent_; }
  // Moves the node under `parent` (null: scene root). With worldPositionStays the world position,
  // rotation and scale are kept; otherwise the anchored position and size are kept.
  void SetParent(Node* parent, bool worldPositionStays = true);
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  const NodeList& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A direct child by name, or a descendant by a path "a/b/c". Inactive nodes are found too.
  Node* Find(std::string_view path) const;
  // The first descendant (depth first, self excluded) with this name.
  Node* FindDeep(std::string_view name) const;
  bool IsChildOf(const Node* ancestor) const;
  // "Root/Child/Grandchild"
  std::string Path() const;
  Scene* GetScene() const { return scene_; }

  // ---- transform ----
  Vec3 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec3 p) { anchoredPosition_ = p; }
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 p) { pivot_ = p; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 s) { sizeDelta_ = s; }
  // Stretches over the whole parent rectangle.
  void StretchToParent();
  // The rectangle's size (parent size times the anchor span, plus the size delta).
  Vec2 RectSize() const;
  // Sets the size along both axes, adjusting the size delta for stretched anchors.
  void SetRectSize(Vec2 size);
  // The rectangle in local coordinates (the pivot at the origin).
  Rect LocalRect() const;

  Vec3 LocalPosition() const;
  void SetLocalPosition(Vec3 p);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  float LocalRotation() const { return rotation_; }  // degrees about z
  void SetLocalRotation(float degrees) { rotation_ = degrees; }

  // World position (z is carried along additively).
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Vec3 LossyScale() const;
  Affine LocalToWorld() const;
  Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return WorldToLocal().Apply(world); }
  // The four world corners of the rectangle: bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vec2 out[4]) const;

  // ---- components ----
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = MakeSharedBlock<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // The first component of exactly type T (not a subclass).
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      const Component& ref = *c;
      if (!c->IsDestroyRequested() && typeid(ref) == typeid(T)) return static_cast<T*>(c.get());
    }
    return nullptr;
  }
  // The first component that is a T or derives from it.
  template <class T>
  T* GetComponentOf() const {
    for (auto& c : components_) {
      if (c->IsDestroyRequested()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_) {
      if (auto* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
    if (!includeInactive && !ActiveSelf()) return;
    for (auto& c : components_) {
      if (c->IsDestroyRequested()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  const ComponentList& Components() const { return components_; }

  // ---- lifetime ----
  // Deferred: the node, its children and components are destroyed at the end of the frame.
  void Destroy();
  // Keeps this root node when the scene is reloaded.
  void DontDestroyOnLoad();
  bool IsPersistent() const { return persistent_; }

 private:
  friend class Scene;
  friend class Component;
  static std::shared_ptr<Node> Place(std::shared_ptr<Node> n, Node* parent);
  void Attach(std::shared_ptr<Component> c);
  void DetachFromParent();
  void PropagateActive(bool nowActive);
  Vec2 ParentRectSize() const;
  Vec2 ParentRectMin() const;
  Vec2 AnchorReference() const;

  std::string name_;
  std::shared_ptr<const std::string> sharedName_;  // when set, the name (name_ stays empty)
  bool active_ = true;
  bool persistent_ = false;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  NodeList children_;
  ComponentList components_;

  Vec3 anchoredPosition_{};
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{0, 0};
  Vec3 localScale_{1, 1, 1};
  float rotation_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  Node* n = GetNode();
  return n ? n->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  Node* n = GetNode();
  return n ? n->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  Node* n = GetNode();
  return n ? n->GetComponentInParent<T>() : nullptr;
}

// Defers Awake of every component added while it lives (template instantiation binds fields first);
// the queued Awake/OnEnable calls run, in order, when the outermost scope ends.
class AwakeScope {
 public:
  AwakeScope();
  ~AwakeScope();
  AwakeScope(const AwakeScope&) = delete;
  AwakeScope& operator=(const AwakeScope&) = delete;
  static bool Active();
  static void Queue(Component* c);
};

}  // namespace Engine
