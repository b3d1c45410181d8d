#pragma once
// The application: owns the scene, the scheduler, the tweens and the worker pool, and runs frames
// in one documented order, the same in the window and headless:
//   1. input events            (Input hooks)
//   2. main-thread work queued by other threads
//   3. component Start/Update
//   4. due task resumptions    (timers, frame waits, conditions)
//   5. tweens
//   6. rendering               (Render hooks)
//   7. end-of-frame destruction
// Time advances at the very start of a frame, so every phase of a frame sees the same clock.
// A headless app (manual clock) first lets the worker pool finish its jobs, so work handed to
// workers completes at the same frame on every machine.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/core/FramePhases.h"
#include "engine/core/Scene.h"
#include "engine/task/Scheduler.h"
#include "engine/tween/Tween.h"

namespace Engine {

class App : public FramePhaseRegistrar {
 public:
  explicit App(AppOptions options = {});
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App* Current();

  const AppOptions& Options() const { return options_; }
  Scene& GetScene() { return *scene_; }
  Scheduler& GetScheduler() { return *scheduler_; }
  TweenManager& GetTweens() { return *tweens_; }
  ThreadPool& GetWorkers() { return *workers_; }

  // One frame that advances the clock by dtNanos of real time.
  void Frame(int64_t dtNanos);
  // The fixed step of the headless runner (1/60 s by default, or --fps).
  int64_t FixedStepNanos() const { return fixedStep_; }
  void StepFrame() { Frame(fixedStep_); }
  void StepFrames(int n) {
    for (int i = 0; i < n && !quit_; ++i) StepFrame();
  }
  // Steps frames until `done` holds (checked after each frame); false when maxFrames ran out.
  bool StepUntil(const std::function<bool()>& done, int maxFrames);

  int AddHook(FramePhase phase, std::function<void()> fn) override;
  void RemoveHook(int id) override;

  // Decoded pictures that nothing has shown for this long (real seconds) leave memory at the end of
  // a frame; they are decoded again when something shows them (SpritePixels).
  static constexpr double kUnusedPictureSeconds = 1.0;

  void RequestQuit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

 private:
  struct Hook {
    int id;
    FramePhase phase;
    std::shared_ptr<std::function<void()>> fn;
  };
  void RunHooks(FramePhase phase);
  // Every half second: frees the pixels of pictures unused for kUnusedPictureSeconds.
  void TrimPictures();
  static constexpr double kPictureTrimPeriod = 0.5;

  AppOptions options_;
  int64_t fixedStep_;
  std::unique_ptr<ThreadPool> workers_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TweenManager> tweens_;
  std::vector<Hook> hooks_;
  int nextHook_ = 1;
  int runningHooks_ = 0;       // RunHooks depth
  bool hooksToErase_ = false;  // hooks removed while running, erased after the run
  bool quit_ = false;
  double lastPictureTrim_ = 0;
};

}  // namespace Engine
