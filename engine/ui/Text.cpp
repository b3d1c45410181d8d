#include "engine/ui/Text.h"

#include <cmath>

#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

Text::Text() { color_ = Color::White(); }

TextStyle Text::StyleFor(float k) const {
  TextStyle s;
  s.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * k)));
  s.color = color_;
  s.color.a = 1;
  Node* n = GetNode();
  // A rectangle without width (a label only placed by its pivot) does not wrap.
  if (wrap_ && n && n->RectSize().x > 0.5f)
    s.wrapWidth = std::max(1, static_cast<int>(std::floor(n->RectSize().x * k + 0.01f)));
  int col = static_cast<int>(alignment_) % 3;
  s.align = col == 0 ? TextAlign::Left : (col == 1 ? TextAlign::Center : TextAlign::Right);
  s.lineSpacing = lineSpacing_;
  if (outlineWidth_ > 0) {
    s.outline = std::max(1, static_cast<int>(std::lround(outlineWidth_ * k)));
    s.outlineColor = outlineColor_;
  }
  s.richText = richText_;
  return s;
}

Vec2 Text::PreferredSize() const {
  UiSystem* ui = UiSystem::Current();
  if (!ui || text_.empty()) return {};
  // Measured as it is drawn now: glyphs of a small pixel size are not all a scaled copy of the
  // large ones, so a label measured at design size may be drawn wider than that at another scale.
  float k = Screen::PixelsPerUnit();
  if (k <= 0) k = 1;
  TextStyle style = StyleFor(k);
  PixelSize px = ui->Texts().Measure(text_, style);
  float pad = style.outline > 0 ? 2.0f * static_cast<float>(style.outline) : 0;
  return {(static_cast<float>(px.w) + pad) / k, (static_cast<float>(px.h) + pad) / k};
}

void Text::Draw(UiDrawContext& ctx) {
  Node* n = GetNode();
  if (!n || text_.empty()) return;
  Color c = DrawColor(ctx.alpha);
  if (c.a <= 0) return;
  const float k = ctx.painter.Scale();
  if (k <= 0) return;
  TextStyle style = StyleFor(k);
  if (!image_ || style != imageStyle_ || textVersion_ != imageVersion_ ||
      image_->Device() != ctx.painter.Device().Generation()) {
    image_ = ctx.text.Get(text_, style);
    imageVersion_ = textVersion_;
    imageStyle_ = style;
  }
  if (!image_) return;
  Rect r = n->LocalRect();
  float pad = image_->Padding() / k;
  float w = image_->Width() / k, h = image_->Height() / k;
  float cw = w - 2 * pad, ch = h - 2 * pad;
  Vec2 a = AnchorFraction(alignment_);
  float x0 = r.x + (r.w - cw) * a.x, y0 = r.y + (r.h - ch) * a.y;
  Rect quad{x0 - pad, y0 - pad, w, h};
  Color mod = tint_;
  mod.a = c.a;
  ctx.painter.DrawTexture(image_->Texture(), {0, 0, image_->Width(), image_->Height()}, ctx.world, quad, mod,
                          image_->Id());
}

}  // namespace Engine
