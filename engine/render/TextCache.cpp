#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/RichText.h"

namespace Engine {
namespace {

uint8_t To8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Straight-alpha "over" of an ARGB8888 surface onto another at (dx, dy).
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
  for (int y = 0; y < src->h; ++y) {
    int ty = dy + y;
    if (ty < 0 || ty >= dst->h) continue;
    const uint32_t* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + y * src->pitch);
    uint32_t* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + ty * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      int tx = dx + x;
      if (tx < 0 || tx >= dst->w) continue;
      uint32_t sp = s[x];
      uint32_t sa = sp >> 24;
      if (sa == 0) continue;
      uint32_t dp = d[tx];
      uint32_t da = dp >> 24;
      if (sa == 255 || da == 0) {
        d[tx] = sp;
        continue;
      }
      // out = s + d * (1 - sa), in straight alpha
      uint32_t keep = da * (255 - sa) / 255;
      uint32_t oa = sa + keep;
      auto ch = [&](int shift) {
        uint32_t sc = (sp >> shift) & 0xff, dc = (dp >> shift) & 0xff;
        return ((sc * sa + dc * keep) / oa) & 0xff;
      };
      d[tx] = (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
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
    if (cps[k] != U' ' && cps[k] != U'\t' && cps[k] != U'\u3000') return false;
  return true;
}

std::atomic<uint64_t> nextTextImageId{1};
uint64_t NextTextImageId() { return nextTextImageId.fetch_add(1); }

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

TextCache::TextCache(RenderDevice& device, FontLibrary& fonts) : device_(device), fonts_(fonts) {}
TextCache::~TextCache() { Clear(); }

std::string TextCache::Key(std::string_view text, const TextStyle& s) {
  std::string k;
  k.reserve(text.size() + 64);
  k += std::to_string(s.pixelSize);
  k += '|';
  k += std::to_string(To8(s.color.r) << 16 | To8(s.color.g) << 8 | To8(s.color.b));
  k += '|';
  k += std::to_string(s.wrapWidth);
  k += '|';
  k += std::to_string(static_cast<int>(s.align));
  k += '|';
  k += std::to_string(std::lround(s.lineSpacing * 1000));
  k += '|';
  if (s.outline > 0) {
    k += std::to_string(s.outline);
    k += ':';
    k += std::to_string(static_cast<uint32_t>(To8(s.outlineColor.r)) << 24 | To8(s.outlineColor.g) << 16 |
                        To8(s.outlineColor.b) << 8 | To8(s.outlineColor.a));
  }
  k += '|';
  k += s.richText ? 'r' : 'p';
  k += '|';
  k.append(text);
  return k;
}

bool TextCache::Lay(std::string_view text, const TextStyle& style, Layout& out) {
  // Metrics and advances come from the face without outline; only the outline pass draws with one.
  TTF_Font* font = fonts_.Get(style.pixelSize, 0);
  if (!font) return false;
  out.pixelSize = style.pixelSize;
  out.fontHeight = TTF_FontHeight(font);
  out.lineSkip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * style.lineSpacing)));
  out.outline = style.outline > 0 ? style.outline : 0;
  std::vector<TextRun> runs;
  if (style.richText) {
    runs = RichText::Parse(text);
  } else {
    runs.push_back({std::string(text), std::nullopt});
  }
  Color base = style.color;
  base.a = 1;
  for (size_t r = 0; r < runs.size() && r < 65535; ++r) {
    out.runColor.push_back(runs[r].color ? *runs[r].color : base);
    // Only what can be shown is laid out: the font gets each piece as a C string, so a NUL would
    // end it early while the layout still made room for the rest.
    for (char32_t c : DecodeShownText(runs[r].text)) {
      out.cps.push_back(c);
      out.run.push_back(static_cast<uint16_t>(r));
      out.advances.push_back(LineBreaker::IsLineBreak(c) ? 0.0f
                                                         : static_cast<float>(fonts_.Advance(style.pixelSize, c)));
    }
  }
  out.lines = LineBreaker::Break(out.cps, out.advances, static_cast<float>(style.wrapWidth));
  // The image is as wide as the font draws the widest line, so that nothing drawn is cut off and a
  // label measured to fit its box is drawn inside it.
  float w = 0;
  out.drawnWidths.reserve(out.lines.size());
  for (const TextLine& line : out.lines) {
    float drawn = line.width;
    ForEachSegment(out.run, out.advances, line, [&](size_t i, size_t j, float x) {
      if (Blank(out.cps, i, j)) return;
      int segW = 0, segH = 0;
      std::string utf8 = EncodeUtf8(std::vector<char32_t>(out.cps.begin() + i, out.cps.begin() + j));
      if (TTF_SizeUTF8(font, utf8.c_str(), &segW, &segH) == 0)
        drawn = std::max(drawn, static_cast<float>(std::lround(x)) + static_cast<float>(segW));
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
  Layout l;
  if (text.empty() || !Lay(text, style, l)) return {};
  return {l.width, l.height};
}

SDL_Surface* TextCache::RenderSurface(std::string_view text, const TextStyle& style, int* lineCount, int* padding) {
  Layout l;
  if (text.empty() || !Lay(text, style, l) || l.width <= 0 || l.height <= 0) return nullptr;
  int pad = l.outline;
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, l.width + 2 * pad, l.height + 2 * pad, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  ++renders_;

  auto pass = [&](bool outlinePass) {
    TTF_Font* f = fonts_.Get(l.pixelSize, outlinePass ? l.outline : 0);
    if (!f) return;
    for (size_t li = 0; li < l.lines.size(); ++li) {
      const TextLine& line = l.lines[li];
      float left = static_cast<float>(pad);
      if (style.align == TextAlign::Center) left += std::floor((l.width - l.drawnWidths[li]) / 2);
      if (style.align == TextAlign::Right) left += l.width - l.drawnWidths[li];
      int y = pad + static_cast<int>(li) * l.lineSkip;
      ForEachSegment(l.run, l.advances, line, [&](size_t i, size_t j, float x) {
        if (Blank(l.cps, i, j)) return;
        std::string utf8 = EncodeUtf8(std::vector<char32_t>(l.cps.begin() + i, l.cps.begin() + j));
        Color c = outlinePass ? style.outlineColor : l.runColor[l.run[i]];
        SDL_Color sc{To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
        SDL_Surface* g = ToArgb(TTF_RenderUTF8_Blended(f, utf8.c_str(), sc));
        if (!g) return;
        int gx = static_cast<int>(std::lround(left + x)) - (outlinePass ? style.outline : 0);
        int gy = y - (outlinePass ? style.outline : 0);
        BlendOver(out, g, gx, gy);
        SDL_FreeSurface(g);
      });
    }
  };
  if (l.outline > 0) pass(true);
  pass(false);
  if (lineCount) *lineCount = static_cast<int>(l.lines.size());
  if (padding) *padding = pad;
  return out;
}

std::shared_ptr<const TextImage> TextCache::Get(std::string_view text, const TextStyle& style) {
  if (text.empty()) return nullptr;
  std::string key = Key(text, style);
  ++useClock_;
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUse = useClock_;
    return it->second.image;
  }
  int lines = 0, pad = 0;
  SDL_Surface* s = RenderSurface(text, style, &lines, &pad);
  if (!s) return nullptr;
  SDL_Texture* t = device_.Renderer() ? SDL_CreateTextureFromSurface(device_.Renderer(), s) : nullptr;
  int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!t) {
    Log::Error(std::string("text texture upload failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto image = std::make_shared<const TextImage>(device_.Generation(), t, w, h, pad, lines);
  size_t bytes = static_cast<size_t>(w) * h * 4;
  entries_[std::move(key)] = Entry{image, useClock_, bytes};
  bytes_ += bytes;
  return image;
}

void TextCache::SetBudget(size_t maxEntries, size_t maxBytes) {
  maxEntries_ = maxEntries;
  maxBytes_ = maxBytes;
}

void TextCache::Trim() {
  if (entries_.size() <= maxEntries_ && bytes_ <= maxBytes_) return;
  std::vector<std::pair<uint64_t, const std::string*>> order;
  order.reserve(entries_.size());
  for (auto& [k, e] : entries_) order.emplace_back(e.lastUse, &k);
  std::sort(order.begin(), order.end());
  std::vector<std::string> drop;
  size_t count = entries_.size(), bytes = bytes_;
  for (auto& [use, key] : order) {
    if (count <= maxEntries_ * 3 / 4 && bytes <= maxBytes_ * 3 / 4) break;
    const Entry& e = entries_.at(*key);
    --count;
    bytes -= e.bytes;
    drop.push_back(*key);
  }
  for (auto& k : drop) entries_.erase(k);
  bytes_ = bytes;
}

void TextCache::Clear() {
  entries_.clear();
  bytes_ = 0;
}

}  // namespace Engine
