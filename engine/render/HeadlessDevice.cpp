#include "engine/render/HeadlessDevice.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace Engine {

HeadlessDevice::HeadlessDevice(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    Log::Error(std::string("headless renderer: cannot make the surface: ") + SDL_GetError());
    return;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
  if (!r) {
    Log::Error(std::string("headless renderer: ") + SDL_GetError());
    return;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  Attach(r);
}

HeadlessDevice::~HeadlessDevice() {
  Shutdown();
  if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessDevice::PresentNow() {
  if (Renderer()) SDL_RenderPresent(Renderer());
}

}  // namespace Engine
