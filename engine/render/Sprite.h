#pragma once
// A decoded RGBA picture, or a rectangle of one, ready to be drawn.
//
// The pixels are decoded once (from PNG bytes through SDL_image, or taken from raw RGBA rows) and
// shared by every sprite cut from the same picture. The GPU or software texture is made lazily, the
// first time a render device draws the sprite, and belongs to that device; it goes away with the
// device or with the last sprite of the picture. Decoding may run on any thread; drawing and
// texture upload happen on the main thread.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

class RenderDevice;

// A pixel rectangle, top-left origin, y down (picture coordinates).
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

// The pixels one or more sprites show. Owns an RGBA32 surface (bytes R, G, B, A in memory order).
class SpritePixels {
 public:
  explicit SpritePixels(SDL_Surface* surface);  // takes ownership
  ~SpritePixels();
  SpritePixels(const SpritePixels&) = delete;
  SpritePixels& operator=(const SpritePixels&) = delete;

  int Width() const;
  int Height() const;
  SDL_Surface* Surface() const { return surface_; }
  // The texture of these pixels on `device`, made on first use. Main thread only.
  SDL_Texture* TextureFor(RenderDevice& device) const;
  // Process-unique id of this picture (stable for its lifetime, never reused).
  uint64_t Id() const { return id_; }

 private:
  friend class RenderDevice;
  SDL_Surface* surface_ = nullptr;
  uint64_t id_;
  mutable SDL_Texture* texture_ = nullptr;
  mutable uint64_t textureDevice_ = 0;  // the device generation the texture belongs to
};

class Sprite {
 public:
  // Decodes PNG bytes (pictures up to 16384 pixels a side). Null, with one error line, for bad bytes.
  static std::shared_ptr<Sprite> FromPng(std::span<const uint8_t> bytes, std::string_view name = {});
  // Copies width x height RGBA pixels (4 bytes each, rows top first, no padding). Null, with an error
  // line, when the size is not positive or the buffer is too short.
  static std::shared_ptr<Sprite> FromPixels(int width, int height, std::span<const uint8_t> rgba,
                                            std::string_view name = {});
  // A single-colour sprite (tests, placeholders).
  static std::shared_ptr<Sprite> Solid(int width, int height, Color color, std::string_view name = {});
  // A sprite over the same pixels as `base`, limited to `rect` (clamped to the picture). Null when the
  // clamped rectangle is empty.
  static std::shared_ptr<Sprite> Sub(const std::shared_ptr<Sprite>& base, PixelRect rect, std::string_view name = {});

  Sprite(std::shared_ptr<SpritePixels> pixels, PixelRect rect, std::string name);

  const std::string& Name() const { return name_; }
  // Size of the shown rectangle in pixels (one design unit per pixel at native size).
  int Width() const { return rect_.w; }
  int Height() const { return rect_.h; }
  Vec2 Size() const { return {static_cast<float>(rect_.w), static_cast<float>(rect_.h)}; }
  // The shown rectangle within the picture.
  PixelRect Rect() const { return rect_; }
  const std::shared_ptr<SpritePixels>& Pixels() const { return pixels_; }
  // The colour of the pixel at (x, y) of the shown rectangle (top-left origin); clear outside it.
  Color PixelAt(int x, int y) const;

 private:
  std::shared_ptr<SpritePixels> pixels_;
  PixelRect rect_;
  std::string name_;
};

}  // namespace Engine
