#pragma once
// The window back end: a resizable, high-DPI aware SDL2 window with an accelerated renderer (vsync
// when asked), falling back to SDL's software renderer when no accelerated one opens.
#include <string>

#include "engine/render/RenderDevice.h"

struct SDL_Window;

namespace Engine {

struct WindowOptions {
  std::string title = "Veltrane";
  // The window's first size in screen points (portrait, a fraction of the design resolution); a
  // screen with less usable height gets a proportionally smaller window.
  int width = 450;
  int height = 975;
  bool vsync = true;
};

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

  bool IsFullscreen() const;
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
};

}  // namespace Engine
