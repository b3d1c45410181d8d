#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Blocks.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/GlyphComposer.h"

namespace Engine {
namespace {

uint8_t To8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
uint32_t Rgba8(const Color& c) {
  return static_cast<uint32_t>(To8(c.r)) << 24 | To8(c.g) << 16 | To8(c.b) << 8 | To8(c.a);
}

// Straight-alpha "over" of an ARGB8888 surface onto the target at (dx, dy).
void BlendOver(const PixelTarget& dst, SDL_Surface* src, int dx, int dy) {
  for (int y = 0; y < src->h; ++y) {
    int ty = dy + y;
    if (ty < 0 || ty >= dst.h) continue;
    const uint32_t* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + y * src->pitch);
    uint32_t* d = dst.pixels + static_cast<ptrdiff_t>(ty) * dst.stride;
    for (int x = 0; x < src->w; ++x) {
      int tx = dx + x;
      if (tx < 0 || tx >= dst.w) continue;
      d[tx] = BlendPixelOver(s[x], d[tx]);
    }
  }
}

SDL_Surface* ToArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

// Calls fn(begin, end, x) for each colour run of `line` in order, x being its pen position from the
// line's start.
template <class F>
void ForEachSegment(const std::vector<uint16_t>& run, const std::vector<float>& advances, const TextLine& line, F fn) {
  float x = 0;
  size_t i = line.begin;
  while (i < line.end) {
    size_t j = i;
    float segWidth = 0;
    while (j < line.end && run[j] == run[i]) segWidth += advances[j++];
    fn(i, j, x);
    x += segWidth;
    i = j;
  }
}

// Whether a run of the text draws nothing (spaces only).
bool Blank(const std::vector<char32_t>& cps, size_t begin, size_t end) {
  for (size_t k = begin; k < end; ++k)
    if (!LineBreaker::IsSpace(cps[k])) return false;
  return true;
}

std::atomic<uint64_t> nextTextImageId{1};
uint64_t NextTextImageId() { return nextTextImageId.fetch_add(1); }

void HashIn(size_t& h, uint64_t v) { h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

}  // namespace

TextImage::TextImage(uint64_t device, SDL_Texture* texture, int width, int height, int padding, int lines)
    : id_(NextTextImageId()),
      device_(device),
      texture_(texture),
      width_(width),
      height_(height),
      padding_(padding),
      lines_(lines) {}

TextImage::~TextImage() {
  if (texture_) RenderDevice::ReleaseTexture(device_, nullptr, texture_);
}

void TextImage::Renew(int padding, int lines) {
  id_ = NextTextImageId();
  padding_ = padding;
  lines_ = lines;
}

struct TextCache::Layout {
  int pixelSize = 0;
  int outline = 0;  // 0: no outline pass
  std::vector<char32_t> cps;
  std::vector<float> advances;
  std::vector<uint16_t> run;  // run index per code point
  std::vector<Color> runColor;
  std::vector<TextLine> lines;
  // Per line, the width the font draws it: at least the sum of its advances, and as far as the
  // last glyph of any of its colour runs reaches (hinted glyphs may reach a pixel past the pen).
  std::vector<float> drawnWidths;
  int lineSkip = 0;
  int fontHeight = 0;
  int width = 0;
  int height = 0;
};

TextCache::TextCache(RenderDevice& device, FontLibrary& fonts)
    : device_(device),
      fonts_(fonts),
      layout_(std::make_unique<Layout>()),
      glyphs_(std::make_unique<GlyphComposer>(fonts.Face())) {}
TextCache::~TextCache() { Clear(); }

size_t TextCache::GlyphImageBytes() const { return glyphs_->GlyphBytes(); }

TextCache::Look TextCache::LookOf(const TextStyle& s) {
  Look k;
  k.pixelSize = s.pixelSize;
  k.rgb = Rgba8(s.color) >> 8;
  k.wrapWidth = s.wrapWidth;
  k.align = static_cast<int>(s.align);
  k.lineSpacing = std::lround(s.lineSpacing * 1000);
  if (s.outline > 0) {
    k.outline = s.outline;
    k.outlineRgba = Rgba8(s.outlineColor);
  }
  k.richText = s.richText;
  return k;
}

size_t TextCache::KeyHash::operator()(const KeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  const Look& l = k.look;
  HashIn(h, static_cast<uint64_t>(static_cast<uint32_t>(l.pixelSize)) << 32 | l.rgb);
  HashIn(h, static_cast<uint64_t>(static_cast<uint32_t>(l.wrapWidth)) << 32 | static_cast<uint32_t>(l.align));
  HashIn(h, static_cast<uint64_t>(l.lineSpacing));
  HashIn(h, static_cast<uint64_t>(static_cast<uint32_t>(l.outline)) << 32 | l.outlineRgba);
  HashIn(h, l.richText ? 1 : 0);
  return h;
}

bool TextCache::Lay(std::string_view text, const TextStyle& style, Layout& out) {
  out.cps.clear();
  out.advances.clear();
  out.run.clear();
  out.runColor.clear();
  out.drawnWidths.clear();
  const bool glyphs = UseGlyphs();
  // Metrics and advances come from the face without outline; only the outline pass draws with one.
  TTF_Font* font = fonts_.Get(style.pixelSize, 0);
  if (!font) return false;
  out.pixelSize = style.pixelSize;
  out.fontHeight = TTF_FontHeight(font);
  out.lineSkip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * style.lineSpacing)));
  out.outline = style.outline > 0 ? style.outline : 0;
  if (style.richText) {
    RichText::ParseSpans(text, spans_, tags_);
  } else {
    spans_.clear();
    spans_.push_back({text, std::nullopt});
  }
  Color base = style.color;
  base.a = 1;
  // Adjacent spans of one colour are one run (the font draws them as one piece).
  std::optional<Color> runOf;
  for (const TextSpan& span : spans_) {
    if (out.runColor.empty() || span.color != runOf) {
      if (out.runColor.size() == 65535) break;
      out.runColor.push_back(span.color ? *span.color : base);
      runOf = span.color;
    }
    const auto r = static_cast<uint16_t>(out.runColor.size() - 1);
    // Only what can be shown is laid out: the font gets each piece as a C string, so a NUL would
    // end it early while the layout still made room for the rest.
    const size_t from = out.cps.size();
    AppendShownText(span.text, out.cps);
    for (size_t k = from; k < out.cps.size(); ++k) {
      const char32_t c = out.cps[k];
      out.run.push_back(r);
      out.advances.push_back(LineBreaker::IsLineBreak(c) ? 0.0f
                                                         : static_cast<float>(fonts_.Advance(style.pixelSize, c)));
    }
  }
  LineBreaker::Break(out.cps, out.advances, static_cast<float>(style.wrapWidth), out.lines, breaks_);
  // The image is as wide as the font draws the widest line, so that nothing drawn is cut off and a
  // label measured to fit its box is drawn inside it.
  float w = 0;
  for (const TextLine& line : out.lines) {
    float drawn = line.width;
    ForEachSegment(out.run, out.advances, line, [&](size_t i, size_t j, float x) {
      if (Blank(out.cps, i, j)) return;
      int segW = 0, segH = 0;
      utf8_.clear();
      AppendUtf8(utf8_, std::span<const char32_t>(out.cps.data() + i, j - i));
      bool known = glyphs && glyphs_->Width(utf8_, style.pixelSize, &segW);
      if (!known) known = TTF_SizeUTF8(fonts_.Get(style.pixelSize, 0), utf8_.c_str(), &segW, &segH) == 0;
      if (known) drawn = std::max(drawn, static_cast<float>(std::lround(x)) + static_cast<float>(segW));
    });
    out.drawnWidths.push_back(drawn);
    w = std::max(w, drawn);
  }
  out.width = static_cast<int>(std::ceil(w));
  int n = static_cast<int>(out.lines.size());
  out.height = n > 0 ? out.lineSkip * (n - 1) + out.fontHeight : 0;
  return true;
}

PixelSize TextCache::Measure(std::string_view text, const TextStyle& style) {
  Layout& l = *layout_;
  if (text.empty() || !Lay(text, style, l)) return {};
  return {l.width, l.height};
}

bool TextCache::UseGlyphs() { return glyphImages_ && glyphs_->Available() && GlyphPathAgrees(); }

bool TextCache::GlyphPathAgrees() {
  if (glyphPathChecked_ == 0) {
    // The glyph images follow the font library's 2.20 releases built with their shaper (tests
    // compare the two over a table of strings); any other renders through the library itself.
    const SDL_version* v = TTF_Linked_Version();
    int shaper = 0;
    TTF_GetHarfBuzzVersion(&shaper, nullptr, nullptr);
    const bool same = v && v->major == 2 && v->minor == 20 && shaper > 0;
    glyphPathChecked_ = same ? 1 : -1;
    if (!same) Log::Info("labels render through the font library (its version is not the one the glyph images follow)");
  }
  return glyphPathChecked_ > 0;
}

bool TextCache::Compose(std::string_view text, const TextStyle& style, int* lineCount, int* padding) {
  Layout& l = *layout_;
  if (text.empty() || !Lay(text, style, l) || l.width <= 0 || l.height <= 0) return false;
  const int pad = l.outline;
  pixelsW_ = l.width + 2 * pad;
  pixelsH_ = l.height + 2 * pad;
  pixels_.assign(static_cast<size_t>(pixelsW_) * pixelsH_, 0);
  const PixelTarget out{pixels_.data(), pixelsW_, pixelsH_, pixelsW_};
  ++renders_;
  const bool glyphs = UseGlyphs();

  auto pass = [&](bool outlinePass) {
    const int outline = outlinePass ? l.outline : 0;
    TTF_Font* f = nullptr;  // only where a piece goes through the font library
    for (size_t li = 0; li < l.lines.size(); ++li) {
      const TextLine& line = l.lines[li];
      float left = static_cast<float>(pad);
      if (style.align == TextAlign::Center) left += std::floor((l.width - l.drawnWidths[li]) / 2);
      if (style.align == TextAlign::Right) left += l.width - l.drawnWidths[li];
      int y = pad + static_cast<int>(li) * l.lineSkip;
      ForEachSegment(l.run, l.advances, line, [&](size_t i, size_t j, float x) {
        if (Blank(l.cps, i, j)) return;
        utf8_.clear();
        AppendUtf8(utf8_, std::span<const char32_t>(l.cps.data() + i, j - i));
        const Color c = outlinePass ? style.outlineColor : l.runColor[l.run[i]];
        const int gx = static_cast<int>(std::lround(left + x)) - (outlinePass ? style.outline : 0);
        const int gy = y - (outlinePass ? style.outline : 0);
        if (glyphs && glyphs_->BlendOver(utf8_, l.pixelSize, outline, Rgba8(c), out, gx, gy)) return;
        if (!f) f = fonts_.Get(l.pixelSize, outline);
        if (!f) return;
        SDL_Color sc{To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
        SDL_Surface* g = ToArgb(TTF_RenderUTF8_Blended(f, utf8_.c_str(), sc));
        if (!g) return;
        BlendOver(out, g, gx, gy);
        SDL_FreeSurface(g);
      });
    }
  };
  if (l.outline > 0) pass(true);
  pass(false);
  if (lineCount) *lineCount = static_cast<int>(l.lines.size());
  if (padding) *padding = pad;
  return true;
}

SDL_Surface* TextCache::RenderSurface(std::string_view text, const TextStyle& style, int* lineCount, int* padding) {
  if (!Compose(text, style, lineCount, padding)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pixelsW_, pixelsH_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < pixelsH_; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                &pixels_[static_cast<size_t>(y) * pixelsW_], static_cast<size_t>(pixelsW_) * 4);
  return s;
}

TextCache::Entries::iterator TextCache::Idle(int w, int h) {
  auto best = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    const TextImage& image = *it->second.image;
    if (it->second.image.use_count() != 1 || image.Width() != w || image.Height() != h || !image.Texture() ||
        image.Device() != device_.Generation())
      continue;
    if (best == entries_.end() || it->second.lastUse < best->second.lastUse) best = it;
  }
  return best;
}

std::shared_ptr<const TextImage> TextCache::Get(std::string_view text, const TextStyle& style) {
  if (text.empty()) return nullptr;
  const Look look = LookOf(style);
  ++useClock_;
  if (auto it = entries_.find(KeyView{look, text}); it != entries_.end()) {
    it->second.lastUse = useClock_;
    return it->second.image;
  }
  int lines = 0, pad = 0;
  if (!Compose(text, style, &lines, &pad)) return nullptr;
  const int w = pixelsW_, h = pixelsH_;
  SDL_Renderer* renderer = device_.Renderer();
  // A label of this size that nothing shows any more gives its texture, updated in place, and its
  // entry (the same map node, under the new look).
  if (auto idle = renderer ? Idle(w, h) : entries_.end(); idle != entries_.end()) {
    if (SDL_UpdateTexture(idle->second.image->Texture(), nullptr, pixels_.data(), w * 4) == 0) {
      auto node = entries_.extract(idle);
      node.key().look = look;
      node.key().text.assign(text);
      Entry& e = node.mapped();
      e.image->Renew(pad, lines);
      e.lastUse = useClock_;
      std::shared_ptr<const TextImage> image = e.image;
      entries_.insert(std::move(node));
      ++reused_;
      return image;
    }
  }
  // On the software renderer a streaming texture: the painter reads its pixels and copies faded and
  // tinted labels itself.
  const int access = device_.SoftwareTarget() ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  SDL_Texture* t = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, w, h) : nullptr;
  if (t && SDL_UpdateTexture(t, nullptr, pixels_.data(), w * 4) != 0) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  if (!t) {
    Log::Error(std::string("text texture upload failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto image = MakeSharedBlock<TextImage>(device_.Generation(), t, w, h, pad, lines);
  size_t bytes = static_cast<size_t>(w) * h * 4;
  entries_.emplace(Key{look, std::string(text)}, Entry{image, useClock_, bytes});
  bytes_ += bytes;
  return image;
}

void TextCache::SetBudget(size_t maxEntries, size_t maxBytes) {
  maxEntries_ = maxEntries;
  maxBytes_ = maxBytes;
}

void TextCache::Trim() {
  if (entries_.size() <= maxEntries_ && bytes_ <= maxBytes_) return;
  std::vector<std::pair<uint64_t, Entries::iterator>> order;
  order.reserve(entries_.size());
  for (auto it = entries_.begin(); it != entries_.end(); ++it) order.emplace_back(it->second.lastUse, it);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t count = entries_.size(), bytes = bytes_;
  for (auto& [use, it] : order) {
    if (count <= maxEntries_ * 3 / 4 && bytes <= maxBytes_ * 3 / 4) break;
    --count;
    bytes -= it->second.bytes;
    entries_.erase(it);
  }
  bytes_ = bytes;
}

void TextCache::Clear() {
  entries_.clear();
  bytes_ = 0;
}

}  // namespace Engine
