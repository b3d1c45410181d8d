/*
 * Runs the app in a window against the steady clock and feeds SDL's events to the UI. Run calls
 * App::Frame once per turn; in that frame's Input phase the Pump hook empties SDL's queue, and
 * Handle turns each event into a queued pointer action or a window command. Touches go through
 * `fingers_`, which maps SDL's finger ids to small pointer ids. F12 spans two pumps: one requests
 * the shot, a later one reports how it went.
 */
#include "engine/app/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/PixelMemory.h"
#include "engine/render/Screen.h"

namespace Engine {
namespace {

// One handler shared by every runner in the process. As a function-local static it is built on
// first use, so it can be set before a runner exists.
std::function<void(const std::string&, bool)>& ScreenshotHandler() {
  static std::function<void(const std::string&, bool)> handler;
  return handler;
}

const std::string kNoWindow = "no window";

}  // namespace

void WindowRunner::SetScreenshotHandler(std::function<void(const std::string&, bool)> handler) {
  ScreenshotHandler() = std::move(handler);
}

void WindowRunner::GoBack() {
  if (ui_) ui_->Back();
}

WindowRunner::WindowRunner(AppOptions options, WindowOptions window) {
  PixelMemory::Install();
  app_ = std::make_unique<App>(std::move(options));
  device_ = std::make_unique<WindowDevice>(window);
  // Without a device there is no hook and no UI: `ui_` stays null, Ok() is false and Run returns 1
  // at once.
  if (!device_->Ok()) return;
  // The pump runs before the UI's input step, so events reach the pointers in the same frame.
  pumpHook_ = app_->AddHook(FramePhase::Input, [this] { Pump(); });
  ui_ = std::make_unique<UiSystem>(*app_, *device_);
}

WindowRunner::~WindowRunner() {
  // The hook's lambda holds `this`, so it goes before the app and device it uses. Hook ids start
  // at 1, so 0 means that none was added.
  ui_.reset();
  if (pumpHook_) app_->RemoveHook(pumpHook_);
  device_.reset();
  app_.reset();
}

const std::string& WindowRunner::Error() const { return device_ ? device_->Error() : kNoWindow; }

int WindowRunner::Run() {
  if (!Ok()) return 1;
  using Clock = std::chrono::steady_clock;
  const AppOptions& o = app_->Options();
  // At 60 fps this is 1000000000 / 60 = 16666666 ns. The max keeps an fps of 0 from dividing by
  // zero.
  const auto frameBudget = std::chrono::nanoseconds(1000000000LL / std::max(1, o.fps));
  auto last = Clock::now();
  int64_t frames = 0;
  bool shotRequested = false;
  while (!app_->QuitRequested()) {
    if (o.frames >= 0 && frames >= o.frames) break;
    // The request has to come before the frame it should catch. With --frames 10 it is made when
    // `frames` is 9, just ahead of the tenth and last frame.
    if (!o.screenshot.empty() && o.frames >= 0 && frames == o.frames - 1) {
      device_->RequestScreenshot(o.screenshot);
      shotRequested = true;
    }
    auto now = Clock::now();
    int64_t dt = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
    last = now;
    dt = std::clamp<int64_t>(dt, 0, 250000000);  // a stall does not fast-forward the game
    ui_->SetWindowPoints(device_->WindowSize());
    app_->Frame(dt);
    ++frames;
    if (!device_->VsyncOn()) {
      // The deadline counts from the start of the frame, so the frame's own work is part of the
      // budget: after 6 ms of work at 60 fps the sleep is about 10.7 ms.
      auto next = now + frameBudget;
      if (Clock::now() < next) std::this_thread::sleep_until(next);
    }
  }
  if (o.screenshot.empty()) return 0;
  // Quit before the last frame, or no frames at all: the screen as it is now.
  if (!shotRequested) {
    device_->RequestScreenshot(o.screenshot);
    ui_->Draw();
  }
  return device_->LastScreenshotSaved() ? 0 : 1;
}

std::string WindowRunner::ScreenshotToUserDir() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  // The milliseconds, padded to three digits (7 becomes 007), tell apart shots taken within the
  // same second.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count() %
            1000;
  char name[96];
  std::snprintf(name, sizeof name, "veltrane-%s-%03d.png", stamp, static_cast<int>(ms));
  std::filesystem::path p = Paths::UserDir() / "screenshots" / name;
  device_->RequestScreenshot(p);
  return p.string();
}

// Returns the finger's pointer id, or -2 for an unknown finger when `create` is false. A new
// finger gets the lowest free id: with 0 and 1 down and 0 lifted, the next touch is 0 again.
int WindowRunner::FingerPointer(int64_t fingerId, bool create) {
  if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
  if (!create) return -2;
  int id = 0;
  for (;; ++id) {
    bool used = false;
    for (auto& [f, p] : fingers_) used = used || p == id;
    if (!used) break;
  }
  fingers_[fingerId] = id;
  return id;
}

void WindowRunner::Pump() {
  // The outcome is known only once the device has no shot pending. The path is moved out and the
  // member cleared before the handler is called, so each announcement is made once.
  if (!announceShot_.empty() && !device_->ScreenshotPending()) {
    std::string path = std::move(announceShot_);
    announceShot_.clear();
    bool saved = device_->LastScreenshotSaved();
    if (auto& h = ScreenshotHandler()) Guard("screenshot handler", [&] { h(path, saved); });
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void WindowRunner::Handle(const SDL_Event& e) {
  EventSystem& events = ui_->Events();
  auto mouse = [](int x, int y) { return Screen::PointToDesign({static_cast<float>(x), static_cast<float>(y)}); };
  // SDL gives touch positions as fractions of the window, unlike the mouse's window coordinates,
  // so they are scaled first: 0.5 across a window 800 wide is 400.
  auto finger = [this](float nx, float ny) {
    PixelSize pts = device_->WindowSize();
    return Screen::PointToDesign({nx * pts.w, ny * pts.h});
  };
  switch (e.type) {
    case SDL_QUIT:
      app_->RequestQuit();
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) GoBack();
      if (e.key.keysym.sym == SDLK_F11) device_->ToggleFullscreen();
      if (e.key.keysym.sym == SDLK_F12) announceShot_ = ScreenshotToUserDir();
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Skips mouse events that SDL made from a touch; the finger events below deliver that touch
      // themselves.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      events.QueueDown(kMousePointer, mouse(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      events.QueueUp(kMousePointer, mouse(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      events.QueueMove(kMousePointer, mouse(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      events.QueueDown(FingerPointer(e.tfinger.fingerId, true), finger(e.tfinger.x, e.tfinger.y), true);
      break;
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      int id = FingerPointer(e.tfinger.fingerId, false);
      if (id >= 0) events.QueueMove(id, finger(e.tfinger.x, e.tfinger.y), true);
      break;
    }
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      int id = FingerPointer(e.tfinger.fingerId, false);
      if (id < 0) break;
      // The id is released only after its up event is queued, so that a new finger cannot take it
      // over before then.
      events.QueueUp(id, finger(e.tfinger.x, e.tfinger.y), true);
      fingers_.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) events.QueueLeave(kMousePointer);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Cancels the touches instead of lifting them. With the map cleared, a late motion or up
        // from one of these fingers finds no id and is dropped.
        for (auto& [f, id] : fingers_) events.QueueCancel(id);
        fingers_.clear();
      }
      break;
    default:
      break;
  }
}

}  // namespace Engine
