#pragma once
// A decoded picture, or a rectangle of one, ready to be drawn.
//
// The pixels are decoded once (from PNG bytes through SDL_image, or taken from raw RGBA rows) into
// the render target's pixel format and shared by every sprite cut from the same picture. The GPU or
// software texture is made lazily, the
// first time a render device draws the sprite, and belongs to that device; it goes away with the
// device or with the last sprite of the picture. Decoding may run on any thread; drawing and
// texture upload happen on the main thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/task/Task.h"

struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

class RenderDevice;

// A pixel rectangle, top-left origin, y down (picture coordinates).
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

// The pixels one or more sprites show, in the render target's format: an ARGB8888 surface (each
// pixel one 32-bit word 0xAARRGGBB), so a texture is made from it without converting and drawn
// with SDL's same-format copies. A picture whose every pixel has alpha 255 is opaque: drawn at full
// alpha and untinted it is copied without blending.
//
// A picture decoded from PNG keeps its compressed bytes (a small fraction of the decoded size), so
// its decoded pixels need not stay in memory while nothing shows it: graphics that show a picture
// count as its users (AddUser/RemoveUser), and TrimUnused frees the pixels and texture of pictures
// that have had no user for a while. Whatever asks for the pixels again (a new user, a draw, a
// pixel read) decodes them again, to the same bytes. Whoever knows ahead that pictures are about
// to be shown (an asynchronous load or clone) has them decoded again on workers first
// (DecodeAhead), so that showing them decodes nothing on the main thread.
class SpritePixels {
 public:
  // Takes ownership of an ARGB8888 surface (null, or another format, makes an empty picture).
  // `opaque`: whether every pixel has alpha 255; unknown (the default) looks at the pixels.
  explicit SpritePixels(SDL_Surface* surface, std::optional<bool> opaque = std::nullopt);
  // Pixels decoded from `png` (which decoded to `surface`); kept so they can be decoded again.
  SpritePixels(SDL_Surface* surface, std::optional<bool> opaque, std::vector<uint8_t> png, std::string name);
  ~SpritePixels();
  SpritePixels(const SpritePixels&) = delete;
  SpritePixels& operator=(const SpritePixels&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The decoded pixels, decoded again first when they were trimmed (null only for an empty picture,
  // or when decoding again fails, which logs an error). Main thread, or the thread that made them.
  SDL_Surface* Surface() const;
  bool Opaque() const { return opaque_; }
  // Whether the decoded pixels are in memory now.
  bool Resident() const;
  // Whether the pixels can be trimmed and decoded again (they came from PNG bytes).
  bool Trimmable() const { return !png_.empty(); }

  // A graphic starts or stops showing these pixels. A new user brings trimmed pixels back at once.
  // Main thread.
  void AddUser() const;
  void RemoveUser() const;
  int Users() const { return users_; }

  // Frees the decoded pixels (and textures) of trimmable pictures that have had no user since a pass
  // at least `keepSeconds` before `now` (seconds on any steady clock; the first pass that finds a
  // picture unused only marks it). Returns how many were freed. Main thread.
  static int TrimUnused(double now, double keepSeconds);
  // Bytes of decoded pixels in memory now, over every picture decoded from PNG (diagnostics, tests).
  static uint64_t ResidentBytes();

  // Decodes again, on workers and side by side, those of `pictures` whose pixels left memory; the
  // task completes on the main thread once they are back (in the main-thread phase of a later
  // frame: the frame after the one that asked, in a headless run), or at once when nothing had
  // left. The pixels come back as a new user would bring them; a picture nothing shows afterwards
  // leaves again by the usual rule. A picture already being decoded ahead is not decoded twice: the
  // second request waits for the first. Main thread.
  static Task<void> DecodeAhead(std::vector<std::shared_ptr<const SpritePixels>> pictures);
  // Whether these pixels are being decoded ahead now. Main thread.
  bool DecodingAhead() const { return decodingAhead_; }

  // PNG decoding done on the main thread since start (first decodes and decodes again alike): how
  // many pictures and how long it took. Diagnostics and benchmarks; any thread may read them.
  struct MainThreadDecoding {
    uint64_t pictures = 0;
    int64_t nanos = 0;
  };
  static MainThreadDecoding MainThreadDecoded();
  // The texture of these pixels on `device`, made on first use, set to blend (the default) or to
  // copy without blending for the next draw. Main thread only.
  SDL_Texture* TextureFor(RenderDevice& device, bool blended = true) const;
  // Process-unique id of this picture (stable for its lifetime, never reused).
  uint64_t Id() const { return id_; }

 private:
  friend class RenderDevice;
  // Frees the decoded pixels and texture; the caller holds mutex_ (or is the destructor).
  void Trim() const;
  // A new surface decoded from the kept bytes, of the picture's size, or null (one error line).
  // Any thread: the bytes never change.
  SDL_Surface* DecodeCopy() const;
  // Takes a surface decoded ahead (null: the decode failed), unless the pixels came back meanwhile.
  // Main thread.
  void Adopt(SDL_Surface* decoded) const;
  static Task<void> DecodeOneAhead(std::shared_ptr<const SpritePixels> pixels);
  mutable SDL_Surface* surface_ = nullptr;
  uint64_t id_;
  int width_ = 0, height_ = 0;
  bool opaque_ = false;
  std::vector<uint8_t> png_;  // empty: the pixels cannot be decoded again
  std::string name_;
  mutable std::mutex mutex_;  // guards surface_ against a trim racing a read
  mutable int users_ = 0;
  mutable double unusedSince_ = -1;  // the pass that first found it unused; -1: not seen unused
  mutable SDL_Texture* texture_ = nullptr;
  mutable uint64_t textureDevice_ = 0;  // the device generation the texture belongs to
  mutable int textureBlend_ = -1;       // the SDL blend mode last set on the texture
  mutable bool decodingAhead_ = false;  // a worker is decoding these pixels ahead (main thread)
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
