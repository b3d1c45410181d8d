/*
 * Runs a fly text from its first appearance to its removal. Initialize sets the text and start
 * position, awaits PlayAnimation and then destroys the node, whichever way the animation ended.
 * Both coroutines hold a shared pointer to the component, so its members stay valid across each
 * wait.
 */
#include "Game/Effects/Floating.h"

#include <exception>

#include "Base/Duration.h"
#include "engine/core/Log.h"

Engine::Task<void> Floating::Initialize(Engine::Vec3 startPos, Engine::Ref<Engine::Node> target, std::string text) {
  std::shared_ptr<Floating> self = Engine::SharedOf(this);
  self->startPosition = startPos;
  self->targetTransform = target;
  std::exception_ptr failure;
  try {
    if (self->textComponent) self->textComponent->SetText(std::move(text));
    if (Engine::Node* node = self->GetNode()) node->SetPosition(self->startPosition);
    Engine::Task<void> animation = self->PlayAnimation();
    co_await animation;
  } catch (const Engine::TaskCanceled&) {
    Engine::Log::Info("Floating 被取消");
  } catch (...) {
    failure = std::current_exception();
  }
  // The exception is held back until here so that the node is destroyed before the caller sees the
  // failure.
  if (Engine::Node* node = self->GetNode()) node->Destroy();
  if (failure) std::rethrow_exception(failure);
}

Engine::Task<void> Floating::PlayAnimation() {
  std::shared_ptr<Floating> self = Engine::SharedOf(this);
  Engine::Node* node = self->GetNode();
  // Initialize catches this and treats it as a cancelled text, not as a failure.
  if (!node || self->IsDestroyRequested()) throw Engine::TaskCanceled();

  Engine::TweenHandle rise =
      Engine::Tweens::Move(node, self->startPosition + Engine::Vec3(0, floatHeight, 0), Duration::FloatDuration);
  rise.SetEase(floatEase);
  co_await rise;

  // The target as it stands now; the flight does not follow it if it moves.
  Engine::Node* target = self->targetTransform.Get();
  // Read again because the node may have gone during the rise.
  node = self->GetNode();
  if (!target || !node) co_return;
  Engine::TweenHandle flight = Engine::Tweens::Move(node, target->Position(), Duration::FlyDuration);
  flight.SetEase(flyEase);
  co_await flight;

  // The fade keeps the tweening library's default ease.
  Engine::Ref<Floating> floating(self.get());
  // The callbacks go through a Ref and test it, so a step that runs after the text has gone reads
  // 0 and writes nothing.
  Engine::TweenHandle fade = Engine::Tweens::To(
      self->GetNode(),
      [floating] { return floating && floating->textComponent ? floating->textComponent->GetAlpha() : 0.0f; },
      [floating](float alpha) {
        if (floating && floating->textComponent) floating->textComponent->SetAlpha(alpha);
      },
      0.0f, fadeDuration);
  co_await fade;
}
