#pragma once
// A picture on the node's rectangle: a sprite (or, without one, a plain rectangle of its colour),
// tinted by its colour. Filled images show only part of the sprite, for bars: horizontal (from the
// left, or from the right with FillOrigin 1) or vertical (from the bottom, or from the top with
// FillOrigin 1), FillAmount 0 to 1.
//
// An image counts as a user of its sprite's pixels from SetSprite until another sprite replaces it
// or the image is destroyed, so that pictures nothing shows may leave memory (SpritePixels).
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical };

  Image() = default;
  ~Image() override;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);

  Type GetType() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  // 0: fill from the left (horizontal) or bottom (vertical); 1: from the right or top.
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin == 0 ? 0 : 1; }
  float FillAmount() const { return fillAmount_; }
  // Clamped to [0, 1]; NaN reads as 0.
  void SetFillAmount(float amount);

  // Keeps the sprite's aspect: the picture is fitted inside the rectangle, placed by the pivot.
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }

  // Sizes the rectangle to the sprite's pixel size (one design unit per pixel).
  void SetNativeSize();

  // The local rectangle the picture covers (after aspect fitting and filling).
  Rect DrawnRect() const;

  void OnDestroy() override;
  void Draw(UiDrawContext& context) override;
  // A plain rectangle at full alpha, or an opaque sprite shown whole, untinted, at full alpha.
  bool DrawsOpaque(const Painter& painter, float groupAlpha, Rect& local) const override;

 private:
  Rect FittedRect() const;
  // Stops counting as a user of the pixels it counted for.
  void DropUse();

  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<SpritePixels> used_;  // the pixels this image counts as a user of
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool preserveAspect_ = false;
};

}  // namespace Engine
