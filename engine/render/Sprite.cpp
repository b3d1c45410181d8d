#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/RenderDevice.h"
#include "engine/task/Scheduler.h"

namespace Engine {
namespace {

std::atomic<uint64_t> nextPixelsId{1};

std::string Label(std::string_view name) { return name.empty() ? std::string("(unnamed)") : std::string(name); }

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t kMaxSide = 16384;

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Whether every pixel of an ARGB8888 surface has alpha 255.
bool AllOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    uint32_t all = 0xff000000u;
    for (int x = 0; x < s->w; ++x) all &= row[x];
    if ((all & 0xff000000u) != 0xff000000u) return false;
  }
  return true;
}

// A new ARGB8888 surface of width x height from RGBA rows (Bytes 4) or RGB rows (Bytes 3, opaque),
// `stride` bytes a row.
template <int Bytes>
SDL_Surface* ArgbFrom(int width, int height, const uint8_t* pixels, size_t stride) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = pixels + static_cast<size_t>(y) * stride;
    uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < width; ++x, in += Bytes) {
      const uint32_t alpha = Bytes == 4 ? in[3] : 0xff;
      out[x] = alpha << 24 | uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | uint32_t{in[2]};
    }
  }
  return s;
}

// The decoder's surface in the target's format, converted once: the decoder's usual RGB and RGBA
// layouts by a plain loop (SDL's general converter takes several times as long on a full-screen
// picture), anything else (palettes, a transparent colour key) by SDL.
SDL_Surface* ToArgb(SDL_Surface* s) {
  const uint8_t* px = static_cast<const uint8_t*>(s->pixels);
  if (SDL_HasColorKey(s) || SDL_MUSTLOCK(s)) return SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  switch (s->format->format) {
    case SDL_PIXELFORMAT_RGB24:
      return ArgbFrom<3>(s->w, s->h, px, static_cast<size_t>(s->pitch));
    case SDL_PIXELFORMAT_RGBA32:
      return ArgbFrom<4>(s->w, s->h, px, static_cast<size_t>(s->pitch));
    default:
      return SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  }
}

std::atomic<uint64_t> mainThreadPictures{0};
std::atomic<int64_t> mainThreadNanos{0};

SDL_Surface* DecodePngBytes(std::span<const uint8_t> bytes, std::string_view name, std::optional<bool>& opaque);

// Decodes PNG bytes into a new ARGB8888 surface: the content's own layouts straight into the
// target's format, anything else the general way. Null, with one error line, when it cannot.
// `opaque` is set when the format alone says every pixel is opaque (or not). Time spent on the
// main thread is counted.
SDL_Surface* DecodePng(std::span<const uint8_t> bytes, std::string_view name, std::optional<bool>& opaque) {
  if (!MainThread::IsCurrent()) return DecodePngBytes(bytes, name, opaque);
  const auto start = std::chrono::steady_clock::now();
  SDL_Surface* s = DecodePngBytes(bytes, name, opaque);
  mainThreadNanos +=
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  ++mainThreadPictures;
  return s;
}

SDL_Surface* DecodePngBytes(std::span<const uint8_t> bytes, std::string_view name, std::optional<bool>& opaque) {
  if (PngDecoder::Result fast = PngDecoder::DecodeArgb(bytes); fast.surface) {
    opaque = fast.opaque;
    return fast.surface;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  if (!loaded) {
    Log::Error("sprite " + Label(name) + ": cannot decode image: " + IMG_GetError());
    return nullptr;
  }
  // A picture without an alpha channel is opaque by its format.
  const bool noAlpha = loaded->format->Amask == 0 && !SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) &&
                       SDL_HasColorKey(loaded) == SDL_FALSE;
  SDL_Surface* argb = ToArgb(loaded);
  SDL_FreeSurface(loaded);
  if (!argb) {
    Log::Error("sprite " + Label(name) + ": cannot convert image: " + SDL_GetError());
    return nullptr;
  }
  opaque = noAlpha ? std::optional<bool>(true) : std::nullopt;
  return argb;
}

// Every picture that can be trimmed.
struct Trimmables {
  std::mutex mutex;
  std::unordered_set<const SpritePixels*> all;
};

Trimmables& Registry() {
  static Trimmables* r = new Trimmables();  // outlives every static that may still hold a sprite at exit
  return *r;
}

}  // namespace

SpritePixels::SpritePixels(SDL_Surface* surface, std::optional<bool> opaque)
    : surface_(surface), id_(nextPixelsId.fetch_add(1)) {
  if (surface_ && surface_->format->format != SDL_PIXELFORMAT_ARGB8888) {
    Log::Error("sprite pixels must be ARGB8888, not " + std::string(SDL_GetPixelFormatName(surface_->format->format)));
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
  if (!surface_) return;
  width_ = surface_->w;
  height_ = surface_->h;
  opaque_ = opaque ? *opaque : AllOpaque(surface_);
}

SpritePixels::SpritePixels(SDL_Surface* surface, std::optional<bool> opaque, std::vector<uint8_t> png, std::string name)
    : SpritePixels(surface, opaque) {
  if (!surface_) return;
  png_ = std::move(png);
  name_ = std::move(name);
  std::lock_guard lock(Registry().mutex);
  Registry().all.insert(this);
}

SpritePixels::~SpritePixels() {
  if (!png_.empty()) {
    std::lock_guard lock(Registry().mutex);
    Registry().all.erase(this);
  }
  Trim();
}

SDL_Surface* SpritePixels::DecodeCopy() const {
  std::optional<bool> opaque;
  SDL_Surface* s = DecodePng(png_, name_, opaque);
  if (s && (s->w != width_ || s->h != height_)) {
    Log::Error("sprite " + Label(name_) + ": decoded again to another size");
    SDL_FreeSurface(s);
    s = nullptr;
  }
  return s;
}

SDL_Surface* SpritePixels::Surface() const {
  std::lock_guard lock(mutex_);
  if (!surface_ && !png_.empty()) surface_ = DecodeCopy();
  return surface_;
}

void SpritePixels::Adopt(SDL_Surface* decoded) const {
  std::lock_guard lock(mutex_);
  if (surface_ || !decoded) {
    if (decoded) SDL_FreeSurface(decoded);
    return;
  }
  surface_ = decoded;
  unusedSince_ = -1;  // back as a new user brings it: the keep time starts at the next pass
}

Task<void> SpritePixels::DecodeOneAhead(std::shared_ptr<const SpritePixels> pixels) {
  // However the task ends (also dropped unfinished when its app goes), the pixels are no longer
  // being decoded ahead, and a surface nobody adopted is freed.
  struct Ahead {
    const SpritePixels& pixels;
    explicit Ahead(const SpritePixels& p) : pixels(p) { pixels.decodingAhead_ = true; }
    ~Ahead() { pixels.decodingAhead_ = false; }
  } ahead(*pixels);
  std::shared_ptr<SDL_Surface*> decoded(new SDL_Surface*(nullptr), [](SDL_Surface** s) {
    if (*s) SDL_FreeSurface(*s);
    delete s;
  });
  Task<void> decoding =
      RunOnWorker([pixels, decoded] { Guard("picture decode", [&] { *decoded = pixels->DecodeCopy(); }); });
  co_await decoding;  // a failed decode was logged and left nothing: the next user decodes again
  pixels->Adopt(std::exchange(*decoded, nullptr));
}

Task<void> SpritePixels::DecodeAhead(std::vector<std::shared_ptr<const SpritePixels>> pictures) {
  std::vector<Task<void>> decodes;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::shared_ptr<const SpritePixels>& p = pictures[i];
    if (!p || !p->Trimmable() || p->Resident()) continue;
    bool repeated = false;
    for (size_t j = 0; j < i && !repeated; ++j) repeated = pictures[j] == p;
    if (repeated) continue;
    if (p->decodingAhead_) {
      // Another request is decoding it: wait until that one has handed it over.
      decodes.push_back(WaitUntil([p] { return !p->decodingAhead_; }));
    } else {
      decodes.push_back(DecodeOneAhead(p));
    }
  }
  if (decodes.empty()) return CompletedTask();
  return WhenAll(std::move(decodes));
}

SpritePixels::MainThreadDecoding SpritePixels::MainThreadDecoded() {
  return {mainThreadPictures.load(), mainThreadNanos.load()};
}

bool SpritePixels::Resident() const {
  std::lock_guard lock(mutex_);
  return surface_ != nullptr;
}

void SpritePixels::AddUser() const {
  ++users_;  // a pass looks at a picture only while it has no user
  if (!png_.empty()) (void)Surface();
}

void SpritePixels::RemoveUser() const {
  if (users_ > 0 && --users_ == 0) unusedSince_ = -1;
}

void SpritePixels::Trim() const {
  if (texture_) {
    RenderDevice::ReleaseTexture(textureDevice_, this, texture_);
    texture_ = nullptr;
    textureBlend_ = -1;
  }
  if (surface_) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
}

int SpritePixels::TrimUnused(double now, double keepSeconds) {
  int freed = 0;
  std::lock_guard lock(Registry().mutex);
  for (const SpritePixels* p : Registry().all) {
    if (p->users_ > 0) continue;
    std::lock_guard pixelsLock(p->mutex_);
    if (!p->surface_) continue;
    if (p->unusedSince_ < 0) {
      p->unusedSince_ = now;
    } else if (now - p->unusedSince_ >= keepSeconds) {
      p->Trim();
      p->unusedSince_ = -1;
      ++freed;
    }
  }
  return freed;
}

uint64_t SpritePixels::ResidentBytes() {
  uint64_t bytes = 0;
  std::lock_guard lock(Registry().mutex);
  for (const SpritePixels* p : Registry().all) {
    std::lock_guard pixelsLock(p->mutex_);
    if (p->surface_) bytes += static_cast<uint64_t>(p->surface_->pitch) * static_cast<uint64_t>(p->surface_->h);
  }
  return bytes;
}

SDL_Texture* SpritePixels::TextureFor(RenderDevice& device, bool blended) const {
  if (!texture_ || textureDevice_ != device.Generation()) {
    if (texture_) {
      // Made by a device that has gone: that device already destroyed it.
      RenderDevice::ReleaseTexture(textureDevice_, this, texture_);
      texture_ = nullptr;
    }
    SDL_Surface* surface = Surface();
    if (!surface || !device.Renderer()) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(device.Renderer(), surface);
    if (!t) {
      Log::Error(std::string("texture upload failed: ") + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // pictures are drawn at many sizes
    texture_ = t;
    textureDevice_ = device.Generation();
    textureBlend_ = -1;
    device.TrackUpload(this);
  }
  // Set only on a change: a software renderer recomputes its copy routine after every setting.
  const int mode = blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (textureBlend_ != mode) {
    SDL_SetTextureBlendMode(texture_, static_cast<SDL_BlendMode>(mode));
    textureBlend_ = mode;
  }
  return texture_;
}

std::shared_ptr<Sprite> Sprite::FromPng(std::span<const uint8_t> bytes, std::string_view name) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    Log::Error("sprite " + Label(name) + ": no image bytes");
    return nullptr;
  }
  // Only PNG, and only of a size the picture may have: the header's size is checked before the
  // decoder allocates anything for it.
  if (bytes.size() < 24 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
    Log::Error("sprite " + Label(name) + ": not a PNG image");
    return nullptr;
  }
  uint32_t w = BigEndian32(bytes.data() + 16), h = BigEndian32(bytes.data() + 20);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
    Log::Error("sprite " + Label(name) + ": image size " + std::to_string(w) + " x " + std::to_string(h) +
               " is out of range");
    return nullptr;
  }
  std::optional<bool> opaque;
  SDL_Surface* argb = DecodePng(bytes, name, opaque);
  if (!argb) return nullptr;
  const int width = argb->w, height = argb->h;
  auto pixels =
      std::make_shared<SpritePixels>(argb, opaque, std::vector<uint8_t>(bytes.begin(), bytes.end()), std::string(name));
  return std::make_shared<Sprite>(pixels, PixelRect{0, 0, width, height}, std::string(name));
}

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, std::span<const uint8_t> rgba,
                                           std::string_view name) {
  if (width <= 0 || height <= 0 || width > static_cast<int>(kMaxSide) || height > static_cast<int>(kMaxSide)) {
    Log::Error("sprite " + Label(name) + ": bad size");
    return nullptr;
  }
  size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (rgba.size() < need) {
    Log::Error("sprite " + Label(name) + ": pixel buffer too short");
    return nullptr;
  }
  SDL_Surface* s = ArgbFrom<4>(width, height, rgba.data(), static_cast<size_t>(width) * 4);
  if (!s) {
    Log::Error("sprite " + Label(name) + ": " + SDL_GetError());
    return nullptr;
  }
  auto pixels = std::make_shared<SpritePixels>(s);
  return std::make_shared<Sprite>(pixels, PixelRect{0, 0, width, height}, std::string(name));
}

std::shared_ptr<Sprite> Sprite::Solid(int width, int height, Color color, std::string_view name) {
  if (width <= 0 || height <= 0) return nullptr;
  auto c8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  std::vector<uint8_t> buf(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < buf.size(); i += 4) {
    buf[i] = c8(color.r);
    buf[i + 1] = c8(color.g);
    buf[i + 2] = c8(color.b);
    buf[i + 3] = c8(color.a);
  }
  return FromPixels(width, height, buf, name);
}

std::shared_ptr<Sprite> Sprite::Sub(const std::shared_ptr<Sprite>& base, PixelRect r, std::string_view name) {
  if (!base) return nullptr;
  PixelRect b = base->rect_;
  int x0 = std::clamp(b.x + r.x, b.x, b.x + b.w), y0 = std::clamp(b.y + r.y, b.y, b.y + b.h);
  int x1 = std::clamp(b.x + r.x + r.w, b.x, b.x + b.w), y1 = std::clamp(b.y + r.y + r.h, b.y, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return nullptr;
  return std::make_shared<Sprite>(base->pixels_, PixelRect{x0, y0, x1 - x0, y1 - y0},
                                  name.empty() ? base->name_ : std::string(name));
}

Sprite::Sprite(std::shared_ptr<SpritePixels> pixels, PixelRect rect, std::string name)
    : pixels_(std::move(pixels)), rect_(rect), name_(std::move(name)) {}

Color Sprite::PixelAt(int x, int y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= rect_.w || y >= rect_.h) return Color::Clear();
  SDL_Surface* s = pixels_->Surface();
  if (!s) return Color::Clear();
  const uint32_t p = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<size_t>(rect_.y + y) * s->pitch +
                                                        static_cast<size_t>(rect_.x + x) * 4);
  return Color::RGBA8(p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff, p >> 24);
}

}  // namespace Engine
