/*
 * Animates one text toast frame by frame. ShowToast takes the current anchored position as the
 * rest position and starts a numbered Routine; the routine moves and fades the toast and hides it
 * at the end. currentToastRoutine says which run owns the view, so the position must be set before
 * ShowToast is called.
 */
#include "Game/Effects/ToastG.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/task/Scheduler.h"

void ToastG::Awake() {
  Engine::Node* node = GetNode();
  canvasGroup = GetComponent<Engine::CanvasGroup>();
  rectTransform = node;
  SetGroupAlpha(0);
  node->SetActive(false);
}

void ToastG::SetGroupAlpha(float alpha) {
  if (canvasGroup) canvasGroup->SetAlpha(alpha);
}

void ToastG::SetPosition(Engine::Vec2 anchored) {
  if (rectTransform) rectTransform->SetAnchoredPosition({anchored.x, anchored.y, rectTransform->AnchoredPosition().z});
}

void ToastG::ShowToast(std::string message) {
  Engine::Node* node = GetNode();
  if (!node || IsDestroyRequested()) return;
  currentToastRoutine = 0;  // a running routine ends at its next step
  node->SetActive(true);
  Engine::Vec3 p = rectTransform ? rectTransform->AnchoredPosition() : Engine::Vec3{};
  originalPosition = {p.x, p.y};
  // Numbers start at 1 and are not reused, as 0 means idle. If run 3 is waiting for a frame when
  // run 4 starts, it wakes, finds 4 and returns without touching the view.
  currentToastRoutine = ++lastRoutine_;
  Routine(std::move(message), currentToastRoutine).Forget();
}

Engine::Task<void> ToastG::Routine(std::string message, uint64_t run) {
  std::shared_ptr<ToastG> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self->GetNode());
  // Still the current routine, and its object still shown?
  auto current = [&] {
    Engine::Node* n = self->GetNode();
    return self->currentToastRoutine == run && n && n->ActiveInHierarchy();
  };

  if (self->info) self->info->SetText(message);
  self->SetGroupAlpha(1);
  // With a rest position of y = 0 the toast goes from -200 to 50; after 0.1 s, t is 0.25 and y is
  // -137.5.
  const Engine::Vec2 start = self->originalPosition + Engine::Vec2(0, -startOffset);
  const Engine::Vec2 end = self->originalPosition + Engine::Vec2(0, floatDistance);
  self->SetPosition(start);

  float elapsed = 0;
  while (elapsed < floatTime) {
    elapsed += Engine::Time::DeltaTime();
    // The last frame can overshoot floatTime, for example 0.44 s of 0.4; the clamp keeps the toast
    // from passing its end point.
    float t = std::clamp(elapsed / floatTime, 0.0f, 1.0f);
    self->SetPosition(start + (end - start) * t);
    self->SetGroupAlpha(1);
    co_await Engine::NextFrame();
    if (!current()) co_return;
  }

  self->SetPosition(end);
  elapsed = 0;
  while (elapsed < fadeTime) {
    elapsed += Engine::Time::DeltaTime();
    self->SetGroupAlpha(1 - elapsed / fadeTime);
    co_await Engine::NextFrame();
    if (!current()) co_return;
  }

  self->SetGroupAlpha(0);
  // Back to the rest position, so that the next ShowToast reads the same one.
  self->SetPosition(self->originalPosition);
  self->currentToastRoutine = 0;
  self->GetNode()->SetActive(false);
}
