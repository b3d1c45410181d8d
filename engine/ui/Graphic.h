#pragma once
// Base of everything a canvas draws: images, texts, and other visuals (the avatar skeletons).
//
// A graphic draws on its node's rectangle. Its colour is multiplied by the tint a selectable sets
// (the pressed tint of a button) and by the alpha of the canvas groups above it. It takes pointer
// hits inside its rectangle while RaycastTarget() is on, its canvas carries a GraphicRaycaster and
// no canvas group above it stops blocking hits.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Engine {

class Painter;
class TextCache;

// What a graphic gets to draw itself with.
struct UiDrawContext {
  Painter& painter;
  TextCache& text;
  Affine world;     // the node's local-to-world map
  float alpha = 1;  // product of the canvas groups' alphas
};

class Graphic : public Component, public IAlpha {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // IAlpha: the colour's alpha (what Tweens::Fade drives).
  float GetAlpha() const override { return color_.a; }
  void SetAlpha(float a) override { color_.a = a; }

  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  // Multiplied into the colour when drawn; set by selectables for their visual states.
  Color Tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  // Colour and tint with the groups' alpha, as drawn.
  Color DrawColor(float groupAlpha) const;

  virtual void Draw(UiDrawContext& context) = 0;
  // Whether Draw, under canvas groups of alpha `groupAlpha`, writes every pixel of `local` (in the
  // node's space) without blending, so that whatever lies under it need not be drawn; sets `local`.
  // Default: no.
  virtual bool DrawsOpaque(const Painter& painter, float groupAlpha, Rect& local) const { return false; }
  // Whether a point in the node's local space hits this graphic (default: inside the rectangle).
  virtual bool HitTest(Vec2 localPoint) const;

 protected:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace Engine
