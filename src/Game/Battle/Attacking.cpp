/*
 * Carries out a lunge as two nested coroutines: Lunge queues behind whatever lunge the picture
 * already has, then adds a component and awaits its Init, which does the moving and striking. Init
 * funnels success, failure and cancellation into the same closing steps. The last of them
 * completes finished_, which is what wakes the lunges queued in Lunge.
 */
#include "Game/Battle/Attacking.h"

#include <exception>
#include <string>
#include <utility>

#include "Asset/Singleton.h"
#include "Base/Duration.h"
#include "Game/Board/Unit.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/GameScreenCanvas.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

Engine::Task<void> Attacking::Lunge(Engine::Ref<Engine::Node> picture, Engine::Ref<Engine::Node> target,
                                    HitAction hit) {
  // Wait for the lunges of this picture that are still running; several waiting lunges take turns.
  for (;;) {
    // Looked up afresh after every wait, because the picture may be gone or another waiter may
    // have started first. If B and C both wait for A and B resumes first, C finds B's component
    // and waits again.
    Engine::Node* node = picture.Get();
    if (!node) co_return;
    Attacking* running = node->GetComponent<Attacking>();
    if (!running) break;
    Engine::Task<void> finished = running->Finished();
    co_await finished;
  }
  Engine::Node* node = picture.Get();
  // Resolved only after the queueing, so the aim is where the target stands now and not where it
  // stood when the lunge was requested.
  Engine::Node* aim = target.Get();
  if (!node) co_return;
  // Without a target the picture strikes where it stands.
  const Engine::Vec3 targetPosition = aim ? aim->Position() : node->Position();
  Attacking* attacking = node->AddComponent<Attacking>();
  Engine::Task<void> lunge = attacking->Init(targetPosition, std::move(hit));
  co_await lunge;
}

Engine::Task<void> Attacking::Init(Engine::Vec3 targetPosition, HitAction hit) {
  // Keeps the component alive through the waits below, even if its node is destroyed meanwhile.
  std::shared_ptr<Attacking> self = Engine::SharedOf(this);
  try {
    Engine::Node* picture = self->GetNode();
    if (!picture || self->IsDestroyRequested()) throw Engine::TaskCanceled();
    // The place is recorded before the picture changes parent: the world position is where the
    // move back ends, while the sibling index and local position only mean something under the old
    // parent.
    self->startPosition = picture->Position();
    self->onTargetAction = std::move(hit);
    self->originalParent = picture->Parent();
    self->siblingIndex_ = picture->SiblingIndex();
    self->localPosition_ = picture->LocalPosition();

    // Over everything else of the screen while it lunges.
    if (Engine::Canvas* canvas = GameScreenCanvas::Get()) {
      picture->SetParent(canvas->GetNode(), true);
      picture->SetAsLastSibling();
    }

    const float distance = Engine::Vec3::Distance(self->startPosition, targetPosition);
    const float attackTime = Duration::CalculateAttackDuration(distance);
    const float returnTime = Duration::CalculateReturnDuration(distance);

    Engine::TweenHandle forward = Engine::Tweens::Move(picture, targetPosition, attackTime);
    forward.SetEase(Engine::Ease::InQuad);
    co_await forward;

    Engine::Task<void> sound = Veltrane::Asset::Singleton<AudioManager>::Instance()->PlayUnitAttackSound();
    co_await sound;

    // Fetched again, since the picture can disappear during the move or the sound; the hit is then
    // not run.
    picture = self->GetNode();
    if (!picture) throw Engine::TaskCanceled();
    // The hit and the way back run together.
    Engine::Task<void> hitting = self->onTargetAction ? self->onTargetAction() : Engine::CompletedTask();
    Engine::TweenHandle back = Engine::Tweens::Move(picture, self->startPosition, returnTime);
    back.SetEase(Engine::Ease::OutQuad);
    Engine::Task<void> returning = back.ToTask();
    // A failing hit is held back until the picture has finished its way home, and only then
    // reported. Rethrowing at once would cut the return short.
    std::exception_ptr hitFailure;
    try {
      co_await hitting;
    } catch (...) {
      hitFailure = std::current_exception();
    }
    co_await returning;
    if (hitFailure) std::rethrow_exception(hitFailure);
  } catch (const Engine::TaskCanceled&) {
    Engine::Log::Info("Attacking 被取消");
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("攻击过程中发生错误: ") + e.what());
  } catch (...) {
    Engine::Log::Error("攻击过程中发生错误: unknown failure");
  }
  // The picture is put back and the component's removal requested before waiters are released, so
  // the next lunge records the restored place as its start.
  self->GiveBack();
  self->Destroy();
  self->finished_.TrySetResult();
}

void Attacking::GiveBack() {
  Engine::Node* picture = GetNode();
  if (!picture || picture->IsDestroyRequested()) return;
  Engine::Node* view = originalParent.Get();
  if (!view || view->IsDestroyRequested()) {
    // Its unit view went away during the lunge: the picture goes with it.
    if (picture->Parent() != view) picture->Destroy();
    return;
  }
  // A unit view knows its picture's place and pose itself.
  if (Unit* unit = view->GetComponent<Unit>(); unit && unit->GetAvatar() && unit->GetAvatar()->GetNode() == picture) {
    unit->ReturnAvatar();
    return;
  }
  // The parent comes first, because the index and local position are relative to it. An index of
  // -1 means none was recorded.
  if (picture->Parent() != view) picture->SetParent(view, false);
  if (siblingIndex_ >= 0) picture->SetSiblingIndex(siblingIndex_);
  picture->SetLocalPosition(localPosition_);
}
