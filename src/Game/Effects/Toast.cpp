/*
 * Runs one icon toast from its first frame to its destruction. Init fills in the picture and the
 * value, then awaits PlayToastAnimation, which runs the rise and DelayedFadeOut side by side.
 * Cancellation ends Init normally, while other failures reach whoever awaits it.
 */
#include "Game/Effects/Toast.h"

#include <exception>

#include "Utils/GameFormat.h"
#include "engine/core/Log.h"
#include "engine/task/Scheduler.h"

std::string Toast::FormatValue(int64_t value) {
  std::string number = GameFormat::FormatNumber(value);
  return value >= 1 ? "+" + number : number;
}

float Toast::GetAlpha() const {
  if (iconImage) return iconImage->GetAlpha();
  if (valueText) return valueText->GetAlpha();
  return 1.0f;
}

void Toast::SetAlpha(float alpha) {
  if (iconImage) iconImage->SetAlpha(alpha);
  if (valueText) valueText->SetAlpha(alpha);
}

Engine::Task<void> Toast::Init(Engine::Vec3 startPos, std::shared_ptr<Engine::Sprite> iconSprite, int64_t value) {
  // Keeps the component alive until Init ends, even if its node is destroyed during the animation.
  std::shared_ptr<Toast> self = Engine::SharedOf(this);
  std::exception_ptr failure;
  try {
    self->startPosition = startPos;
    if (self->iconImage && iconSprite) self->iconImage->SetSprite(iconSprite);
    if (self->valueText) self->valueText->SetText(FormatValue(value));
    if (Engine::Node* node = self->GetNode()) node->SetPosition(self->startPosition);
    Engine::Task<void> animation = self->PlayToastAnimation();
    co_await animation;
  } catch (const Engine::TaskCanceled&) {
    Engine::Log::Info("Toast 被取消");
  } catch (...) {
    // Held back until the node has been destroyed, so a failure leaves no toast on screen.
    failure = std::current_exception();
  }
  if (Engine::Node* node = self->GetNode()) node->Destroy();
  if (failure) std::rethrow_exception(failure);
}

Engine::Task<void> Toast::PlayToastAnimation() {
  Engine::Node* node = GetNode();
  // Init catches this cancellation like one that comes from the tweens.
  if (!node || IsDestroyRequested()) return Engine::Task<void>::Canceled();
  Engine::TweenHandle rise = Engine::Tweens::Move(node, startPosition + Engine::Vec3(0, floatHeight, 0), floatDuration);
  rise.SetEase(floatEase);
  return Engine::WhenAll({rise.ToTask(), DelayedFadeOut()});
}

Engine::Task<void> Toast::DelayedFadeOut() {
  std::shared_ptr<Toast> self = Engine::SharedOf(this);
  Engine::Task<void> waiting = Engine::Delay(static_cast<int>(fadeOutDelay * 1000), self->GetNode());
  co_await waiting;
  // The fade takes what is left of the rise: 1.0 - 0.5 = 0.5 s, so both end together.
  const float fadeDuration = floatDuration - fadeOutDelay;
  if (fadeDuration <= 0) co_return;
  Engine::Ref<Toast> toast(self.get());
  // The callbacks hold a Ref instead of this, so a step that comes after the toast has gone does
  // nothing.
  Engine::TweenHandle fade = Engine::Tweens::To(
      self->GetNode(), [toast] { return toast ? toast->GetAlpha() : 0.0f; },
      [toast](float alpha) {
        if (toast) toast->SetAlpha(alpha);
      },
      0.0f, fadeDuration);
  fade.SetEase(floatEase);
  co_await fade;
}
