#pragma once
// The window runner: the app in a resizable SDL2 window, letterboxed to the portrait design space,
// with a real-time frame loop (paced by vsync, or by a frame cap at --fps when vsync is off).
//
// Keys: Esc (and Android's back) goes back: the cancel button of the topmost layer is pressed
// (UiSystem::Back); it never quits, closing the window does. F11 toggles full screen both ways. F12
// saves a screenshot to Paths::UserDir()/screenshots and tells the screenshot handler where. Mouse and touch both drive
// pointers; SDL's synthesis of one from the other is turned off, so nothing is delivered twice.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/render/WindowDevice.h"
#include "engine/ui/UiSystem.h"

union SDL_Event;

namespace Engine {

class WindowRunner {
 public:
  explicit WindowRunner(AppOptions options = {}, WindowOptions window = {});
  ~WindowRunner();
  WindowRunner(const WindowRunner&) = delete;
  WindowRunner& operator=(const WindowRunner&) = delete;

  // False when no window could open; Error() says why.
  bool Ok() const { return device_ && device_->Ok() && ui_; }
  const std::string& Error() const;
  App& GetApp() { return *app_; }
  UiSystem& Ui() { return *ui_; }
  WindowDevice& Device() { return *device_; }

  // Runs frames until the app quits (or the options' frame count is reached), saving the last frame as
  // the options' screenshot when one is named. Returns the exit code: 0, or 1 when no window opened or
  // the screenshot could not be written.
  int Run();
  // Saves the next frame to Paths::UserDir()/screenshots with a time-stamped name; returns the path.
  std::string ScreenshotToUserDir();

  // What Esc does: presses the top layer's cancel button, if it has one.
  void GoBack();
  // Told, in the frame after an F12 screenshot was taken, where it went and whether it was written
  // (the game says so on screen; the shot itself shows nothing of it).
  static void SetScreenshotHandler(std::function<void(const std::string& path, bool saved)> handler);

 private:
  void Pump();
  void Handle(const SDL_Event& e);
  int FingerPointer(int64_t fingerId, bool create);

  std::unique_ptr<App> app_;
  std::unique_ptr<WindowDevice> device_;
  std::unique_ptr<UiSystem> ui_;
  int pumpHook_ = 0;
  std::map<int64_t, int> fingers_;
  std::string announceShot_;  // an F12 screenshot whose outcome the handler is still to hear  // SDL finger id ->
                              // pointer id (0, 1, ...)
};

}  // namespace Engine
