#pragma once
// The scene: its root nodes, the per-frame component pass and the end-of-frame destruction.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"

namespace Engine {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene new nodes join; set by the app that owns it.
  static Scene* Current();
  static void SetCurrent(Scene* scene);

  const Node::NodeList& Roots() const { return roots_; }
  // A root by name, or a path "Root/Child" from the roots. Inactive nodes are found too.
  Node* Find(std::string_view path) const;
  // The first node anywhere (depth first over the roots) with this name.
  Node* FindDeep(std::string_view name) const;

  // Start (once) and Update for every active, enabled component, in the order they were added.
  void UpdateComponents();
  // Runs the destruction of everything Destroy() was called on, until nothing is pending.
  void FlushDestroy();
  // Destroys every root that is not kept across loads (immediately, with hooks).
  void Unload();
  // Destroys everything, the kept roots too (immediately, with hooks).
  void Clear();

  size_t PendingDestroyCount() const { return pendingNodes_.size() + pendingComponents_.size(); }

 private:
  friend class Node;
  friend class Component;
  void AddRoot(std::shared_ptr<Node> n);
  void RemoveRoot(Node* n);
  void Register(std::shared_ptr<Component> c);
  void RequestDestroy(Node* n);
  void RequestDestroy(Component* c);
  void DestroyNow(Node* n);
  void DestroyComponentNow(Component* c);
  void Compact();
  struct DestroyLists;

  Node::NodeList roots_;
  std::vector<std::shared_ptr<Component>> components_;  // update order
  std::vector<std::shared_ptr<Node>> pendingNodes_;
  std::vector<std::shared_ptr<Component>> pendingComponents_;
  std::vector<std::shared_ptr<Node>> spareNodes_;  // FlushDestroy's batch buffers between frames
  std::vector<std::shared_ptr<Component>> spareComponents_;
  std::unique_ptr<DestroyLists> spareDestroyLists_;  // DestroyNow's working lists between calls
  bool needsCompact_ = false;
};

}  // namespace Engine
