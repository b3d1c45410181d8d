#pragma once
// The window back end: a resizable, high-DPI aware SDL2 window with an accelerated renderer (vsync
// when asked), falling back to SDL's software renderer when no accelerated one opens.
#include <string>

#include "engine/render/RenderDevice.h"

struct SDL_Window;

namespace Engine {

struct WindowOptions {
  std::string title = "Veltrane";
  // The window's first size in screen points where the display does not report its usable area
  // (portrait, a fraction of the design resolution). Where it does, the window opens as large as
  // that area allows at the design's aspect (FirstWindowSize).
  int width = 450;
  int height = 975;
  bool vsync = true;
};

// The first window size: the largest of the design's aspect (1080 x 2340) inside the usable area,
// less `frameAllowance` points of height for the window's title bar where the area is higher than
// that; never larger than the area, however small; `fallback` when the area is unknown (zero or
// negative).
PixelSize FirstWindowSize(PixelSize usable, PixelSize fallback, int frameAllowance = 48);

class WindowDevice : public RenderDevice {
 public:
  // Opens the window (initialises SDL video). Check Ok(); Error() says why it failed.
  explicit WindowDevice(const WindowOptions& options = {});
  ~WindowDevice() override;

  bool Ok() const { return Renderer() != nullptr; }
  const std::string& Error() const { return error_; }
  bool IsHeadless() const override { return false; }
  SDL_Window* Window() const { return window_; }
  uint32_t WindowId() const;
  bool VsyncOn() const { return vsync_; }
  // The window's surface when the renderer is SDL's software renderer.
  SDL_Surface* SoftwareTarget() const override;

  bool IsFullscreen() const;
  // Full screen over the window's display, and back to the window's earlier place and size. The
  // window is first moved over the whole display, so it covers it also where no window manager acts
  // on the full-screen request (a bare X server), and leaving restores the size explicitly.
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
  // Window size in screen points (mouse and touch coordinates use these).
  PixelSize WindowSize() const;

 protected:
  void PresentNow() override;

 private:
  SDL_Window* window_ = nullptr;
  std::string error_;
  bool videoInit_ = false;
  bool vsync_ = false;
  int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;  // before full screen
  bool software_ = false;
};

}  // namespace Engine
