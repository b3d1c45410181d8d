/*
 * Draws the hero's numbers and plays damage on the hero. Start draws everything once and then
 * subscribes, after which the change events redraw the labels and the health bar. PlayDamage hands
 * the popup a callback that takes the damage off PlayerDB, and redraws no label itself. InitEvent
 * and DestroyEvent form a pair guarded by one flag.
 */
#include "Game/Board/OnePlayer.h"

#include <string>

#include "Base/Events.h"
#include "Game/Board/CharacterCard.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/OpenPopup.h"
#include "Game/Panels/CharacterUI.h"
#include "Game/State/GameLogic.h"

namespace {

PlayerDB* Player() {
  GameLogic* logic = GameLogic::Instance();
  return logic ? logic->playerDB.get() : nullptr;
}

}  // namespace

Engine::Vec3 OnePlayer::GetAvatarPos() const {
  Engine::SkeletonAnimation* animation = avatar.Get();
  Engine::Node* node = animation ? animation->GetNode() : GetNode();
  Engine::Vec3 base = node ? node->Position() : Engine::Vec3{};
  // Half of 287 is 143.5, so an avatar at y 1000 is aimed at y 1143.5; with no node at all the
  // base is the origin.
  return base + Engine::Vec3(0, AvatarHeight * 0.5f, 0);
}

void OnePlayer::Start() {
  RefreshHealth();
  if (PlayerDB* player = Player()) SetCoinLabel(player->Coin());
  RefreshShield();
  if (Engine::Button* button = avatarButton.Get(); button && !clickListener_) {
    // OnDestroy takes back only the event listeners, so the click handler goes through a Ref,
    // which reads null once the view is gone.
    Engine::Ref<OnePlayer> self(this);
    clickListener_ = button->OnClick().AddListener([self] {
      if (OnePlayer* view = self.Get()) view->OnPlayerClick();
    });
  }
  InitEvent();
}

void OnePlayer::OnDestroy() { DestroyEvent(); }

void OnePlayer::RefreshHealth() {
  PlayerDB* player = Player();
  if (!player) return;
  if (Engine::Image* fill = bar.Get()) {
    // The cast comes before the division, so 30 of 80 fills 0.375 and not 0; a maximum of zero
    // shows an empty bar.
    fill->SetFillAmount(player->HealthMax() > 0 ? static_cast<float>(player->Health()) / player->HealthMax() : 0.0f);
  }
  if (Engine::Text* label = barLabel.Get()) {
    label->SetText(std::to_string(player->Health()) + " / " + std::to_string(player->HealthMax()));
  }
}

void OnePlayer::SetCoinLabel(int Coin) {
  if (Engine::Text* label = coinLabel.Get()) label->SetText(std::to_string(Coin));
}

void OnePlayer::RefreshShield() {
  PlayerDB* player = Player();
  if (Engine::Text* label = shieldLabel.Get(); label && player) label->SetText(std::to_string(player->Shield()));
}

void OnePlayer::InitEvent() {
  if (listening_) return;
  listening_ = true;
  Base::Events::CoinChange::AddListener(this, &OnePlayer::OnCoinChange);
  Base::Events::HealthMaxChange::AddListener(this, &OnePlayer::OnHealthMaxChange);
  Base::Events::HealthChange::AddListener(this, &OnePlayer::OnHealthChange);
  Base::Events::ShieldChange::AddListener(this, &OnePlayer::OnShieldChange);
}

void OnePlayer::DestroyEvent() {
  if (!listening_) return;
  listening_ = false;
  Base::Events::CoinChange::RemoveListener(this, &OnePlayer::OnCoinChange);
  Base::Events::HealthMaxChange::RemoveListener(this, &OnePlayer::OnHealthMaxChange);
  Base::Events::HealthChange::RemoveListener(this, &OnePlayer::OnHealthChange);
  Base::Events::ShieldChange::RemoveListener(this, &OnePlayer::OnShieldChange);
}

// Coins are drawn from the event's own value; health and shield are read again from PlayerDB.
void OnePlayer::OnCoinChange(int, int nowCoin) { SetCoinLabel(nowCoin); }
void OnePlayer::OnHealthMaxChange(int, int) { RefreshHealth(); }
void OnePlayer::OnHealthChange(int, int) { RefreshHealth(); }
void OnePlayer::OnShieldChange(int, int) { RefreshShield(); }

void OnePlayer::OnPlayerClick() {
  GameUI* ui = GameUI::instance.Get();
  if (!ui || !ui->matrix->CanPopup()) return;
  // An argument of 0 asks for the hero's card, where the enemy view passes its level id.
  OpenPopup<CharacterUI>(ui->matrix, 0).Forget();
}

Engine::Task<void> OnePlayer::PlayHit() { return CharacterCard::PlayHit(Engine::SharedOf(this), avatar, "idle1"); }

Engine::Task<int> OnePlayer::PlayDamage(int damageValue) {
  std::shared_ptr<OnePlayer> self = Engine::SharedOf(this);
  Engine::Task<int64_t> popup = CharacterCard::PlayDamage(
      self, self->avatar, "idle1", self->Damage, self->DamageLabel, damageValue, [](int64_t value) -> int64_t {
        // Looked up when the popup calls back, as the run's record may be gone by then; the health
        // lost is then 0.
        PlayerDB* player = Player();
        return player ? player->TakeDamage(static_cast<int>(value)) : 0;
      });
  int64_t lost = co_await popup;
  co_return static_cast<int>(lost);
}
