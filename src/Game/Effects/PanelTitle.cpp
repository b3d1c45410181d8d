/*
 * Keeps one shared list of enabled titles, filled by OnEnable and emptied by OnDisable, and works
 * out where a title will stand when its parent is at scale 1.
 */
#include "Game/Effects/PanelTitle.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/RectLayout.h"

namespace {
std::vector<PanelTitle*>& EnabledTitles() {
  static std::vector<PanelTitle*> all;
  return all;
}

Engine::Affine LocalAffine(const Engine::Node& n, bool unscaled) {
  Engine::Vec3 p = n.LocalPosition();
  Engine::Vec3 s = unscaled ? Engine::Vec3(1, 1, 1) : n.LocalScale();
  return Engine::Affine::TRS({p.x, p.y}, n.LocalRotation(), {s.x, s.y});
}
}  // namespace

const std::vector<PanelTitle*>& PanelTitle::AllEnabled() { return EnabledTitles(); }

void PanelTitle::OnEnable() { EnabledTitles().push_back(this); }

void PanelTitle::OnDisable() { std::erase(EnabledTitles(), this); }

std::optional<Engine::Rect> PanelTitle::SettledBounds() const {
  Engine::Node* title = GetNode();
  if (!title || !title->ActiveInHierarchy() || IsDestroyRequested()) return std::nullopt;
  Engine::Node* body = title->Parent();
  if (!body) return Engine::RectLayout::WorldBounds(*title);
  Engine::Affine above = body->Parent() ? body->Parent()->LocalToWorld() : Engine::Affine{};
  // The title's transform applies first, then the body's at scale 1, then everything above. With a
  // body at (100, 200) scaled to 0.5 and a title at local (0, 300), the title counts at (100, 500)
  // instead of (100, 350).
  Engine::Affine m = above * LocalAffine(*body, true) * LocalAffine(*title, false);
  return Engine::RectLayout::MappedBounds(m, title->LocalRect());
}
