#include "engine/render/WindowDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// SDL opens libudev itself and closes it again when video shuts down. udev keeps caches in its own
// globals, which an unloaded library leaves unreachable, so leak checkers report them at exit;
// keeping the library loaded for the process keeps them reachable.
void PinUdev() {
  static void* handle = dlopen("libudev.so.1", RTLD_NOW | RTLD_NODELETE);
  (void)handle;
}

}  // namespace

PixelSize FirstWindowSize(PixelSize usable, PixelSize fallback, int frameAllowance) {
  if (usable.w <= 0 || usable.h <= 0) return fallback;
  // The title bar's allowance where it leaves room; on a display lower than that, the whole height.
  int h = usable.h > frameAllowance ? usable.h - frameAllowance : usable.h;
  int w = static_cast<int>(static_cast<int64_t>(h) * 1080 / 2340);
  if (w > usable.w) {
    w = usable.w;
    h = static_cast<int>(static_cast<int64_t>(w) * 2340 / 1080);
  }
  return {std::max(w, 1), std::max(h, 1)};
}

WindowDevice::WindowDevice(const WindowOptions& options) {
  PinUdev();
  // One pointer model: touches stay touches and the mouse stays the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Drawn by the software renderer, the window's pixels go straight to the window system. SDL's
  // default shows them through an OpenGL texture, one more copy of the whole frame, which where GL
  // itself runs in software (a virtual display) took longer than drawing the frame: 11.6 ms a spin
  // frame at 1080 x 2340 instead of 1.3. (No effect on an accelerated renderer.)
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("cannot start video: ") + SDL_GetError();
    return;
  }
  videoInit_ = true;
  PixelSize size{options.width, options.height};
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = FirstWindowSize({usable.w, usable.h}, size);
  const int w = size.w, h = size.h;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    return;
  }
  // The minimum, where the display is smaller than it, is the first size (SDL would otherwise enlarge
  // the window past the display at once).
  SDL_SetWindowMinimumSize(window_, std::min(180, w), std::min(390, h));
  uint32_t flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window_, -1, flags);
  if (!r) {
    Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    error_ = std::string("cannot make a renderer: ") + SDL_GetError();
    return;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) {
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Log::Info(std::string("window renderer: ") + info.name + (vsync_ ? " (vsync)" : ""));
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  Attach(r);
}

WindowDevice::~WindowDevice() {
  Shutdown();
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t WindowDevice::WindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

bool WindowDevice::IsFullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowDevice::SetFullscreen(bool on) {
  if (!window_ || on == IsFullscreen()) return;
  if (on) {
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    }
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("cannot switch full screen: ") + SDL_GetError());
    return;
  }
  if (!on && windowedW_ > 0 && windowedH_ > 0) {
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  }
}

SDL_Surface* WindowDevice::SoftwareTarget() const {
  // The software renderer draws into the window's surface (made again after a resize).
  return software_ && window_ ? SDL_GetWindowSurface(window_) : nullptr;
}

PixelSize WindowDevice::WindowSize() const {
  PixelSize s;
  if (window_) SDL_GetWindowSize(window_, &s.w, &s.h);
  return s;
}

void WindowDevice::PresentNow() {
  if (Renderer()) SDL_RenderPresent(Renderer());
}

}  // namespace Engine
