#pragma once
// Rendered labels, cached as textures.
//
// Rendering a string through the font rasteriser costs more than the rest of a frame, so a label is
// rendered once per distinct look (text, pixel size, colour, colour runs, wrap width, alignment, line
// spacing, outline) and the texture is reused until that look changes. The label's alpha is not part
// of the look: it is applied when the texture is drawn, so fades cost nothing. Main thread only.
//
// A label whose text changes renders without asking the heap once its glyphs and its size have been
// seen: strings are drawn from kept glyph images (GlyphComposer) into a kept buffer, the look is
// looked up without building a key, and a new look takes the texture and the map entry of a label
// of the same size that nothing shows any more (its texture updated in place).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RichText.h"

struct SDL_Surface;

namespace Engine {

class FontLibrary;
class GlyphComposer;

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

// How a label looks, in output pixels.
struct TextStyle {
  int pixelSize = 32;
  Color color = Color::White();  // alpha is ignored (see above)
  int wrapWidth = 0;             // 0: no wrapping
  TextAlign align = TextAlign::Left;
  float lineSpacing = 1.0f;
  int outline = 0;  // outline width in pixels, 0 for none
  Color outlineColor = Color::Black();
  bool richText = true;
  bool operator==(const TextStyle&) const = default;
};

// One rendered label. Lines are aligned within the texture; `padding` pixels of outline room
// surround the text on every side.
class TextImage {
 public:
  TextImage(uint64_t device, SDL_Texture* texture, int width, int height, int padding, int lines);
  ~TextImage();
  TextImage(const TextImage&) = delete;
  TextImage& operator=(const TextImage&) = delete;

  SDL_Texture* Texture() const { return texture_; }
  uint64_t Device() const { return device_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Padding() const { return padding_; }
  int LineCount() const { return lines_; }
  // Process-unique id of this rendered label (never reused, also when its texture is).
  uint64_t Id() const { return id_; }

 private:
  friend class TextCache;
  // The texture now shows another label of the same size.
  void Renew(int padding, int lines);

  uint64_t id_;
  uint64_t device_;
  SDL_Texture* texture_;
  int width_, height_, padding_, lines_;
};

class TextCache {
 public:
  TextCache(RenderDevice& device, FontLibrary& fonts);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The rendered label, from the cache or rendered now. Null for empty text or when no font opens.
  std::shared_ptr<const TextImage> Get(std::string_view text, const TextStyle& style);
  // The size the label would have (text only, without outline padding), without rendering it.
  PixelSize Measure(std::string_view text, const TextStyle& style);
  // Renders a label into a new ARGB8888 surface (the caller frees it); null when empty.
  SDL_Surface* RenderSurface(std::string_view text, const TextStyle& style, int* lines = nullptr,
                             int* padding = nullptr);

  // How many labels have been rendered (cache misses) since the cache was made.
  uint64_t RenderCount() const { return renders_; }
  size_t Size() const { return entries_.size(); }
  size_t Bytes() const { return bytes_; }
  // Drops the least recently used entries beyond the budget (labels still shown keep their texture).
  void Trim();
  void Clear();
  void SetBudget(size_t maxEntries, size_t maxBytes);

  // Strings are drawn from kept glyph images (on by default) or each rendered by the font library;
  // both give the same pixels (tests compare them).
  void SetGlyphImages(bool on) { glyphImages_ = on; }
  bool GlyphImages() const { return glyphImages_; }
  // Textures of labels nothing showed any more that new labels took over.
  uint64_t ReusedTextures() const { return reused_; }
  // Bytes of the glyph images kept.
  size_t GlyphImageBytes() const;

 private:
  // A style as it renders: colours in 8-bit channels, the outline colour only with an outline.
  struct Look {
    int pixelSize = 0;
    uint32_t rgb = 0;
    int wrapWidth = 0;
    int align = 0;
    long lineSpacing = 0;  // thousandths
    int outline = 0;
    uint32_t outlineRgba = 0;
    bool richText = false;
    bool operator==(const Look&) const = default;
  };
  static Look LookOf(const TextStyle& style);
  struct Key {
    Look look;
    std::string text;
  };
  struct KeyView {
    Look look;
    std::string_view text;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const;
    size_t operator()(const Key& k) const { return (*this)(KeyView{k.look, k.text}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static KeyView View(const Key& k) { return {k.look, k.text}; }
    static const KeyView& View(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return View(a).look == View(b).look && View(a).text == View(b).text;
    }
  };
  struct Entry {
    std::shared_ptr<TextImage> image;
    uint64_t lastUse = 0;
    size_t bytes = 0;
  };
  using Entries = std::unordered_map<Key, Entry, KeyHash, KeyEqual>;
  struct Layout;
  bool Lay(std::string_view text, const TextStyle& style, Layout& out);
  // Renders the label into pixels_ (pixelsW_ x pixelsH_); false when it shows nothing.
  bool Compose(std::string_view text, const TextStyle& style, int* lines, int* padding);
  // Whether strings are drawn from the glyph images: switched on, and the font library is the one
  // they follow (checked once).
  bool UseGlyphs();
  bool GlyphPathAgrees();
  // The least recently used entry of this size whose label nothing shows, or end().
  Entries::iterator Idle(int w, int h);

  RenderDevice& device_;
  FontLibrary& fonts_;
  Entries entries_;
  uint64_t renders_ = 0;
  uint64_t reused_ = 0;
  uint64_t useClock_ = 0;
  size_t bytes_ = 0;
  size_t maxEntries_ = 4096;
  size_t maxBytes_ = size_t{256} << 20;

  // Kept from one label to the next: the text path runs on the main thread only and calls nothing
  // that could come back into the cache while they are in use.
  std::unique_ptr<Layout> layout_;
  std::vector<TextSpan> spans_;
  std::vector<Color> tags_;
  LineBreaker::BreakScratch breaks_;
  std::string utf8_;
  std::vector<uint32_t> pixels_;
  int pixelsW_ = 0, pixelsH_ = 0;

  std::unique_ptr<GlyphComposer> glyphs_;
  bool glyphImages_ = true;
  int glyphPathChecked_ = 0;  // 0: not yet, 1: agrees, -1: does not
};

}  // namespace Engine
