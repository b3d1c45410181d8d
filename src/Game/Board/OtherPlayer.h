#pragma once
// The enemy view (the component of "Assets/Pellmont/Res/Prefabs/OtherPlayer.prefab", made under the
// game screen's enemy anchor): the level's monster avatar, the health bar with its label, the attack
// label, the damage amplification badge and the damage popup. It also performs the enemy's attack:
// a lunge of the avatar to the hero view, whose hit runs the hero's damage popup.
//
// The lunge takes the avatar root onto the game screen's canvas and always gives it back to this
// view, at its place among the view's children, also when the hit failed; a view destroyed during a
// lunge destroys the root with it (which ends the lunge).
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class OtherPlayer : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/OtherPlayer.prefab";
  // The monster of level n (1-10); every later level shows number 11.
  static std::string MonsterPath(int levelId);

  // ---- bound by the template ----
  Engine::Ref<Engine::Node> avatarRoot;
  Engine::Ref<Engine::Button> avatarButton;
  Engine::Ref<Engine::Image> bar;
  Engine::Ref<Engine::Text> barLabel;
  Engine::Ref<Engine::Text> AttackLabel;
  Engine::Ref<Engine::Node> DmgAmp;
  Engine::Ref<Engine::Text> DmgAmpLabel;
  Engine::Ref<Engine::Image> Damage;
  Engine::Ref<Engine::Text> DamageLabel;
  // ---- the loaded avatar and the lunge's working state ----
  Engine::Ref<Engine::SkeletonAnimation> avatar;
  Engine::Vec3 startPosition{};
  std::function<Engine::Task<void>()> onTargetAction;
  Engine::Ref<Engine::Node> originalParent;
  int siblingIndex = 0;

  void RefreshHealth();
  void RefreshAttack();
  void RefreshDmgAmp();
  void OnEnemyHealthChange(int64_t prevHealth, int64_t nowHealth);
  void OnEnemyDmgAmpChange(int prevDmgAmp, int nowDmgAmp);
  void OnEnemyAttackChange(int prevAttack, int nowAttack);
  void OnOtherPlayerClick();
  // Loads the monster of the current level in place of the one shown.
  Engine::Task<void> UpdateAvatar();
  Engine::Task<void> PlayHit();
  // The damage popup: the enemy's health falls by the value (floored at 0).
  Engine::Task<void> PlayDamage(int64_t damageValue);
  // The enemy's attack on the hero; answers the health the hero lost (0 when the hit never ran).
  Engine::Task<int> PlayAttack(int attackValue);
  Engine::Task<void> DoAttack(Engine::Vec3 targetPosition, std::function<Engine::Task<void>()> onTargetAsync);

  void Start() override;
  void OnDestroy() override;

 private:
  void GiveBackAvatarRoot();

  bool listening_ = false;
  int clickListener_ = 0;
  int avatarRequest_ = 0;  // the latest UpdateAvatar; an older one's clone is dropped
};
