#pragma once
// The headless back end: SDL's software renderer drawing into a surface in memory. Needs no display;
// what it drew stays readable after Present (for screenshots and pixel checks).
#include "engine/render/RenderDevice.h"

namespace Engine {

class HeadlessDevice : public RenderDevice {
 public:
  // An output of width x height pixels (the design resolution by default). Check Ok() afterwards.
  explicit HeadlessDevice(int width = 1080, int height = 2340);
  ~HeadlessDevice() override;

  bool Ok() const { return Renderer() != nullptr; }
  bool IsHeadless() const override { return true; }
  SDL_Surface* Surface() const { return surface_; }
  SDL_Surface* SoftwareTarget() const override { return surface_; }

 protected:
  void PresentNow() override;

 private:
  void* pixels_ = nullptr;  // the surface's pixels, ours to free
  SDL_Surface* surface_ = nullptr;
};

}  // namespace Engine
