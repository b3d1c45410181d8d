#pragma once
// A place to draw: an SDL renderer with its output (a window, or an offscreen surface).
//
// Back ends: WindowDevice (an SDL2 window) and HeadlessDevice (a software renderer drawing into a
// surface in memory). Textures made for a device (sprites, rendered text) belong to it and are freed
// when it goes away. Main thread only, except where noted.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

class SpritePixels;

struct PixelSize {
  int w = 0, h = 0;
  constexpr bool operator==(const PixelSize&) const = default;
};

class RenderDevice {
 public:
  virtual ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  SDL_Renderer* Renderer() const { return renderer_; }
  // Process-unique id of this device; textures remember which device made them.
  uint64_t Generation() const { return generation_; }
  // The output size in pixels (the window's drawable size, or the surface size).
  PixelSize OutputSize() const;
  virtual bool IsHeadless() const = 0;
  // The surface SDL's software renderer draws into, whose pixels may be read and written once the
  // renderer's queue is flushed; null for any other renderer.
  virtual SDL_Surface* SoftwareTarget() const { return nullptr; }

  // Shows what was drawn. A pending screenshot is taken first, from the finished frame.
  void Present();
  // Saves the next presented frame as PNG (the window's back buffer is only readable before it is
  // shown). Headless devices can also save at once with SaveScreenshot.
  void RequestScreenshot(std::filesystem::path path);
  bool ScreenshotPending() const { return !pendingShot_.empty(); }
  // Whether the last requested screenshot was written (false until one was).
  bool LastScreenshotSaved() const { return lastShotSaved_; }
  // Reads the current frame into a new RGBA32 surface (the caller frees it); null on failure.
  SDL_Surface* ReadPixels() const;
  // Writes the current frame as a PNG file (atomically: a temporary file, then a rename).
  bool SaveScreenshot(const std::filesystem::path& path) const;

  // Frees textures whose pictures were released since the last call (any thread may release).
  void CollectGarbage();

  // ---- texture ownership (sprites, rendered text) ----
  // Remembers a picture that has a texture here, so the device can forget it when it goes away.
  void TrackUpload(const SpritePixels* pixels);
  // Hands back a texture made by the device of `generation` when its owner goes away, on whatever
  // thread that happens; the device frees it at its next CollectGarbage. Does nothing when that
  // device is gone (its renderer took its textures with it). `pixels` may be null.
  static void ReleaseTexture(uint64_t generation, const SpritePixels* pixels, SDL_Texture* texture);
  // True while the device of `generation` exists.
  static bool IsAlive(uint64_t generation);

 protected:
  RenderDevice();
  // Takes ownership of the renderer.
  void Attach(SDL_Renderer* renderer);
  // Frees every texture this device made and the renderer itself (subclasses call it first thing in
  // their destructor, while their window or surface still exists).
  void Shutdown();
  virtual void PresentNow() = 0;

 private:
  SDL_Renderer* renderer_ = nullptr;
  uint64_t generation_;
  std::filesystem::path pendingShot_;
  bool lastShotSaved_ = false;
  std::mutex mutex_;  // guards the two sets below
  std::unordered_set<const SpritePixels*> uploaded_;
  std::vector<SDL_Texture*> graveyard_;
};

// Saves a surface as a PNG file atomically. False (with an error line) on failure.
bool SaveSurfacePng(SDL_Surface* surface, const std::filesystem::path& path);

}  // namespace Engine
