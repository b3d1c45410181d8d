#pragma once
// The stack of every screen and popup of the game. A panel is made from its template, placed under
// the stack's root object above the panels already shown, and its canvas gets the sorting order of
// its depth (1 at the bottom), so stacking order is draw order. Panels are pushed by class with the
// resource path the class declares and removed by class; look-ups compare the exact run-time class
// (a subclass does not count). Popping destroys the panel's object (at the end of the frame).
//
//   std::shared_ptr<LoginUI> panel = co_await Main::Instance()->PanelStack->PushAsync<LoginUI>(LoginUI::ResPath);
//
// A push whose template cannot be loaded, or whose root has no canvas, fails with UIPanelError; one
// whose root lacks the panel's component yields null. Either way the push is rolled back: the copy
// is deactivated and destroyed, the stack is unchanged and a log line says why. The panel orders
// are always exactly 1 to the number of panels.
//
// Keep the stack in a std::shared_ptr (pushes that are under way hold it). Main thread only.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>

#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Main/UIPanel.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"

namespace Veltrane {

class UIPanelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UIPanelStack : public std::enable_shared_from_this<UIPanelStack> {
 public:
  // One stored panel: its component and its exact class (kept, so that a panel whose object was
  // destroyed by someone else is still counted and can be dropped in order).
  struct Entry {
    Engine::Ref<Engine::Component> panel;
    std::type_index type = typeid(void);
  };

  // Makes the empty stack and its root object "UIPanelStackRoot" under `Parent` (a scene root when
  // null), keeping the root's world position.
  explicit UIPanelStack(Engine::Node* Parent);
  virtual ~UIPanelStack() = default;
  UIPanelStack(const UIPanelStack&) = delete;
  UIPanelStack& operator=(const UIPanelStack&) = delete;

  // Panel order -> panel; the keys are 1 .. number of panels.
  std::map<int, Entry> UIPanelDic;
  Engine::Ref<Engine::Node> UIPanelStackRoot;

  // Clones the template at `ResPath` and puts it on top. The form every caller uses.
  template <UIPanel T>
  Engine::Task<std::shared_ptr<T>> PushAsync(std::string ResPath) {
    return PushOn<T>(std::move(ResPath), false);
  }
  // Variants that take the path from T::ResPath and attach a new component of class T to the copy
  // instead of taking the template's.
  template <UIPanel T>
  Engine::Task<std::shared_ptr<T>> PushAsync() {
    return PushOn<T>(std::string(T::ResPath), true);
  }
  template <UIPanel T>
  std::shared_ptr<T> Push() {
    std::string path(T::ResPath);
    return Place<T>(Assets().Clone(path), path, true);
  }

  // Removes the topmost panel of class T and every panel above it; panels below stay (further
  // panels of class T deeper down too). Nothing happens when no panel of class T is on the stack.
  // Always false.
  template <UIPanel T>
  bool PopAll() {
    if (!Exists<T>()) return false;
    while (!UIPanelDic.empty() && TopType() != typeid(T)) Pop(Count());
    if (!UIPanelDic.empty() && TopType() == typeid(T)) Pop(Count());
    return false;
  }
  // Whether a panel of exactly class T is on the stack.
  template <UIPanel T>
  bool Exists() const {
    for (const auto& [order, entry] : UIPanelDic) {
      if (entry.type == typeid(T)) return true;
    }
    return false;
  }
  // Removes the top panel when it is of class T (true); an empty stack gives true; else false.
  template <UIPanel T>
  bool Pop() {
    if (UIPanelDic.empty()) return true;
    if (TopType() != typeid(T)) return false;
    Pop(Count());
    return true;
  }
  // Removes the panel of that order and destroys its object if it still exists. Only the top order
  // can be removed (the orders must stay equal to the depths): any other order, present or not, is
  // refused with an error line.
  void Pop(int SortingOrder);

  // The common step of every push: parents `Go` under `UIParent` keeping its world position, takes
  // the panel component (a new one when AddComponent, else the one of exactly class T on `Go`),
  // stores it under the next order and gives the root canvas that sorting order. Rolls back as the
  // header says when the canvas or the component is missing.
  template <UIPanel T>
  std::shared_ptr<T> InitUIPanel(Engine::Node* UIParent, const std::shared_ptr<Engine::Node>& Go, bool AddComponent) {
    AttachPanelRoot(UIParent, Go);
    T* panel = AddComponent ? Go->AddComponent<T>() : Go->GetComponent<T>();
    if (!panel) {
      Discard(Go, "模板根节点上没有面板组件");
      return nullptr;
    }
    Register(*Go, *panel);
    return Engine::SharedOf(panel);
  }

  // Pops every panel from the top down and destroys the root.
  virtual void Dispose();

  int Count() const { return static_cast<int>(UIPanelDic.size()); }
  // The panel stored under `order`, or null (also when it was destroyed).
  Engine::Component* PanelAt(int order) const;

 private:
  static Asset::Loader& Assets() { return *Asset::Singleton<Asset::Loader>::Instance(); }

  template <UIPanel T>
  Engine::Task<std::shared_ptr<T>> PushOn(std::string path, bool add) {
    std::shared_ptr<UIPanelStack> self = shared_from_this();
    Engine::Task<std::shared_ptr<Engine::Node>> cloning = Assets().Clone_Async(path);
    std::shared_ptr<Engine::Node> clone = co_await cloning;
    co_return self->Place<T>(std::move(clone), path, add);
  }
  template <UIPanel T>
  std::shared_ptr<T> Place(std::shared_ptr<Engine::Node> clone, const std::string& path, bool add) {
    CheckClone(clone, path);
    return InitUIPanel<T>(UIPanelStackRoot.Get(), clone, add);
  }

  // Throws (after a log line) when the template gave no copy or the stack was disposed meanwhile.
  void CheckClone(const std::shared_ptr<Engine::Node>& clone, const std::string& path);
  // Parents the copy; throws (after rolling back) when its root has no canvas.
  void AttachPanelRoot(Engine::Node* parent, const std::shared_ptr<Engine::Node>& go);
  void Register(Engine::Node& go, Engine::Component& panel);
  static void Discard(const std::shared_ptr<Engine::Node>& go, const char* why);
  std::type_index TopType() const;

  bool disposed_ = false;
};

}  // namespace Veltrane
