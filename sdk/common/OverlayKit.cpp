#include "sdk/common/OverlayKit.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace Sdk::Overlay {

using namespace Engine;

bool CanShow() { return UiSystem::Current() != nullptr && Scene::Current() != nullptr; }

std::shared_ptr<Node> MakeRoot(const std::string& name, int sortingOrder) {
  std::shared_ptr<Node> root = Node::Create(name);
  // Keeps the screen alive when the game changes scene while it is open.
  root->DontDestroyOnLoad();
  root->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
  root->AddComponent<GraphicRaycaster>();
  return root;
}

Node* AddFill(Node* parent, const std::string& name, Color color) {
  std::shared_ptr<Node> n = Node::Create(name, parent);
  n->StretchToParent();
  n->AddComponent<Image>()->SetColor(color);
  return n.get();
}

Node* AddArea(Node* parent, const std::string& name, Vec2 anchor, Vec2 anchoredPosition, Vec2 size) {
  std::shared_ptr<Node> n = Node::Create(name, parent);
  RectLayout::Place(*n, anchor, anchoredPosition, size);
  return n.get();
}

Node* AddBox(Node* parent, const std::string& name, Vec2 anchor, Vec2 anchoredPosition, Vec2 size, Color color) {
  Node* n = AddArea(parent, name, anchor, anchoredPosition, size);
  n->AddComponent<Image>()->SetColor(color);
  return n;
}

Text* AddLabel(Node* parent, const std::string& name, const std::string& text, int fontSize, Color color,
               TextAnchor alignment) {
  std::shared_ptr<Node> n = Node::Create(name, parent);
  n->StretchToParent();
  Text* label = n->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetAlignment(alignment);
  // The label covers its whole parent, so as a hit target it would take the presses meant for the
  // box or button beneath it.
  label->SetRaycastTarget(false);
  return label;
}

Button* AddButton(Node* parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 anchoredPosition,
                  Vec2 size, Color color) {
  Node* n = AddBox(parent, name, anchor, anchoredPosition, size, color);
  AddLabel(n, "Caption", caption, 44, Color::White());
  return n->AddComponent<Button>();
}

}  // namespace Sdk::Overlay
