/*
 * Keeps the shown panels in a map keyed by depth and makes that map, the node tree and the canvas
 * sorting orders change together. A push runs CheckClone, AttachPanelRoot, then Register; the
 * first two throw on failure before anything is stored. Removal goes through Pop(int), and Dispose
 * drains the stack with it before destroying the root.
 */
#include "Main/UIPanelStack.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/Canvas.h"

namespace Veltrane {

UIPanelStack::UIPanelStack(Engine::Node* Parent) {
  std::shared_ptr<Engine::Node> root = Engine::Node::Create("UIPanelStackRoot");
  if (Parent) root->SetParent(Parent, true);
  UIPanelStackRoot = root;
}

void UIPanelStack::Pop(int SortingOrder) {
  auto it = UIPanelDic.find(SortingOrder);
  // Keys run from 1 without gaps, so Count() is also the top key: with three panels Pop(3) passes,
  // while Pop(2) would leave a hole and is refused.
  if (it == UIPanelDic.end() || SortingOrder != Count()) {
    Engine::Log::Error(Engine::StrFormat("面板出栈失败：顺序 {0} 不是栈顶（共 {1} 个面板）", SortingOrder, Count()));
    return;
  }
  // Copied out first, because erase invalidates the iterator and its entry.
  Engine::Ref<Engine::Component> panel = it->second.panel;
  UIPanelDic.erase(it);
  if (Engine::Component* c = panel.Get()) {
    if (Engine::Node* node = c->GetNode()) node->Destroy();
  }
}

void UIPanelStack::Dispose() {
  for (int order = Count(); order >= 1; --order) Pop(order);
  UIPanelDic.clear();
  if (Engine::Node* root = UIPanelStackRoot.Get()) root->Destroy();
  disposed_ = true;
}

Engine::Component* UIPanelStack::PanelAt(int order) const {
  auto it = UIPanelDic.find(order);
  return it == UIPanelDic.end() ? nullptr : it->second.panel.Get();
}

void UIPanelStack::CheckClone(const std::shared_ptr<Engine::Node>& clone, const std::string& path) {
  if (!clone) {
    Engine::Log::Error("面板入栈失败：模板无法加载 " + path);
    throw UIPanelError("panel template cannot be loaded: " + path);
  }
  // PushOn awaits the clone, so Dispose may have run between the request and this check.
  if (disposed_ || !UIPanelStackRoot) {
    Discard(clone, "面板栈已释放");
    throw UIPanelError("the panel stack was disposed: " + path);
  }
}

void UIPanelStack::AttachPanelRoot(Engine::Node* parent, const std::shared_ptr<Engine::Node>& go) {
  if (!go->GetComponent<Engine::Canvas>()) {
    Discard(go, "模板根节点上没有画布");
    throw UIPanelError("panel template has no canvas at its root: " + go->Name());
  }
  go->SetParent(parent, true);
}

void UIPanelStack::Register(Engine::Node& go, Engine::Component& panel) {
  int order = Count() + 1;
  const Engine::Component& ref = panel;
  UIPanelDic[order] = Entry{Engine::Ref<Engine::Component>(&panel), std::type_index(typeid(ref))};
  // Relies on AttachPanelRoot having turned away a root without a canvas.
  go.GetComponent<Engine::Canvas>()->SetSortingOrder(order);
}

void UIPanelStack::Discard(const std::shared_ptr<Engine::Node>& go, const char* why) {
  Engine::Log::Error(Engine::StrFormat("面板 {0} 入栈失败：{1}", go->Name(), why));
  go->SetActive(false);
  go->Destroy();
}

std::type_index UIPanelStack::TopType() const {
  // void equals no panel's class, so an empty stack matches no T.
  return UIPanelDic.empty() ? std::type_index(typeid(void)) : UIPanelDic.rbegin()->second.type;
}

}  // namespace Veltrane
