/*
 * Draws a string straight into a pixel buffer, with HarfBuzz for shaping and FreeType for glyph
 * images. The face opens on another thread and the first use waits for it. ShapeString sets the
 * size, shapes the text, fills placed_ and computes the box; Width returns that box's width, and
 * BlendOver goes on to render missing images, merge their coverage and blend the colour. Glyph
 * boxes and images stay in glyphs_, which placed_ points into, so a placement is good until the
 * next ShapeString. A false return means the string was not handled here.
 */
#include "engine/render/GlyphComposer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// The font's settings as FontLibrary makes them: light hinting (kerning comes from the shaper).
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
// Kept glyph images are dropped all at once past these (a working set is far smaller).
constexpr size_t kMaxGlyphBytes = size_t{8} << 20;
constexpr size_t kMaxGlyphs = 16384;

// 26.6 fixed point to whole pixels, rounding down (and up).
int Floor26(long v) { return static_cast<int>((v & -64) / 64); }
// Adding 63 carries any fraction into the next pixel: 65 gives 2, while 64 gives 1. Masking rounds
// negative values down as well, so -1 floors to -1 and its ceiling is 0.
int Ceil26(long v) { return Floor26(v + 63); }

// x * a / 255 for 8-bit values, rounded as the font library rounds it.
uint32_t Scale255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

}  // namespace

struct GlyphComposer::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Stroker stroker = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
};

GlyphComposer::GlyphComposer(FontFace face) : faceName_(std::move(face)) {
  // Nothing else touches the handles until the first use, which waits for them.
  if (!faceName_.path.empty()) opening_ = std::async(std::launch::async, [face = faceName_] { return OpenFace(face); });
}

GlyphComposer::~GlyphComposer() {
  if (opening_.valid()) h_ = opening_.get();
  Close(h_);
}

// OpenFace may stop halfway, so each handle is tested. The HarfBuzz font uses the face without
// owning it and goes before it; the stroker and face belong to the library, which goes last.
void GlyphComposer::Close(Handles* h) {
  if (!h) return;
  if (h->buffer) hb_buffer_destroy(h->buffer);
  if (h->font) hb_font_destroy(h->font);
  if (h->stroker) FT_Stroker_Done(h->stroker);
  if (h->face) FT_Done_Face(h->face);
  if (h->library) FT_Done_FreeType(h->library);
  delete h;
}

bool GlyphComposer::Available() { return Open(); }

bool GlyphComposer::Open() {
  if (opening_.valid()) h_ = opening_.get();
  return h_ != nullptr;
}

GlyphComposer::Handles* GlyphComposer::OpenFace(const FontFace& name) {
  auto* h = new Handles;
  bool ok = FT_Init_FreeType(&h->library) == 0 &&
            FT_New_Face(h->library, name.path.c_str(), name.index, &h->face) == 0 &&
            FT_Stroker_New(h->library, &h->stroker) == 0;
  if (ok) {
    // The character map the font library picks: full Unicode first, then the BMP ones.
    FT_CharMap found = nullptr;
    for (int i = 0; i < h->face->num_charmaps && !found; ++i) {
      FT_CharMap m = h->face->charmaps[i];
      if (m->platform_id == 3 && m->encoding_id == 10) found = m;
    }
    for (int i = 0; i < h->face->num_charmaps && !found; ++i) {
      FT_CharMap m = h->face->charmaps[i];
      if ((m->platform_id == 3 && (m->encoding_id == 1 || m->encoding_id == 0)) ||
          (m->platform_id == 2 && m->encoding_id == 1) || m->platform_id == 0)
        found = m;
    }
    if (found) FT_Set_Charmap(h->face, found);
    ok = FT_IS_SCALABLE(h->face);
  }
  if (ok) {
    h->font = hb_ft_font_create(h->face, nullptr);
    h->buffer = hb_buffer_create();
    ok = h->font && hb_buffer_allocation_successful(h->buffer);
    if (ok) hb_ft_font_set_load_flags(h->font, kLoadFlags);
  }
  if (!ok) {
    Log::Warning("glyph images: cannot open " + name.path + "; labels render through the font library");
    Close(h);
    return nullptr;
  }
  return h;
}

bool GlyphComposer::SetSize(int pixelSize) {
  if (size_ == pixelSize) return true;
  // Size 0 marks the face as unset until every step is done, so a failed change is not taken for
  // the old size.
  size_ = 0;
  if (FT_Set_Char_Size(h_->face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0) != 0) return false;
  hb_ft_font_changed(h_->font);
  const FT_Fixed scale = h_->face->size->metrics.y_scale;
  ascent_ = Ceil26(FT_MulFix(h_->face->ascender, scale));
  // Rounded from the sum, not from two rounded parts: 10.25 above and 2.5 below the baseline give
  // an ascent of 11 and a height of 13, not 14.
  height_ = Ceil26(FT_MulFix(h_->face->ascender - h_->face->descender, scale));
  size_ = pixelSize;
  return true;
}

GlyphComposer::Glyph* GlyphComposer::Find(unsigned index, int outline) {
  // Index in the low 32 bits, outline in the next 8, size above; the clamp to 64 in BlendOver
  // keeps the outline inside its bits. The outline is part of the key because the image depends on
  // it, though the box does not.
  const uint64_t key = static_cast<uint64_t>(size_) << 40 | static_cast<uint64_t>(outline) << 32 | index;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  // The bounds the font library measures by: those of the glyph as loaded, else from its metrics.
  if (FT_Load_Glyph(h_->face, index, kLoadFlags) != 0) return nullptr;
  const FT_GlyphSlot slot = h_->face->glyph;
  Glyph g;
  g.boxLeft = slot->bitmap_left;
  g.boxTop = slot->bitmap_top;
  g.boxWidth = static_cast<int>(slot->bitmap.width);
  g.boxRows = static_cast<int>(slot->bitmap.rows);
  // No bitmap box came with the load, so it is made from the 26.6 metrics. A bearing of 70 and a
  // width of 300 run from pixel 1 to pixel 6, which makes boxWidth 5.
  if (g.boxLeft == 0 && g.boxTop == 0 && g.boxWidth == 0 && g.boxRows == 0) {
    const FT_Glyph_Metrics& m = slot->metrics;
    const int minx = Floor26(m.horiBearingX), maxx = Ceil26(m.horiBearingX + m.width);
    const int maxy = Floor26(m.horiBearingY), miny = maxy - Ceil26(m.height);
    g.boxLeft = minx;
    g.boxTop = maxy;
    g.boxWidth = maxx - minx;
    g.boxRows = maxy - miny;
  }
  return &glyphs_.emplace(key, std::move(g)).first->second;
}

bool GlyphComposer::MakeImage(unsigned index, int outline, Glyph& g) {
  // Set before the work, so a glyph that fails is not rendered again at each draw.
  g.imaged = true;
  if (FT_Load_Glyph(h_->face, index, kLoadFlags | FT_LOAD_COLOR) != 0) return false;
  FT_GlyphSlot slot = h_->face->glyph;
  FT_Glyph owned = nullptr;
  const FT_Bitmap* bitmap = nullptr;
  if ((outline > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) || slot->format == FT_GLYPH_FORMAT_BITMAP) {
    if (FT_Get_Glyph(slot, &owned) != 0) return false;
    if (outline > 0) {
      FT_Stroker_Set(h_->stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
      FT_Glyph_Stroke(&owned, h_->stroker, 1);
    }
    if (FT_Glyph_To_Bitmap(&owned, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
      FT_Done_Glyph(owned);
      return false;
    }
    auto* b = reinterpret_cast<FT_BitmapGlyph>(owned);
    bitmap = &b->bitmap;
    g.left = b->left;
    g.top = b->top;
  } else {
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    bitmap = &slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
  }
  g.width = static_cast<int>(bitmap->width);
  // A glyph without width, such as a space, gets no rows; it counts as drawable and adds no
  // coverage.
  g.rows = g.width == 0 ? 0 : static_cast<int>(bitmap->rows);
  g.drawable = g.rows == 0 || bitmap->pixel_mode == FT_PIXEL_MODE_GRAY;
  if (g.drawable && g.rows > 0) {
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    // Rows are packed to the glyph's width, since FreeType's pitch may include padding.
    for (int r = 0; r < g.rows; ++r)
      std::memcpy(&g.coverage[static_cast<size_t>(r) * g.width],
                  bitmap->buffer + static_cast<ptrdiff_t>(r) * bitmap->pitch, static_cast<size_t>(g.width));
    glyphBytes_ += g.coverage.size();
  }
  // bitmap may point into owned, so this waits until the copy is done.
  if (owned) FT_Done_Glyph(owned);
  return g.drawable;
}

bool GlyphComposer::ShapeString(std::string_view utf8, int pixelSize, int outline, Shape& out) {
  if (!Open() || !SetSize(pixelSize)) return false;
  // The cache is emptied here, before Find hands out pointers for this string; later on it would
  // leave placed_ dangling.
  if (glyphBytes_ > kMaxGlyphBytes || glyphs_.size() > kMaxGlyphs) {
    glyphs_.clear();
    glyphBytes_ = 0;
  }
  hb_buffer_t* buffer = h_->buffer;
  hb_buffer_clear_contents(buffer);
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
  hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
  hb_shape(h_->font, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);

  placed_.clear();
  long penX = 0, penY = 0;
  // The box starts as a full line, so an empty string still has height_ and low letters do not
  // shrink it.
  int minx = 0, maxx = 0, miny = 0, maxy = height_;
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, codepoint holds a glyph index, not a character.
    Glyph* g = Find(info[i].codepoint, outline);
    if (!g) return false;
    const long gx = penX + pos[i].x_offset;
    // HarfBuzz offsets point up while rows count down, so y_offset is subtracted from the baseline
    // at ascent_.
    const long gy = penY + static_cast<long>(ascent_) * 64 - pos[i].y_offset;
    penX += pos[i].x_advance;
    penY += pos[i].y_advance;
    const int x = Floor26(gx), y = Floor26(gy);
    placed_.push_back({g, info[i].codepoint, x, y});
    minx = std::min(minx, x + g->boxLeft);
    maxx = std::max(maxx, x + g->boxLeft + g->boxWidth);
    miny = std::min(miny, y - g->boxTop);
    maxy = std::max(maxy, y - g->boxTop + g->boxRows);
  }
  maxx = std::max(maxx, Floor26(penX));
  out.w = maxx - minx;
  // With minx -1, maxx 41 and outline 2, w is 42 + 4 = 46 and xStart is 1 + 2 = 3. A width of 0
  // gets no margin.
  if (out.w != 0) out.w += 2 * outline;
  out.h = maxy - miny + 2 * outline;
  out.xStart = -minx + outline;
  out.yStart = -miny + outline;
  return true;
}

bool GlyphComposer::Width(std::string_view utf8, int pixelSize, int* width) {
  Shape s;
  if (!ShapeString(utf8, std::clamp(pixelSize, 1, 512), 0, s)) return false;
  *width = s.w;
  return true;
}

bool GlyphComposer::BlendOver(std::string_view utf8, int pixelSize, int outline, uint32_t rgba,
                              const PixelTarget& target, int x, int y) {
  outline = std::clamp(outline, 0, 64);
  Shape s;
  if (!ShapeString(utf8, std::clamp(pixelSize, 1, 512), outline, s)) return false;
  // Every image is made before a pixel is touched, so a false return leaves the target unchanged
  // and the caller can draw the string another way.
  for (Placed& p : placed_) {
    if (!p.glyph->imaged) MakeImage(p.index, outline, *p.glyph);
    if (!p.glyph->drawable) return false;
  }
  if (s.w <= 0 || s.h <= 0) return true;  // the font library makes no surface for it

  // The coverage of the string in the font library's surface: glyphs clipped to it and OR-ed, each
  // scaled by the colour's alpha first (an alpha of 0 counts as opaque, as there).
  uint32_t alpha = rgba & 0xff;
  if (alpha == 0) alpha = 255;
  coverage_.assign(static_cast<size_t>(s.w) * s.h, 0);
  for (const Placed& p : placed_) {
    const Glyph& g = *p.glyph;
    const int gx = s.xStart + p.x + g.left, gy = s.yStart + p.y - g.top;
    // Clips to the surface: with s.w 20, a glyph 10 wide at gx -3 uses columns 3 to 9, and at gx
    // 15 columns 0 to 4.
    const int c0 = std::max(0, -gx), c1 = std::min(g.width, s.w - gx);
    const int r0 = std::max(0, -gy), r1 = std::min(g.rows, s.h - gy);
    for (int r = r0; r < r1; ++r) {
      const uint8_t* src = &g.coverage[static_cast<size_t>(r) * g.width];
      uint8_t* dst = &coverage_[static_cast<size_t>(gy + r) * s.w + gx];
      if (alpha == 255) {
        for (int c = c0; c < c1; ++c) dst[c] |= src[c];
      } else {
        // An alpha of 128 turns full coverage, 255, into 128.
        for (int c = c0; c < c1; ++c) dst[c] |= static_cast<uint8_t>(Scale255(alpha * src[c]));
      }
    }
  }
  // That surface, coloured, over the target.
  const uint32_t rgb = rgba >> 8;
  for (int r = 0; r < s.h; ++r) {
    const int ty = y + r;
    if (ty < 0 || ty >= target.h) continue;
    const uint8_t* src = &coverage_[static_cast<size_t>(r) * s.w];
    uint32_t* row = target.pixels + static_cast<ptrdiff_t>(ty) * target.stride;
    for (int c = 0; c < s.w; ++c) {
      const int tx = x + c;
      if (src[c] == 0 || tx < 0 || tx >= target.w) continue;
      // Coverage becomes the top byte: rgba FF8000FF at coverage 128 is passed as 80FF8000.
      row[tx] = BlendPixelOver(static_cast<uint32_t>(src[c]) << 24 | rgb, row[tx]);
    }
  }
  return true;
}

}  // namespace Engine
