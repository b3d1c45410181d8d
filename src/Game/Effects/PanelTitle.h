#pragma once
// Marks a panel's title (its heading or ribbon) in a template: text toasts keep clear of the titles
// on screen. The title's rectangle is taken as it stands once its panel has popped in: the node's
// parent (the panel body that pops in) counted at scale 1.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PanelTitle : public Engine::Component {
 public:
  // Enabled titles, in the order they were enabled.
  static const std::vector<PanelTitle*>& AllEnabled();
  // The rectangle in design units once the panel body has popped in; none while inactive.
  std::optional<Engine::Rect> SettledBounds() const;

  void OnEnable() override;
  void OnDisable() override;
};
