#include "Game/Panels/PopupBackdrop.h"

#include "Game/Board/GameUI.h"
#include "engine/core/Node.h"
#include "engine/ui/RectLayout.h"

bool PopupBackdrop::HitTest(Engine::Vec2 localPoint) const {
  if (!Engine::Image::HitTest(localPoint)) return false;
  GameUI* screen = GameUI::instance.Get();
  Engine::Node* node = GetNode();
  if (!screen || !node) return true;
  // The backdrop is neither turned nor skewed: its local rectangle maps straight onto its bounds.
  const Engine::Rect local = node->LocalRect(), world = Engine::RectLayout::WorldBounds(*node);
  if (local.w <= 0 || local.h <= 0) return true;
  const Engine::Vec2 design{world.x + (localPoint.x - local.x) * world.w / local.w,
                            world.y + (localPoint.y - local.y) * world.h / local.h};
  return !screen->ActsUnderPopups(design);
}
