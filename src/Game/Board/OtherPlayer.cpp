/*
 * Draws the enemy's numbers, swaps its monster and plays its attack. An attack runs from
 * PlayAttack into DoAttack, which hangs the avatar root under the canvas, moves it to the hero,
 * runs the hit callback and brings the root back while the hero's damage popup plays; the health
 * lost returns through a shared integer. UpdateAvatar puts each level's monster under that same
 * root. During a lunge the root is outside this view, so both OnDestroy and GiveBackAvatarRoot
 * have to deal with it.
 */
#include "Game/Board/OtherPlayer.h"

#include <algorithm>
#include <exception>
#include <string>

#include "Asset/Loader.h"
#include "Base/Duration.h"
#include "Base/Events.h"
#include "Game/Board/CharacterCard.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OpenPopup.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Panels/CharacterUI.h"
#include "Game/State/GameLogic.h"
#include "Utils/GameFormat.h"
#include "engine/tween/Tween.h"

namespace {

EnemyDB* Enemy() {
  GameLogic* logic = GameLogic::Instance();
  return logic ? logic->enemyDB.get() : nullptr;
}

// The arguments are taken by value because this coroutine outlives the lambda call that starts it.
// The lock keeps the hero view alive through the popup; if the view is already gone, the answer
// keeps its 0.
Engine::Task<void> HitHero(Engine::Ref<OnePlayer> hero, int attackValue, std::shared_ptr<int> answer) {
  std::shared_ptr<OnePlayer> view = hero.Lock();
  if (!view) co_return;
  Engine::Task<int> popup = view->PlayDamage(attackValue);
  *answer = co_await popup;
}

}  // namespace

std::string OtherPlayer::MonsterPath(int levelId) {
  // Levels outside 1 to 11 borrow the nearest monster: 0 gives Monster1 and 14 gives Monster11.
  const int number = std::clamp(levelId, 1, 11);
  return "Assets/Pellmont/Res/Prefabs/Character/Monster" + std::to_string(number) + ".prefab";
}

void OtherPlayer::Start() {
  RefreshHealth();
  RefreshAttack();
  RefreshDmgAmp();
  if (Engine::Button* button = avatarButton.Get(); button && !clickListener_) {
    Engine::Ref<OtherPlayer> self(this);
    clickListener_ = button->OnClick().AddListener([self] {
      if (OtherPlayer* view = self.Get()) view->OnOtherPlayerClick();
    });
  }
  if (!listening_) {
    listening_ = true;
    Base::Events::EnemyHealthChange::AddListener(this, &OtherPlayer::OnEnemyHealthChange);
    Base::Events::EnemyDmgAmpChange::AddListener(this, &OtherPlayer::OnEnemyDmgAmpChange);
    Base::Events::EnemyAttackChange::AddListener(this, &OtherPlayer::OnEnemyAttackChange);
  }
}

void OtherPlayer::OnDestroy() {
  if (listening_) {
    listening_ = false;
    Base::Events::EnemyHealthChange::RemoveListener(this, &OtherPlayer::OnEnemyHealthChange);
    Base::Events::EnemyDmgAmpChange::RemoveListener(this, &OtherPlayer::OnEnemyDmgAmpChange);
    Base::Events::EnemyAttackChange::RemoveListener(this, &OtherPlayer::OnEnemyAttackChange);
  }
  // An avatar root away on a lunge goes with its view.
  Engine::Node* node = GetNode();
  if (Engine::Node* root = avatarRoot.Get(); root && node && !root->IsChildOf(node)) root->Destroy();
}

void OtherPlayer::RefreshHealth() {
  EnemyDB* enemy = Enemy();
  if (!enemy) return;
  if (Engine::Image* fill = bar.Get()) {
    // The ratio is taken in double and narrowed only at the end, since a float holds only about
    // seven digits and enemy health is counted in 64 bits.
    fill->SetFillAmount(enemy->HealthMax > 0 ? static_cast<float>(static_cast<double>(enemy->Health()) /
                                                                  static_cast<double>(enemy->HealthMax))
                                             : 0.0f);
  }
  if (Engine::Text* label = barLabel.Get()) {
    label->SetText(GameFormat::FormatNumber(enemy->Health()) + " / " + GameFormat::FormatNumber(enemy->HealthMax));
  }
}

void OtherPlayer::RefreshAttack() {
  EnemyDB* enemy = Enemy();
  if (Engine::Text* label = AttackLabel.Get(); label && enemy) label->SetText(std::to_string(enemy->Attack()));
}

void OtherPlayer::RefreshDmgAmp() {
  EnemyDB* enemy = Enemy();
  if (!enemy) return;
  // At zero the badge is switched off and its label keeps the old text until the value is positive
  // again.
  const bool shown = enemy->DmgAmp() > 0;
  if (Engine::Node* badge = DmgAmp.Get()) badge->SetActive(shown);
  if (Engine::Text* label = DmgAmpLabel.Get(); label && shown) label->SetText(std::to_string(enemy->DmgAmp()));
}

void OtherPlayer::OnEnemyHealthChange(int64_t, int64_t) { RefreshHealth(); }
void OtherPlayer::OnEnemyDmgAmpChange(int, int) { RefreshDmgAmp(); }
void OtherPlayer::OnEnemyAttackChange(int, int) { RefreshAttack(); }

void OtherPlayer::OnOtherPlayerClick() {
  GameUI* ui = GameUI::instance.Get();
  EnemyDB* enemy = Enemy();
  if (!ui || !enemy || !ui->matrix->CanPopup()) return;
  OpenPopup<CharacterUI>(ui->matrix, enemy->LevelId).Forget();
}

// ---- the monster ----

Engine::Task<void> OtherPlayer::UpdateAvatar() {
  // Holding a strong reference keeps the object's memory valid across the load, but the view can
  // still be destroyed in the meantime, hence the IsDestroyed check after it.
  std::shared_ptr<OtherPlayer> self = Engine::SharedOf(this);
  EnemyDB* enemy = Enemy();
  const int level = enemy ? enemy->LevelId : 1;
  // Each call takes a new number, so only the latest load is shown. If request 4 is still loading
  // when request 5 starts, 4 finds the counter at 5 and destroys its clone, whichever finishes
  // first.
  const int request = ++self->avatarRequest_;
  if (Engine::SkeletonAnimation* shown = self->avatar.Get()) {
    if (Engine::Node* node = shown->GetNode()) node->Destroy();
  }
  // From here until the load succeeds there is no avatar, and a null clone leaves it that way.
  self->avatar = nullptr;
  Engine::Task<std::shared_ptr<Engine::Node>> cloning =
      Veltrane::Asset::Singleton<Veltrane::Asset::Loader>::Instance()->Clone_Async(MonsterPath(level));
  std::shared_ptr<Engine::Node> clone = co_await cloning;
  if (!clone) co_return;
  Engine::Node* root = self->avatarRoot.Get();
  if (self->IsDestroyed() || !root || request != self->avatarRequest_) {
    // The view went, or a later level's monster was asked for meanwhile.
    clone->Destroy();
    co_return;
  }
  clone->SetParent(root, false);
  clone->SetAnchoredPosition({0, 0, 0});
  clone->SetLocalScale({1, 1, 1});
  self->avatar = clone->GetComponent<Engine::SkeletonAnimation>();
}

Engine::Task<void> OtherPlayer::PlayHit() { return CharacterCard::PlayHit(Engine::SharedOf(this), avatar, "idle"); }

Engine::Task<void> OtherPlayer::PlayDamage(int64_t damageValue) {
  std::shared_ptr<OtherPlayer> self = Engine::SharedOf(this);
  Engine::Task<int64_t> popup = CharacterCard::PlayDamage(self, self->avatar, "idle", self->Damage, self->DamageLabel,
                                                          damageValue, [](int64_t value) -> int64_t {
                                                            // The whole value is passed back, not the health
                                                            // actually taken off; PlayDamage drops the popup's
                                                            // result, so nothing here relies on it.
                                                            if (EnemyDB* enemy = Enemy()) enemy->SubHealth(value);
                                                            return value;
                                                          });
  co_await popup;
}

// ---- the enemy's attack ----

Engine::Task<int> OtherPlayer::PlayAttack(int attackValue) {
  std::shared_ptr<OtherPlayer> self = Engine::SharedOf(this);
  // Only damage that landed counts: the answer stays 0 unless the hit ran.
  auto answer = std::make_shared<int>(0);
  GameUI* ui = GameUI::instance.Get();
  OnePlayer* hero = ui ? ui->onePlayer.Get() : nullptr;
  if (!hero) {
    // Without a hero view the attack still lands, without a lunge.
    GameLogic* logic = GameLogic::Instance();
    co_return logic && logic->playerDB ? logic->playerDB->TakeDamage(attackValue) : 0;
  }
  Engine::Ref<OnePlayer> target(hero);
  // The callback runs after the forward move, so it captures a Ref to the hero and shares
  // ownership of the answer. With 5 shield and enough health, an attack of 12 answers 7.
  Engine::Task<void> lunge = self->DoAttack(
      hero->GetAvatarPos(), [target, attackValue, answer] { return HitHero(target, attackValue, answer); });
  co_await lunge;
  co_return *answer;
}

Engine::Task<void> OtherPlayer::DoAttack(Engine::Vec3 targetPosition,
                                         std::function<Engine::Task<void>()> onTargetAsync) {
  std::shared_ptr<OtherPlayer> self = Engine::SharedOf(this);
  // The callback, start position, parent and sibling index are kept as fields with room for one
  // lunge, so a lunge must finish before the next begins.
  self->onTargetAction = std::move(onTargetAsync);
  Engine::Node* root = self->avatarRoot.Get();
  if (!root) {
    // Nothing to move: the hit still runs.
    if (self->onTargetAction) {
      Engine::Task<void> hit = self->onTargetAction();
      co_await hit;
    }
    co_return;
  }
  // These three must be read before the SetParent below, or the way home would be recorded as the
  // canvas.
  self->startPosition = root->Position();
  self->originalParent = root->Parent();
  self->siblingIndex = root->SiblingIndex();
  GameUI* ui = GameUI::instance.Get();
  if (Engine::Canvas* layer = ui ? ui->GetCanvas() : nullptr) root->SetParent(layer->GetNode(), true);
  std::exception_ptr failure;
  try {
    Engine::TweenHandle forward = Engine::Tweens::Move(root, targetPosition, Duration::EnemyForward);
    forward.SetEase(Engine::Ease::InQuad);
    // The hit starts only after the root has arrived and the sound task has completed.
    co_await forward;
    Engine::Task<void> sound = AudioManager::Instance()->PlayEnemyAttackSound();
    co_await sound;
    // The hit and the way back are both created before either is awaited, so they overlap and the
    // lunge lasts as long as the slower one. Awaiting the hit first would hold the enemy at the
    // hero until the popup ended.
    Engine::Task<void> hit = self->onTargetAction ? self->onTargetAction() : Engine::CompletedTask();
    Engine::Task<void> back = Engine::CompletedTask();
    // The root is looked up again because it may have been destroyed during the awaits; the way
    // back then stays a completed task and only the hit is waited for.
    if (Engine::Node* moving = self->avatarRoot.Get()) {
      Engine::TweenHandle tween = Engine::Tweens::Move(moving, self->startPosition, Duration::EnemyBackward);
      tween.SetEase(Engine::Ease::OutQuad);
      back = tween.ToTask();
    }
    Engine::Task<void> both = Engine::WhenAll({hit, back});
    co_await both;
  } catch (...) {
    failure = std::current_exception();
  }
  // Runs after success and failure alike, since a failed hit or sound would otherwise leave the
  // root under the canvas. The failure is passed on only afterwards.
  self->GiveBackAvatarRoot();
  if (failure) std::rethrow_exception(failure);
}

void OtherPlayer::GiveBackAvatarRoot() {
  Engine::Node* root = avatarRoot.Get();
  Engine::Node* node = GetNode();
  if (!root) return;
  // A destroyed view has no place to take the root back. If OnDestroy has already destroyed it,
  // the null check above has returned.
  if (IsDestroyed() || !node) {
    root->Destroy();
    return;
  }
  // The view's own node stands in when the original parent is gone.
  Engine::Node* home = originalParent.Get() ? originalParent.Get() : node;
  root->SetParent(home, true);
  // The index counts among the home's children, so it can be restored only after the root is back
  // under it.
  root->SetSiblingIndex(siblingIndex);
}
