#pragma once
// The labels' font: one Simplified Chinese face. The font file is opened once, into one font object,
// which is set to the pixel size and outline width each use asks for (a setting costs a microsecond;
// opening a CJK collection again for every size cost milliseconds each). The opening starts on a
// thread of its own when the library is made, so start-up does not wait for it; the first use
// waits for it if it has not finished.
//
// The face is, in order: the file named by VELTRANE_FONT (face VELTRANE_FONT_INDEX, default 0);
// Noto Sans CJK SC, face 2 of Debian's NotoSansCJK-Regular.ttc (face 0 is the Japanese design and
// draws some characters differently); WenQuanYi Micro Hei. Main thread only.
#include <future>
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
  // The font set to this pixel size (clamped to 1..512) and outline width (0 for none), good until
  // the next Get; null when no face opens. Kerning is asked off, but the font library's shaper
  // still kerns pairs the face kerns, so a run can be narrower than its advances add up to: what a
  // run draws is measured by the font (TextCache's layout does), not summed.
  TTF_Font* Get(int pixelSize, int outline = 0);
  // Horizontal advance of a code point in pixels at this size, without outline.
  int Advance(int pixelSize, char32_t codepoint);
  // How many times the font file has been opened: once, whatever the sizes.
  int FileOpens() const { return fileOpens_; }

 private:
  FontFace face_;
  bool ttfReady_ = false;
  bool failed_ = false;
  TTF_Font* font_ = nullptr;
  std::future<TTF_Font*> opening_;  // the face being opened, until the first Get takes it
  int size_ = 0, outline_ = 0;      // what font_ is set to
  int fileOpens_ = 0;
  std::map<std::pair<int, char32_t>, int> advances_;  // (pixel size, code point) -> advance
};

}  // namespace Engine
