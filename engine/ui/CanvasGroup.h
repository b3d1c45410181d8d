#pragma once
// Settings for a whole subtree of the UI: an alpha multiplied into every graphic below it (what
// Tweens::Fade drives), whether the selectables below are interactable, and whether the graphics
// below take pointer hits. With BlocksRaycasts off, pointers go through the subtree to the views
// under it: they receive the presses, enters and exits instead.
#include "engine/core/Component.h"

namespace Engine {

class Node;

class CanvasGroup : public Component, public IAlpha {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) override { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  float GetAlpha() const override { return alpha_; }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  // Ignores the groups above this one (its own settings start afresh).
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // Whether the enabled groups at and above `node` allow interaction.
  static bool AllowsInteraction(const Node* node);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace Engine
