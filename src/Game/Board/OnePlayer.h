#pragma once
// The hero view (the component of "Assets/Pellmont/Res/Prefabs/OnePlayer.prefab", made under the
// game screen's hero anchor): the hero's animated avatar, the health bar with its label, the coin
// and shield labels, and the damage popup. It is the parent of the player's icon toasts and the
// target of the enemy's lunge. Every number it shows is read from PlayerDB when drawn; the four
// listeners are bound when it starts and removed when it is destroyed.
#include <memory>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class OnePlayer : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/OnePlayer.prefab";
  static constexpr int AvatarHeight = 287;

  // ---- bound by the template ----
  Engine::Ref<Engine::SkeletonAnimation> avatar;
  Engine::Ref<Engine::Button> avatarButton;
  Engine::Ref<Engine::Image> bar;
  Engine::Ref<Engine::Text> barLabel;
  Engine::Ref<Engine::Text> coinLabel;
  Engine::Ref<Engine::Text> shieldLabel;
  Engine::Ref<Engine::Image> Damage;
  Engine::Ref<Engine::Text> DamageLabel;

  int GetAvatarHeight() const { return AvatarHeight; }
  // The avatar's world position plus half its height upwards: the target of the enemy's lunge.
  Engine::Vec3 GetAvatarPos() const;

  void RefreshHealth();
  void SetCoinLabel(int Coin);
  void RefreshShield();
  void InitEvent();
  void DestroyEvent();
  void OnCoinChange(int prevCoin, int nowCoin);
  void OnHealthMaxChange(int prevHealthMax, int nowHealthMax);
  void OnHealthChange(int prevHealth, int nowHealth);
  void OnShieldChange(int prevShield, int nowShield);
  // Opens the character card of the hero when Matrix::CanPopup.
  void OnPlayerClick();
  Engine::Task<void> PlayHit();
  // The damage popup: shield first, then health; answers the health lost.
  Engine::Task<int> PlayDamage(int damageValue);

  void Start() override;
  void OnDestroy() override;

 private:
  bool listening_ = false;
  int clickListener_ = 0;
};
