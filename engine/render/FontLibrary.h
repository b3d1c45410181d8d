#pragma once
// The labels' font: one Simplified Chinese face, opened once per pixel size and outline width.
//
// The face is, in order: the file named by VELTRANE_FONT (face VELTRANE_FONT_INDEX, default 0);
// Noto Sans CJK SC, face 2 of Debian's NotoSansCJK-Regular.ttc (face 0 is the Japanese design and
// draws some characters differently); WenQuanYi Micro Hei. Main thread only.
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

struct FontFace {
  std::string path;
  int index = 0;
  bool operator==(const FontFace&) const = default;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The face to use, from the environment and the installed fonts; empty path when none exists.
  static FontFace FindFace();

  bool Available() const { return !face_.path.empty() && ttfReady_; }
  const FontFace& Face() const { return face_; }
  // The family name of the opened face ("Noto Sans CJK SC"), empty when none opens.
  std::string FamilyName();
  // The font at this pixel size (clamped to 1..512) with this outline width (0 for none); null when
  // no face opens. Kerning is off, so a run is exactly as wide as its advances add up to.
  TTF_Font* Get(int pixelSize, int outline = 0);
  // Horizontal advance of a code point in pixels.
  int Advance(TTF_Font* font, char32_t codepoint);
  size_t OpenFontCount() const { return fonts_.size(); }

 private:
  FontFace face_;
  bool ttfReady_ = false;
  bool failed_ = false;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  std::map<std::pair<TTF_Font*, char32_t>, int> advances_;
};

}  // namespace Engine
