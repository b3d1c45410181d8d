#pragma once
// Tweens: move, scale, rotate, fade and custom values, with easing, driven by scaled time.
//
// A tween created in frame f starts counting from that frame and is first applied in frame f + 1;
// it completes at the first later frame at which the scaled time since its start (less its delay)
// reaches its duration, like a delay. Each tween is bound to an object: once the object is
// destroyed the tween is killed and its awaiters see TaskCanceled. Kill() also cancels the awaiters;
// Kill(true) jumps to the end value and completes normally.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InlineFunction.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"

namespace Engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };
float EaseValue(Ease ease, float t);

class TweenState;

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  TweenHandle& OnComplete(InlineFunction<void()> fn);
  void Kill(bool complete = false);
  bool IsActive() const;
  Task<void> ToTask() const;
  Task<void>::Awaiter operator co_await() const { return ToTask().operator co_await(); }

 private:
  std::shared_ptr<TweenState> state_;
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager* Main();
  static void SetMain(TweenManager* m);

  void Tick();
  // Drops every tween without completing it (shutdown).
  void Clear();
  size_t ActiveCount() const { return tweens_.size(); }
  // Kills every tween bound to `target` (awaiters see a cancellation, or the end with complete).
  int KillTweensOf(const Object* target, bool complete = false);

  TweenHandle Add(std::shared_ptr<TweenState> t);

 private:
  std::vector<std::shared_ptr<TweenState>> tweens_;
  std::vector<std::shared_ptr<TweenState>> scratch_;
};

// The tween record. `apply` receives the eased progress (OutBack may overshoot 1) and, at the first
// application, `first` = true: the moment it takes its start values.
class TweenState {
 public:
  std::weak_ptr<Object> target;
  const Object* targetRaw = nullptr;
  // Room in place for a custom value's getter and setter besides the start and end values.
  InlineFunction<void(float, bool), 144> apply;
  InlineFunction<void()> onComplete;
  int64_t startNanos = 0;
  int64_t startFrame = 0;
  int64_t durationNanos = 0;
  int64_t delayNanos = 0;
  Ease ease = Ease::OutQuad;
  bool begun = false;
  bool finished = false;
  TaskSource<void> done;

  bool TargetGone() const;
  // Advances to `now`; true when finished.
  bool Step(int64_t now);
  void Finish(bool canceled);
};

namespace Tweens {
// World-space move.
TweenHandle Move(Node* node, Vec3 to, float seconds);
// Local-space move.
TweenHandle MoveLocal(Node* node, Vec3 to, float seconds);
TweenHandle Scale(Node* node, float to, float seconds);
TweenHandle Scale(Node* node, Vec3 to, float seconds);
TweenHandle Rotate(Node* node, float toDegrees, float seconds);
// Fades anything with an alpha; `bound` is the object whose destruction kills the tween.
TweenHandle Fade(IAlpha* target, Object* bound, float to, float seconds);
template <class T>
TweenHandle Fade(T* component, float to, float seconds) {
  return Fade(static_cast<IAlpha*>(component), static_cast<Object*>(component), to, seconds);
}
// A custom value from getter() to `to`, applied through setter.
TweenHandle To(Object* bound, InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to,
               float seconds);
}  // namespace Tweens

}  // namespace Engine
