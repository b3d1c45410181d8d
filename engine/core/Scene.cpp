#include "engine/core/Scene.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "engine/core/Blocks.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace Engine {
namespace {

Scene* currentScene = nullptr;

template <class F>
void Guarded(Component* c, const char* what, F&& f) {
  Guard(std::forward<F>(f), [c, what](const std::string& text) {
    Log::Error(std::string(what) + " failed in " + typeid(*c).name() + ": " + text);
  });
}

template <class List>
void CollectSubtree(Node* n, List& out) {
  out.push_back(n);
  for (auto& ch : n->Children()) CollectSubtree(ch.get(), out);
}

}  // namespace

// What one DestroyNow works with. Kept by the scene between calls, so that destroying a warm view
// asks the heap for nothing; a call made from a hook while another runs uses lists of its own.
struct Scene::DestroyLists {
  // Lists grown past this by a large destruction (a whole screen) are not kept.
  static constexpr size_t kKeptCapacity = 4096;

  std::vector<Node*, BlockAllocator<Node*>> subtree;
  std::vector<std::shared_ptr<Object>, BlockAllocator<std::shared_ptr<Object>>> alive;
  std::unordered_set<const Object*, std::hash<const Object*>, std::equal_to<const Object*>,
                     BlockAllocator<const Object*>>
      seen;
  std::vector<std::shared_ptr<Component>, BlockAllocator<std::shared_ptr<Component>>> fresh;
  std::vector<std::shared_ptr<Node>, BlockAllocator<std::shared_ptr<Node>>> graveyard;

  bool WorthKeeping() const {
    return subtree.capacity() <= kKeptCapacity && alive.capacity() <= kKeptCapacity &&
           seen.bucket_count() <= kKeptCapacity && fresh.capacity() <= kKeptCapacity &&
           graveyard.capacity() <= kKeptCapacity;
  }
};

Scene::Scene() = default;

Scene::~Scene() {
  Clear();
  if (currentScene == this) currentScene = nullptr;
}

Scene* Scene::Current() { return currentScene; }
void Scene::SetCurrent(Scene* scene) { currentScene = scene; }

void Scene::AddRoot(std::shared_ptr<Node> n) {
  n->scene_ = this;
  roots_.push_back(std::move(n));
}

void Scene::RemoveRoot(Node* n) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [n](auto& p) { return p.get() == n; });
  if (it != roots_.end()) roots_.erase(it);
}

void Scene::Register(std::shared_ptr<Component> c) { components_.push_back(std::move(c)); }

Node* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->IsDestroyed() || r->Name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (Node* n = r->Find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

Node* Scene::FindDeep(std::string_view name) const {
  for (auto& r : roots_) {
    if (r->IsDestroyed()) continue;
    if (r->Name() == name) return r.get();
    if (Node* n = r->FindDeep(name)) return n;
  }
  return nullptr;
}

void Scene::UpdateComponents() {
  MainThread::Check("updating the components");
  size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    std::shared_ptr<Component> c = components_[i];
    if (c->IsDestroyRequested() || !c->awoken_ || !c->IsActiveAndEnabled()) continue;
    if (!c->started_) {
      c->started_ = true;
      Guarded(c.get(), "Start", [&] { c->Start(); });
      if (c->IsDestroyRequested() || !c->IsActiveAndEnabled()) continue;
    }
    Guarded(c.get(), "Update", [&] { c->Update(); });
  }
  if (needsCompact_) Compact();
}

void Scene::Compact() {
  needsCompact_ = false;
  std::erase_if(components_, [](auto& c) { return c->IsDestroyed(); });
}

void Scene::RequestDestroy(Node* n) {
  if (n->IsDestroyRequested()) return;
  n->destroyRequested_ = true;
  pendingNodes_.push_back(std::static_pointer_cast<Node>(n->shared_from_this()));
}

void Scene::RequestDestroy(Component* c) {
  if (c->IsDestroyRequested()) return;
  c->destroyRequested_ = true;
  pendingComponents_.push_back(std::static_pointer_cast<Component>(c->shared_from_this()));
}

void Scene::FlushDestroy() {
  MainThread::Check("destroying at the end of the frame");
  // Hooks may destroy more; keep going until nothing is pending.
  // The batches borrow the spare buffers, so a warm frame allocates nothing here; a nested flush
  // finds the spares taken and uses fresh ones.
  std::vector<std::shared_ptr<Component>> comps;
  std::vector<std::shared_ptr<Node>> nodes;
  comps.swap(spareComponents_);
  nodes.swap(spareNodes_);
  for (int guard = 0; guard < 1000 && (!pendingNodes_.empty() || !pendingComponents_.empty()); ++guard) {
    comps.swap(pendingComponents_);
    nodes.swap(pendingNodes_);
    for (auto& c : comps) DestroyComponentNow(c.get());
    for (auto& n : nodes) DestroyNow(n.get());
    comps.clear();
    nodes.clear();
  }
  if (comps.capacity() > spareComponents_.capacity()) comps.swap(spareComponents_);
  if (nodes.capacity() > spareNodes_.capacity()) nodes.swap(spareNodes_);
  if (needsCompact_) Compact();
}

void Scene::DestroyComponentNow(Component* c) {
  if (c->IsDestroyed()) return;
  auto keep = std::static_pointer_cast<Component>(c->shared_from_this());
  c->destroyRequested_ = true;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
  }
  if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
  c->destroyed_ = true;
  if (Node* n = c->node_) {
    auto& list = n->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
  }
  c->node_ = nullptr;
  needsCompact_ = true;
}

void Scene::DestroyNow(Node* n) {
  if (n->IsDestroyed()) return;
  auto keep = std::static_pointer_cast<Node>(n->shared_from_this());
  std::unique_ptr<DestroyLists> lists = std::move(spareDestroyLists_);
  if (!lists) lists = std::make_unique<DestroyLists>();
  auto& subtree = lists->subtree;
  // Keep everything alive through the hooks, whatever they do to the hierarchy.
  auto& alive = lists->alive;
  auto& seen = lists->seen;
  // Hooks may add children or components to the subtree; those go too, with their own hooks, in
  // further rounds until a round finds nothing new.
  for (int round = 0; round < 100; ++round) {
    subtree.clear();
    CollectSubtree(n, subtree);
    auto& fresh = lists->fresh;
    fresh.clear();
    for (Node* x : subtree) {
      x->destroyRequested_ = true;
      if (seen.insert(x).second) alive.push_back(x->shared_from_this());
      for (auto& c : x->components_) {
        if (!c->IsDestroyed() && seen.insert(c.get()).second) {
          alive.push_back(c);
          fresh.push_back(c);
        }
      }
    }
    if (fresh.empty()) break;
    for (auto& c : fresh) {
      if (c->IsDestroyed()) continue;
      c->destroyRequested_ = true;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Guarded(c.get(), "OnDisable", [&] { c->OnDisable(); });
      }
    }
    for (auto& c : fresh) {
      if (c->IsDestroyed()) continue;
      if (c->awoken_) Guarded(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
    }
  }
  lists->fresh.clear();
  n->DetachFromParent();
  for (Node* x : subtree) {
    for (auto& c : x->components_) {
      c->destroyed_ = true;
      c->node_ = nullptr;
    }
    x->destroyed_ = true;
  }
  // Break the links so whatever is not held elsewhere is freed now.
  auto& graveyard = lists->graveyard;
  for (Node* x : subtree) {
    x->components_.clear();
    for (auto& ch : x->children_) graveyard.push_back(ch);
    x->children_.clear();
    x->parent_ = nullptr;
    x->scene_ = nullptr;
  }
  needsCompact_ = true;
  // Let go in this order: what only the graveyard holds, then everything else in the order it was
  // found; the node itself last.
  graveyard.clear();
  seen.clear();
  alive.clear();
  subtree.clear();
  if (lists->WorthKeeping()) spareDestroyLists_ = std::move(lists);
}

void Scene::Unload() {
  std::vector<std::shared_ptr<Node>> doomed;
  for (auto& r : roots_) {
    if (!r->IsPersistent()) doomed.push_back(r);
  }
  for (auto& r : doomed) DestroyNow(r.get());
  FlushDestroy();
}

void Scene::Clear() {
  auto doomed = roots_;
  for (auto& r : doomed) DestroyNow(r.get());
  FlushDestroy();
  roots_.clear();
  components_.clear();
}

}  // namespace Engine
