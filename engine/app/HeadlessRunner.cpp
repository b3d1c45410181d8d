/*
 * Drives an App by fixed steps with an offscreen device and a UI on top, and draws only when a
 * picture is wanted. The UI refers to both the app and the device, so it is built last and torn
 * down first.
 */
#include "engine/app/HeadlessRunner.h"

#include "engine/app/StopSignals.h"
#include "engine/core/Log.h"
#include "engine/render/PixelMemory.h"

namespace Engine {

HeadlessRunner::HeadlessRunner(AppOptions options, int width, int height) {
  PixelMemory::Install();
  options.headless = true;
  app_ = std::make_unique<App>(std::move(options));
  device_ = std::make_unique<HeadlessDevice>(width, height);
  ui_ = std::make_unique<UiSystem>(*app_, *device_);
}

HeadlessRunner::~HeadlessRunner() {
  ui_.reset();
  device_.reset();
  app_.reset();
}

int HeadlessRunner::Run() {
  // A frame count of 0 is a real request for no frames; only a negative one means unset and gives
  // 120.
  const AppOptions& o = app_->Options();
  int frames = o.frames >= 0 ? o.frames : 120;
  for (int i = 0; i < frames && !app_->QuitRequested(); ++i) {
    if (int signal = StopSignals::Received()) return StopSignals::ExitCode(signal);
    app_->StepFrame();
  }
  if (int signal = StopSignals::Received()) return StopSignals::ExitCode(signal);
  if (o.screenshot.empty()) return 0;
  // Draws here unless the loop has already drawn its last frame, so the file shows the final
  // state.
  if (ui_->FramesDrawn() == 0 || !ui_->DrawEachFrame()) ui_->Draw();
  if (!device_->SaveScreenshot(o.screenshot)) return 1;
  Log::Info("screenshot saved to " + o.screenshot);
  return 0;
}

SDL_Surface* HeadlessRunner::Capture() {
  if (!Ok()) return nullptr;
  if (!ui_->DrawEachFrame() || ui_->FramesDrawn() == 0) ui_->Draw();
  return device_->ReadPixels();
}

bool HeadlessRunner::Screenshot(const std::filesystem::path& path) {
  if (!Ok()) return false;
  ui_->Draw();
  return device_->SaveScreenshot(path);
}

}  // namespace Engine
