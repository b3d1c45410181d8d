#pragma once
// Strings drawn from glyph images kept per pixel size, outline width and glyph.
//
// The font library renders each string into a new surface, and every change of the shared font's
// pixel size or outline empties its own glyph cache, so every label rendered anew asked the heap
// for its glyphs and its surfaces. This draws a string (one colour run of one line) as the font
// library draws it, to the same pixels, from images it keeps: the same face, shaped by the same
// shaper with the same settings, each glyph rasterised by FreeType with the same load flags and
// stroker, and placed, clipped and combined (coverage OR-ed, then the colour's alpha) by the same
// rules. Only the first use of a glyph at a size and outline allocates.
//
// It opens a FreeType face of its own over the font file (FreeType maps the file; opening the
// face takes about half a millisecond), on a thread of its own as it is made; the first use waits
// for it. Where it cannot draw a string that way (no
// face, a colour or non-grey glyph bitmap, a glyph that does not load) it says so and draws
// nothing, and the caller renders through the font library. Main thread only.
#include <cstddef>
#include <cstdint>
#include <future>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/FontLibrary.h"

namespace Engine {

// 32-bit pixels (ARGB8888) to draw into.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int w = 0, h = 0;
  int stride = 0;  // pixels from one row to the next
};

// Straight-alpha "over" of one ARGB8888 pixel onto another.
inline uint32_t BlendPixelOver(uint32_t sp, uint32_t dp) {
  const uint32_t sa = sp >> 24;
  if (sa == 0) return dp;
  const uint32_t da = dp >> 24;
  if (sa == 255 || da == 0) return sp;
  // out = s + d * (1 - sa), in straight alpha
  const uint32_t keep = da * (255 - sa) / 255;
  const uint32_t oa = sa + keep;
  auto ch = [&](int shift) {
    const uint32_t sc = (sp >> shift) & 0xff, dc = (dp >> shift) & 0xff;
    return ((sc * sa + dc * keep) / oa) & 0xff;
  };
  return (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

class GlyphComposer {
 public:
  explicit GlyphComposer(FontFace face);
  ~GlyphComposer();
  GlyphComposer(const GlyphComposer&) = delete;
  GlyphComposer& operator=(const GlyphComposer&) = delete;

  // Whether the face opens (opening it on the first call).
  bool Available();
  // The width the font library measures for `utf8` at this pixel size without outline; false when
  // it cannot tell.
  bool Width(std::string_view utf8, int pixelSize, int* width);
  // Draws what the font library's blended rendering of `utf8` (pixel size, outline width, colour
  // as 8-bit RGBA) gives, "over" `target` with its top-left corner at (x, y); false when it cannot
  // (and then it has drawn nothing).
  bool BlendOver(std::string_view utf8, int pixelSize, int outline, uint32_t rgba, const PixelTarget& target, int x,
                 int y);

  // Glyph images kept, and their bytes.
  size_t GlyphCount() const { return glyphs_.size(); }
  size_t GlyphBytes() const { return glyphBytes_; }

 private:
  struct Glyph {
    // The font library's bounds of the glyph without outline (what it measures a string by).
    int boxLeft = 0, boxTop = 0, boxWidth = 0, boxRows = 0;
    bool imaged = false;    // the image below has been made
    bool drawable = false;  // ... and is 8-bit coverage this can draw
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> coverage;
  };
  // A shaped string: where each glyph goes, and the surface the font library would make for it.
  struct Placed {
    Glyph* glyph;
    unsigned index;
    int x, y;  // pen position, whole pixels from the line's left and top
  };
  struct Shape {
    int w = 0, h = 0;            // the font library's surface (w 0: it draws nothing)
    int xStart = 0, yStart = 0;  // where the pen starts in it
  };
  struct Handles;
  static Handles* OpenFace(const FontFace& name);
  static void Close(Handles* h);
  bool Open();
  bool SetSize(int pixelSize);
  Glyph* Find(unsigned index, int outline);
  bool MakeImage(unsigned index, int outline, Glyph& g);
  bool ShapeString(std::string_view utf8, int pixelSize, int outline, Shape& out);

  FontFace faceName_;
  std::future<Handles*> opening_;  // the face being opened, until the first use takes it
  Handles* h_ = nullptr;
  int size_ = 0;
  int ascent_ = 0, height_ = 0;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  size_t glyphBytes_ = 0;
  std::vector<Placed> placed_;     // the string being drawn
  std::vector<uint8_t> coverage_;  // its coverage, as the font library's surface holds it
};

}  // namespace Engine
