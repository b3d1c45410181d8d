/*
 * Draws a sprite or a plain rectangle, optionally fitted to the sprite's aspect and cut to a fill
 * amount. FittedRect feeds DrawnRect, which both Draw and DrawsOpaque use, so the area reported as
 * opaque is the area painted. The image also counts as a user of its sprite's pixels from
 * SetSprite until DropUse.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/render/Painter.h"

namespace Engine {

Image::~Image() { DropUse(); }

void Image::OnDestroy() { DropUse(); }

void Image::DropUse() {
  if (used_) used_->RemoveUser();
  // The reset makes a second call harmless, as when the destructor follows OnDestroy.
  used_.reset();
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  std::shared_ptr<SpritePixels> pixels = sprite ? sprite->Pixels() : nullptr;
  if (pixels != used_ && !IsDestroyed()) {
    // The new use is added before the old one is dropped. A destroyed image takes no use, since
    // its OnDestroy has already released it.
    if (pixels) pixels->AddUser();
    DropUse();
    used_ = std::move(pixels);
  }
  sprite_ = std::move(sprite);
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount); }

void Image::SetNativeSize() {
  Node* n = GetNode();
  if (n && sprite_) n->SetRectSize(sprite_->Size());
}

Rect Image::FittedRect() const {
  Node* n = GetNode();
  if (!n) return {};
  Rect r = n->LocalRect();
  if (!preserveAspect_ || !sprite_ || sprite_->Width() <= 0 || sprite_->Height() <= 0 || r.w <= 0 || r.h <= 0) return r;
  float spriteRatio = sprite_->Width() / static_cast<float>(sprite_->Height());
  float rectRatio = r.w / r.h;
  Vec2 pivot = n->Pivot();
  // A 200 x 100 sprite in a 100 x 100 rectangle has ratio 2 against 1, so the height shrinks to
  // 50; with pivot 0.5, y moves by 25 to stay centred.
  if (spriteRatio > rectRatio) {
    float h = r.w / spriteRatio;
    r.y += (r.h - h) * pivot.y;
    r.h = h;
  } else {
    float w = r.h * spriteRatio;
    r.x += (r.w - w) * pivot.x;
    r.w = w;
  }
  return r;
}

Rect Image::DrawnRect() const {
  Rect r = FittedRect();
  if (type_ != Type::Filled) return r;
  if (fillMethod_ == FillMethod::Horizontal) {
    float w = r.w * fillAmount_;
    if (fillOrigin_ == 1) r.x += r.w - w;
    r.w = w;
  } else {
    float h = r.h * fillAmount_;
    if (fillOrigin_ == 1) r.y += r.h - h;
    r.h = h;
  }
  return r;
}

void Image::Draw(UiDrawContext& ctx) {
  if (type_ == Type::Filled && fillAmount_ <= 0) return;
  Color c = DrawColor(ctx.alpha);
  if (c.a <= 0) return;
  Rect r = DrawnRect();
  if (r.w <= 0 || r.h <= 0) return;
  if (!sprite_) {
    ctx.painter.FillRect(ctx.world, r, c);
    return;
  }
  Rect uv{0, 0, 1, 1};
  if (type_ == Type::Filled) {
    // The texture is cut by the same fraction as the rectangle, so filling reveals the picture
    // without squeezing it: amount 0.25 from origin 1 samples x from 0.75 to 1.
    if (fillMethod_ == FillMethod::Horizontal) {
      uv.w = fillAmount_;
      if (fillOrigin_ == 1) uv.x = 1 - fillAmount_;
    } else {
      uv.h = fillAmount_;
      if (fillOrigin_ == 1) uv.y = 1 - fillAmount_;
    }
  }
  ctx.painter.DrawSprite(*sprite_, ctx.world, r, c, uv);
}

bool Image::DrawsOpaque(const Painter& painter, float groupAlpha, Rect& local) const {
  if (type_ == Type::Filled && fillAmount_ < 1) return false;
  Color c = DrawColor(groupAlpha);
  if (sprite_ ? !painter.CopiesWithoutBlending(*sprite_, c) : !painter.FillsWithoutBlending(c)) return false;
  // The drawn rectangle, not the node's, so margins left by the aspect fit are not claimed as
  // covered.
  local = DrawnRect();
  return local.w > 0 && local.h > 0;
}

}  // namespace Engine
