#pragma once
// A text label on the node's rectangle: font size (design units), colour, alignment, wrapping at the
// rectangle's width, rich-text colour tags (see RichText.h), line breaks "\n" and "\r\n", and an
// optional outline. Text beyond the rectangle's height is still drawn (it overflows).
//
// The rendered label is cached (TextCache); changing the text, size, colour, wrap width, alignment or
// outline renders it again once, while alpha changes (fades) cost nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/TextCache.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"

namespace Engine {

class Text : public Graphic {
 public:
  Text();

  const std::string& GetText() const { return text_; }
  void SetText(std::string text) {
    text_ = std::move(text);
    ++textVersion_;
  }

  int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  // Wrap lines at the rectangle's width (on by default; a rectangle of no width does not wrap);
  // off: lines only break at line breaks.
  bool Wrap() const { return wrap_; }
  void SetWrap(bool on) { wrap_ = on; }
  bool SupportRichText() const { return richText_; }
  void SetSupportRichText(bool on) { richText_ = on; }
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s > 0 ? s : 1.0f; }
  // Outline width in design units (0: none) and its colour.
  float OutlineWidth() const { return outlineWidth_; }
  void SetOutlineWidth(float w) { outlineWidth_ = w > 0 ? w : 0; }
  Color OutlineColor() const { return outlineColor_; }
  void SetOutlineColor(Color c) { outlineColor_ = c; }

  // The size the text needs without wrapping, or wrapped at the current width when Wrap() is on, in
  // design units; zero when no UI system (and so no font) is running.
  Vec2 PreferredSize() const;

  // The style this label is rendered with at `pixelsPerUnit` (used by Draw; tests read it).
  TextStyle StyleFor(float pixelsPerUnit) const;
  // The texture shown by the last draw, or null.
  const std::shared_ptr<const TextImage>& Rendered() const { return image_; }

  void Draw(UiDrawContext& context) override;

 private:
  std::string text_;
  int fontSize_ = 36;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  bool richText_ = true;
  float lineSpacing_ = 1.0f;
  float outlineWidth_ = 0;
  Color outlineColor_ = Color::Black();

  std::shared_ptr<const TextImage> image_;
  // What image_ was rendered from: the text as of its last change (counted, so that no copy of it
  // is kept) and the style.
  uint64_t textVersion_ = 0, imageVersion_ = 0;
  TextStyle imageStyle_;
};

}  // namespace Engine
