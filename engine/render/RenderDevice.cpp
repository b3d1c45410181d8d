/*
 * Wraps an SDL renderer and tracks the textures made with it, so a texture can be given up on any
 * thread and still be destroyed by its own device. Each device registers under a unique generation
 * number, through which ReleaseTexture finds it and queues the texture in its graveyard.
 * CollectGarbage empties that queue, while Shutdown unregisters the device and lets the renderer
 * take whatever is left. Where both locks are held, devicesMutex comes before the device's mutex_.
 */
#include "engine/render/RenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Sprite.h"

namespace Engine {
namespace {

// Starts at 1 because Shutdown writes 0 into a picture whose texture is gone, so no device may
// have that number.
std::atomic<uint64_t> nextGeneration{1};

// Live devices by generation, so a picture released on any thread can find its texture's owner.
std::mutex devicesMutex;
std::unordered_map<uint64_t, RenderDevice*>& Devices() {
  static std::unordered_map<uint64_t, RenderDevice*> d;
  return d;
}

}  // namespace

RenderDevice::RenderDevice() : generation_(nextGeneration.fetch_add(1)) {
  std::lock_guard lock(devicesMutex);
  Devices()[generation_] = this;
}

RenderDevice::~RenderDevice() { Shutdown(); }

void RenderDevice::Attach(SDL_Renderer* renderer) { renderer_ = renderer; }

// Can run twice, from a subclass destructor and again from the base one; the second pass finds
// empty containers and a null renderer.
void RenderDevice::Shutdown() {
  {
    std::lock_guard lock(devicesMutex);
    // Must come before the teardown: ReleaseTexture holds devicesMutex for as long as it uses the
    // device it found, so after this erase no release can still reach this object.
    Devices().erase(generation_);
  }
  std::lock_guard lock(mutex_);
  // Destroying the renderer frees every texture it made; pictures only forget theirs.
  for (const SpritePixels* p : uploaded_) {
    // A picture that now carries another device's texture keeps it.
    if (p->textureDevice_ == generation_) {
      p->texture_ = nullptr;
      p->textureDevice_ = 0;
    }
  }
  uploaded_.clear();
  graveyard_.clear();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
}

PixelSize RenderDevice::OutputSize() const {
  PixelSize s;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &s.w, &s.h);
  return s;
}

void RenderDevice::TrackUpload(const SpritePixels* pixels) {
  std::lock_guard lock(mutex_);
  uploaded_.insert(pixels);
}

void RenderDevice::ReleaseTexture(uint64_t generation, const SpritePixels* pixels, SDL_Texture* texture) {
  std::lock_guard lock(devicesMutex);
  auto it = Devices().find(generation);
  if (it == Devices().end()) return;  // the device is gone and took its textures with it
  RenderDevice* d = it->second;
  std::lock_guard lock2(d->mutex_);
  if (pixels) d->uploaded_.erase(pixels);
  if (texture) d->graveyard_.push_back(texture);
}

bool RenderDevice::IsAlive(uint64_t generation) {
  std::lock_guard lock(devicesMutex);
  return Devices().count(generation) != 0;
}

void RenderDevice::CollectGarbage() {
  std::vector<SDL_Texture*> dead;
  {
    std::lock_guard lock(mutex_);
    // Swapping the list out keeps the lock short, so releasing threads don't wait while textures
    // are destroyed.
    dead.swap(graveyard_);
  }
  for (SDL_Texture* t : dead) SDL_DestroyTexture(t);
}

void RenderDevice::RequestScreenshot(std::filesystem::path path) { pendingShot_ = std::move(path); }

void RenderDevice::Present() {
  if (!pendingShot_.empty()) {
    std::filesystem::path p = std::move(pendingShot_);
    // A moved-from path has unspecified contents, so it is cleared explicitly; otherwise the
    // request could still look pending on the next Present.
    pendingShot_.clear();
    lastShotSaved_ = SaveScreenshot(p);
    if (lastShotSaved_) Log::Info("screenshot saved to " + p.string());
  }
  PresentNow();
}

SDL_Surface* RenderDevice::ReadPixels() const {
  if (!renderer_) return nullptr;
  PixelSize size = OutputSize();
  if (size.w <= 0 || size.h <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  // Read the whole output, whatever viewport or clip the last draw left behind.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_bool clipped = SDL_RenderIsClipEnabled(renderer_);
  SDL_Rect clip;
  SDL_RenderGetClipRect(renderer_, &clip);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
  SDL_RenderSetViewport(renderer_, &viewport);
  // Setting a rectangle also switches clipping on, so the old one goes back only if clipping was
  // enabled before.
  if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
  if (rc != 0) {
    Log::Error(std::string("reading the frame failed: ") + SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

bool RenderDevice::SaveScreenshot(const std::filesystem::path& path) const {
  SDL_Surface* s = ReadPixels();
  if (!s) return false;
  bool ok = SaveSurfacePng(s, path);
  SDL_FreeSurface(s);
  return ok;
}

bool SaveSurfacePng(SDL_Surface* surface, const std::filesystem::path& path) {
  if (!surface || path.empty()) return false;
  // Encoded into a temporary of its own (never a link planted beside the file), then renamed.
  const auto encode = [surface](int fd, std::string& failure) {
    // Closing the stream also closes its descriptor, so it gets a duplicate and the caller's fd
    // stays open.
    const int own = ::dup(fd);
    std::FILE* file = own >= 0 ? ::fdopen(own, "wb") : nullptr;
    if (!file) {
      failure = std::strerror(errno);
      if (own >= 0) ::close(own);
      return false;
    }
    SDL_RWops* out = SDL_RWFromFP(file, SDL_TRUE);
    if (!out) {
      failure = SDL_GetError();
      std::fclose(file);
      return false;
    }
    // The 0 leaves the stream open, so the close below can be checked separately: a full disk may
    // show up only when the buffer is flushed.
    const bool encoded = IMG_SavePNG_RW(surface, out, 0) == 0;
    if (!encoded) failure = IMG_GetError();
    const bool closed = SDL_RWclose(out) == 0;  // the buffered rest reaches the file
    if (encoded && !closed) failure = SDL_GetError();
    return encoded && closed;
  };
  std::string why;
  if (!WriteFileAtomicWith(path, encode, &why)) {
    Log::Error("cannot write screenshot " + path.string() + ": " + why);
    return false;
  }
  return true;
}

}  // namespace Engine
