#include "engine/app/App.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

#include "engine/core/Guard.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"

namespace Engine {
namespace {
App* currentApp = nullptr;
}

App::App(AppOptions options) : options_(std::move(options)) {
  fixedStep_ = 1000000000LL / std::max(1, options_.fps);
  if (1000000000LL % std::max(1, options_.fps) != 0) fixedStep_ += 1;  // round up: exact multiples are due on time
  if (!options_.dataDir.empty()) Paths::SetUserDir(options_.dataDir);
  if (!options_.packageDir.empty()) Paths::SetPackagedDir(options_.packageDir);
  if (options_.seed) Random::Seed(*options_.seed);
  Time::Reset();
  unsigned hw = std::thread::hardware_concurrency();
  // SDL keeps an error text per thread (a picture that fails to decode on a worker sets one); it
  // frees it by itself only on threads it started.
  workers_ = std::make_unique<ThreadPool>(static_cast<int>(std::clamp(hw / 2, 1u, 4u)), [] { SDL_TLSCleanup(); });
  ThreadPool::SetShared(workers_.get());
  scene_ = std::make_unique<Scene>();
  Scene::SetCurrent(scene_.get());
  scheduler_ = std::make_unique<Scheduler>();
  Scheduler::SetMain(scheduler_.get());
  tweens_ = std::make_unique<TweenManager>();
  TweenManager::SetMain(tweens_.get());
  currentApp = this;
}

App::~App() {
  // Workers first: nothing may resume a task while we take them down.
  workers_->WaitIdle();
  workers_.reset();
  ThreadPool::SetShared(nullptr);
  scene_->Clear();
  tweens_->Clear();
  scheduler_->Clear();
  DestroyAllSuspendedTasks();
  scene_->Clear();
  hooks_.clear();
  TweenManager::SetMain(nullptr);
  tweens_.reset();
  Scheduler::SetMain(nullptr);
  scheduler_.reset();
  Scene::SetCurrent(nullptr);
  scene_.reset();
  if (currentApp == this) currentApp = nullptr;
}

App* App::Current() { return currentApp; }

int App::AddHook(FramePhase phase, std::function<void()> fn) {
  int id = nextHook_++;
  hooks_.push_back({id, phase, std::make_shared<std::function<void()>>(std::move(fn))});
  return id;
}

void App::RemoveHook(int id) {
  if (runningHooks_ > 0) {
    // Erasing now would shift the hooks still to run this frame: clear it, erase after the run.
    for (Hook& h : hooks_) {
      if (h.id == id) h.fn = nullptr;
    }
    hooksToErase_ = true;
    return;
  }
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void App::RunHooks(FramePhase phase) {
  // A hook may add or remove hooks: hold the one being run.
  ++runningHooks_;
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
    std::shared_ptr<std::function<void()>> fn = hooks_[i].fn;
    Guard("frame hook", *fn);
  }
  if (--runningHooks_ == 0 && hooksToErase_) {
    hooksToErase_ = false;
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
  }
}

void App::Frame(int64_t dtNanos) {
  // On the manual clock, jobs handed to workers finish before the next frame: a load takes the same
  // number of frames on every machine, however busy it is.
  if (options_.headless) {
    workers_->WaitIdle();
    scheduler_->SealMainThreadQueue();
  }
  Time::Advance(dtNanos);
  RunHooks(FramePhase::Input);
  scheduler_->DrainMainThreadQueue();
  scene_->UpdateComponents();
  scheduler_->Tick();
  tweens_->Tick();
  RunHooks(FramePhase::Render);
  scene_->FlushDestroy();
  TrimPictures();
}

void App::TrimPictures() {
  const double now = Time::RealtimeSinceStartup();
  if (now - lastPictureTrim_ < kPictureTrimPeriod) return;
  lastPictureTrim_ = now;
  SpritePixels::TrimUnused(now, kUnusedPictureSeconds);
}

bool App::StepUntil(const std::function<bool()>& done, int maxFrames) {
  if (done()) return true;
  for (int i = 0; i < maxFrames && !quit_; ++i) {
    StepFrame();
    if (done()) return true;
  }
  return false;
}

}  // namespace Engine
