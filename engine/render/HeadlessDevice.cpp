#include "engine/render/HeadlessDevice.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace Engine {

HeadlessDevice::HeadlessDevice(int width, int height) {
  // Pixels from calloc, which hands big blocks over as untouched zero pages: a run that never
  // draws (a bot, a test that reads no pixel) never pays for them. (SDL's own surface would clear
  // every byte at once.)
  if (width > 0 && height > 0 && width <= 16384 && height <= 16384) {
    pixels_ = SDL_calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 4);
  }
  if (pixels_) {
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_, width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  }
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
  SDL_free(pixels_);
}

void HeadlessDevice::PresentNow() {
  if (Renderer()) SDL_RenderPresent(Renderer());
}

}  // namespace Engine
