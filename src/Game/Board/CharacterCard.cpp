/*
 * Plays the hit animation and the damage popup as coroutines. PlayDamage waits for PlayHit, so the
 * number appears only once the hit is over, and the damage is applied between the popup's growing
 * and its hold. Avatar and popup are looked up again after waits, because they may be gone by
 * then.
 */
#include "Game/Board/CharacterCard.h"

#include <exception>

#include "Base/Duration.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/task/Scheduler.h"
#include "engine/tween/Tween.h"

namespace CharacterCard {

Engine::Task<void> PlayHit(std::shared_ptr<Engine::Component> view, Engine::Ref<Engine::SkeletonAnimation> avatar,
                           std::string idle) {
  Engine::SkeletonAnimation* animation = avatar.Get();
  Engine::AnimationState* state = animation ? animation->State() : nullptr;
  if (!state) co_return;
  // The entry stands for this one playing of "hit"; the wait and the comparison after it depend on
  // that identity.
  std::shared_ptr<Engine::TrackEntry> entry = state->SetAnimation(0, "hit", false);
  if (!entry) co_return;
  Engine::Task<void> waiting = Engine::WaitUntil([entry] { return entry->IsEnded(); }, view.get());
  co_await waiting;
  animation = avatar.Get();
  state = animation ? animation->State() : nullptr;
  if (!state) co_return;
  std::shared_ptr<Engine::TrackEntry> current = state->GetCurrent(0);
  // If a second hit replaces the first, the first wait ends, but `current` is then the second's
  // entry, so returning to idle is left to the second call.
  if (!current || current == entry) state->SetAnimation(0, idle, true);
}

Engine::Task<int64_t> PlayDamage(std::shared_ptr<Engine::Component> view, Engine::Ref<Engine::SkeletonAnimation> avatar,
                                 std::string idle, Engine::Ref<Engine::Image> damage, Engine::Ref<Engine::Text> label,
                                 int64_t value, std::function<int64_t(int64_t)> apply) {
  // Declared outside the try so that a cancellation during the hold or the shrink still returns
  // what `apply` gave.
  int64_t answer = 0;
  std::exception_ptr failure;
  try {
    Engine::Task<void> hit = PlayHit(view, avatar, idle);
    co_await hit;
    if (view->IsDestroyed()) throw Engine::TaskCanceled();
    Engine::Node* popup = damage ? damage->GetNode() : nullptr;
    if (popup) {
      popup->SetActive(true);
      popup->SetLocalScale({0, 0, 1});
    }
    if (Engine::Text* text = label.Get()) text->SetText(std::to_string(value));
    if (popup) {
      Engine::TweenHandle grow = Engine::Tweens::Scale(popup, 1.0f, Duration::ExpandDuration);
      grow.SetEase(Engine::Ease::OutQuad);
      co_await grow;
    }
    if (view->IsDestroyed()) throw Engine::TaskCanceled();
    answer = apply(value);
    Engine::DelayAwaiter hold = Engine::Delay(Duration::StayDuration);
    co_await hold;
    popup = damage ? damage->GetNode() : nullptr;
    if (popup) {
      Engine::TweenHandle shrink = Engine::Tweens::Scale(popup, 0.9f, Duration::ShrinkDuration);
      shrink.SetEase(Engine::Ease::InQuad);
      co_await shrink;
    }
  } catch (const Engine::TaskCanceled&) {
    Engine::Log::Info("PlayDamage 被取消");
  } catch (...) {
    // Kept rather than thrown on here, so that the popup is hidden first.
    failure = std::current_exception();
  }
  if (Engine::Node* popup = damage ? damage->GetNode() : nullptr) popup->SetActive(false);
  if (failure) std::rethrow_exception(failure);
  co_return answer;
}

}  // namespace CharacterCard
