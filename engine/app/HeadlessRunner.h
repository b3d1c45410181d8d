#pragma once
// The headless runner: the app with a manual clock (a fixed step per frame, 1/60 s unless --fps
// says otherwise), SDL's software renderer drawing into memory, and the UI. No display, sound card
// or network is needed. Tests and `veltrane --headless` use it. A frame is drawn only when
// something reads it: a capture draws the current state.
#include <filesystem>
#include <memory>

#include "engine/app/App.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(AppOptions options = {}, int width = 1080, int height = 2340);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // False when the offscreen renderer could not be made (the error is logged).
  bool Ok() const { return device_->Ok(); }
  App& GetApp() { return *app_; }
  UiSystem& Ui() { return *ui_; }
  HeadlessDevice& Device() { return *device_; }

  // Steps the frames the options ask for (120 when unset, stopping early if the app quits), then
  // draws the last and saves it as the options' screenshot when one is named. Frames nobody reads
  // are not drawn (see UiSystem::DrawEachFrame). Returns the process exit code: 0, or 1 when the
  // screenshot could not be written. A stop signal (StopSignals) ends it before its next frame,
  // with the signal's exit code and no screenshot.
  int Run();
  // The current state as a new RGBA32 surface (the caller frees it; null on failure): drawn now,
  // or, while every frame is drawn, the frame the loop drew last.
  SDL_Surface* Capture();
  // Draws a frame of the current scene now (outside the frame loop) and writes it as PNG.
  bool Screenshot(const std::filesystem::path& path);

 private:
  std::unique_ptr<App> app_;
  std::unique_ptr<HeadlessDevice> device_;
  std::unique_ptr<UiSystem> ui_;
};

}  // namespace Engine
