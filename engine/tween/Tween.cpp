#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
TweenManager* mainTweens = nullptr;

// A float carries about seven digits: whole microseconds, so that 0.3f lasts 0.3 s (18 frames at 60 fps)
// rather than the 0.300000012 s it holds (19 frames).
int64_t ToNanos(float seconds) {
  return seconds <= 0 ? 0 : static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 1e6)) * 1000;
}
// The value at eased progress k. Every ease gives exactly 1 at the end, and the end is the end value
// itself: from + (to - from) * 1 lands near `to` in floating point, not on it.
template <class V>
V Interpolate(const V& from, const V& to, float k) {
  if (k == 1.0f) return to;
  return from + (to - from) * k;
}
}  // namespace

float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::OutBack: {
      const float s = 1.70158f;
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
  }
  return t;
}

// ---- TweenState ----

bool TweenState::TargetGone() const {
  if (!targetRaw) return false;
  auto s = target.lock();
  return !s || s->IsDestroyed();
}

bool TweenState::Step(int64_t now) {
  if (finished) return true;
  if (TargetGone()) {
    Finish(true);
    return true;
  }
  int64_t elapsed = now - startNanos - delayNanos;
  if (elapsed < 0) return false;
  const bool first = !begun;
  begun = true;
  float t = durationNanos <= 0 ? 1.0f : static_cast<float>(static_cast<double>(elapsed) / durationNanos);
  bool end = elapsed >= durationNanos;
  if (end) t = 1;
  if (apply) apply(EaseValue(ease, t), first);
  if (end) Finish(false);
  return end;
}

void TweenState::Finish(bool canceled) {
  if (finished) return;
  finished = true;
  auto callback = std::move(onComplete);
  onComplete = nullptr;
  // The tween has ended whatever its callback does: its awaiters still resume.
  if (!canceled && callback) Guard("tween completion", callback);
  if (canceled)
    done.TrySetCanceled();
  else
    done.TrySetResult();
}

// ---- TweenHandle ----

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (state_) state_->delayNanos = ToNanos(seconds);
  return *this;
}
TweenHandle& TweenHandle::OnComplete(InlineFunction<void()> fn) {
  if (state_) state_->onComplete = std::move(fn);
  return *this;
}
void TweenHandle::Kill(bool complete) {
  if (!state_ || state_->finished) return;
  if (complete && !state_->TargetGone()) {
    const bool first = !state_->begun;
    state_->begun = true;
    if (state_->apply) state_->apply(EaseValue(state_->ease, 1), first);
    state_->Finish(false);
  } else {
    state_->Finish(true);
  }
}
bool TweenHandle::IsActive() const { return state_ && !state_->finished; }
Task<void> TweenHandle::ToTask() const { return state_ ? state_->done.GetTask() : Task<void>::Canceled(); }

// ---- TweenManager ----

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() {
  if (mainTweens == this) mainTweens = nullptr;
}
TweenManager* TweenManager::Main() { return mainTweens; }
void TweenManager::SetMain(TweenManager* m) { mainTweens = m; }

TweenHandle TweenManager::Add(std::shared_ptr<TweenState> t) {
  MainThread::Check("starting a tween");
  t->startNanos = Time::ScaledNanos();
  t->startFrame = Time::FrameCount();
  tweens_.push_back(t);
  return TweenHandle(std::move(t));
}

void TweenManager::Tick() {
  MainThread::Check("the tweens' tick");
  if (tweens_.empty()) return;
  int64_t now = Time::ScaledNanos();
  int64_t frame = Time::FrameCount();
  scratch_.clear();
  scratch_.swap(tweens_);
  // Tweens added by completions land in tweens_ and start with the next frame.
  for (auto& t : scratch_) {
    if (t->finished) continue;
    if (t->startFrame >= frame) {
      tweens_.push_back(t);
      continue;
    }
    bool ended = true;
    // A failing start or setter ends only its own tween; its awaiters see the failure.
    Guard([&] { ended = t->Step(now); },
          [&t](const std::string&, const std::exception_ptr& error) {
            LogFailure("tween", error);
            t->finished = true;
            t->onComplete = nullptr;
            t->done.TrySetException(error);
          });
    if (!ended) tweens_.push_back(t);
  }
  scratch_.clear();
}

void TweenManager::Clear() {
  tweens_.clear();
  scratch_.clear();
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
  MainThread::Check("killing tweens");
  int n = 0;
  // During a tick the tweens not yet stepped this frame wait in scratch_.
  auto list = tweens_;
  list.insert(list.end(), scratch_.begin(), scratch_.end());
  for (auto& t : list) {
    if (t->finished || t->targetRaw != target) continue;
    TweenHandle(t).Kill(complete);
    ++n;
  }
  return n;
}

// ---- factories ----

namespace Tweens {
namespace {

std::shared_ptr<TweenState> NewState(Object* bound, float seconds) {
  auto s = MakeSharedBlock<TweenState>();
  if (bound) {
    s->target = bound->shared_from_this();
    s->targetRaw = bound;
  }
  s->durationNanos = ToNanos(seconds);
  return s;
}

TweenHandle Start(std::shared_ptr<TweenState> s) {
  TweenManager* m = TweenManager::Main();
  if (!m || s->TargetGone()) {
    s->Finish(true);
    return TweenHandle(std::move(s));
  }
  return m->Add(std::move(s));
}

template <class V, class Get, class Set>
TweenHandle ValueTween(Object* bound, Node* node, V to, float seconds, Get get, Set set) {
  if (!node || node->IsDestroyed()) {
    auto dead = NewState(nullptr, 0);
    dead->Finish(true);
    return TweenHandle(std::move(dead));
  }
  auto s = NewState(bound, seconds);
  std::weak_ptr<Object> weak = node->shared_from_this();
  // The start value is read at the first application and kept in the callable itself.
  s->apply = [from = V{}, weak, to, get, set](float k, bool first) mutable {
    auto n = weak.lock();
    if (first && n) from = get(static_cast<Node*>(n.get()));
    if (!n || n->IsDestroyed()) return;
    set(static_cast<Node*>(n.get()), Interpolate(from, to, k));
  };
  return Start(std::move(s));
}

}  // namespace

TweenHandle Move(Node* node, Vec3 to, float seconds) {
  return ValueTween(
      node, node, to, seconds, [](Node* n) { return n->Position(); }, [](Node* n, Vec3 v) { n->SetPosition(v); });
}

TweenHandle MoveLocal(Node* node, Vec3 to, float seconds) {
  return ValueTween(
      node, node, to, seconds, [](Node* n) { return n->LocalPosition(); },
      [](Node* n, Vec3 v) { n->SetLocalPosition(v); });
}

TweenHandle Scale(Node* node, float to, float seconds) { return Scale(node, Vec3{to, to, to}, seconds); }

TweenHandle Scale(Node* node, Vec3 to, float seconds) {
  return ValueTween(
      node, node, to, seconds, [](Node* n) { return n->LocalScale(); }, [](Node* n, Vec3 v) { n->SetLocalScale(v); });
}

TweenHandle Rotate(Node* node, float toDegrees, float seconds) {
  return ValueTween(
      node, node, toDegrees, seconds, [](Node* n) { return n->LocalRotation(); },
      [](Node* n, float v) { n->SetLocalRotation(v); });
}

TweenHandle Fade(IAlpha* target, Object* bound, float to, float seconds) {
  if (!target || !bound) return Start(NewState(nullptr, 0));
  return To(
      bound, [target] { return target->GetAlpha(); }, [target](float a) { target->SetAlpha(a); }, to, seconds);
}

TweenHandle To(Object* bound, InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to,
               float seconds) {
  auto s = NewState(bound, seconds);
  // The bound object is alive whenever apply runs (the tween is killed first otherwise).
  s->apply = [from = 0.0f, getter = std::move(getter), setter = std::move(setter), to](float k, bool first) mutable {
    if (first) from = getter();
    setter(Interpolate(from, to, k));
  };
  return Start(std::move(s));
}

}  // namespace Tweens
}  // namespace Engine
