#pragma once
// Rendered labels, cached as textures.
//
// Rendering a string through the font rasteriser costs more than the rest of a frame, so a label is
// rendered once per distinct look (text, pixel size, colour, colour runs, wrap width, alignment, line
// spacing, outline) and the texture is reused until that look changes. The label's alpha is not part
// of the look: it is applied when the texture is drawn, so fades cost nothing. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

struct SDL_Surface;

namespace Engine {

class FontLibrary;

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
  // Process-unique id of this rendered label (never reused).
  uint64_t Id() const { return id_; }

 private:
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

  static std::string Key(std::string_view text, const TextStyle& style);

 private:
  struct Entry {
    std::shared_ptr<const TextImage> image;
    uint64_t lastUse = 0;
    size_t bytes = 0;
  };
  struct Layout;
  bool Lay(std::string_view text, const TextStyle& style, Layout& out);

  RenderDevice& device_;
  FontLibrary& fonts_;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t renders_ = 0;
  uint64_t useClock_ = 0;
  size_t bytes_ = 0;
  size_t maxEntries_ = 4096;
  size_t maxBytes_ = size_t{256} << 20;
};

}  // namespace Engine
