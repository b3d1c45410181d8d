// The unit passives by trigger and the fly-and-apply helpers of the battle component.
#include <memory>
#include <string>
#include <utility>

#include "Game/Battle/BattleManager.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Effects/FloatingMgr.h"
#include "Game/Relics/RelicManager.h"
#include "Game/State/EnemyDB.h"
#include "Game/State/GameLogic.h"
#include "Game/State/PlayerDB.h"
#include "Game/State/Saturating.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitDetailMgr.h"
#include "engine/core/Log.h"

namespace {

// Every fly starts half a unit above the origin of its start object.
constexpr Engine::Vec3 kFlyStart{0, 0.5f, 0};

std::string Plus(int value) { return "+" + std::to_string(value); }
std::string Minus(int value) { return "-" + std::to_string(value); }

std::string HealthOf(const PlayerDB& player) {
  return std::to_string(player.Health()) + "/" + std::to_string(player.HealthMax());
}

Engine::Task<void> FlyHeal(std::shared_ptr<BattleManager> self, Engine::Ref<Engine::Node> start, int healValue) {
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  Engine::Task<void> flying = FloatingMgr::Instance()->FlyHealthText(start, kFlyStart, self->one, Plus(healValue));
  co_await flying;
  if (!player) co_return;
  player->AddHealth(healValue);
  Engine::Log::Info("双斧被动技能：主角获得" + std::to_string(healValue) + "点治疗（根据星级），当前血量：" +
                    HealthOf(*player));
}

Engine::Task<void> FlyShield(std::shared_ptr<BattleManager> self, Engine::Ref<Engine::Node> start, int shieldValue) {
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  Engine::Task<void> flying = FloatingMgr::Instance()->FlyShieldText(start, kFlyStart, self->one, Plus(shieldValue));
  co_await flying;
  if (player) player->AddShield(shieldValue);
}

Engine::Task<void> FlyAttackReduction(std::shared_ptr<BattleManager> self, Engine::Ref<Engine::Node> start,
                                      int reductionValue) {
  co_await Engine::BindTo(self.get());
  std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB;
  Engine::Task<void> flying =
      FloatingMgr::Instance()->FlyAttackText(start, kFlyStart, self->other, Minus(reductionValue));
  co_await flying;
  // The setter floors the attack at 0.
  if (enemy) enemy->SetAttack(Saturating::Sub(enemy->Attack(), reductionValue));
}

Engine::Task<void> FlyHealthDamage(std::shared_ptr<BattleManager> self, Engine::Ref<Engine::Node> start,
                                   int damageValue) {
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  Engine::Task<void> flying = FloatingMgr::Instance()->FlyHealthText(start, kFlyStart, self->one, Minus(damageValue));
  co_await flying;
  if (!player) co_return;
  const int hurt = player->TakeDamage(damageValue);
  if (hurt > 0) {
    Engine::Task<void> passives = self->OnPlayerIsHurt(hurt);
    co_await passives;
    Engine::Task<void> relics = RelicManager::OnPlayerIsHurt(hurt);
    co_await relics;
  }
  Engine::Log::Info("兽盾被动技能：兽盾造成" + std::to_string(damageValue) + "点自我伤害，当前血量：" +
                    HealthOf(*player));
}

Engine::Task<void> FlyCoins(std::shared_ptr<BattleManager> self, std::shared_ptr<UnitActor> unit) {
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  if (!unit) co_return;
  const int coins = UnitDetailMgr::SpawnCoin(*unit);
  UnitManager* board = self->unitManager.Get();
  UnitSlot* slot = board ? board->GetUnitSlot(unit->posIndex) : nullptr;
  Engine::Ref<Engine::Node> start(slot ? slot->GetNode() : nullptr);
  Engine::Task<void> flying = FloatingMgr::Instance()->FlyCoinText(start, kFlyStart, self->one, Plus(coins));
  co_await flying;
  if (!player) co_return;
  Engine::Task<void> gain = player->AddCoin(coins);
  co_await gain;
}

}  // namespace

// ---------------------------------------------------------------- fly-and-apply helpers

Engine::Task<void> BattleManager::DoFlyHealthAndAddHealth(Engine::Ref<Engine::Node> startTrans, int healValue) {
  return FlyHeal(Engine::SharedOf(this), std::move(startTrans), healValue);
}

Engine::Task<void> BattleManager::DoFlyShieldAndAddShield(Engine::Ref<Engine::Node> startTrans, int shieldValue) {
  return FlyShield(Engine::SharedOf(this), std::move(startTrans), shieldValue);
}

Engine::Task<void> BattleManager::DoFlyAttackReductionAndApply(Engine::Ref<Engine::Node> startTrans,
                                                               int reductionValue) {
  return FlyAttackReduction(Engine::SharedOf(this), std::move(startTrans), reductionValue);
}

Engine::Task<void> BattleManager::DoFlyHealthDamageAndApply(Engine::Ref<Engine::Node> startTrans, int damageValue) {
  return FlyHealthDamage(Engine::SharedOf(this), std::move(startTrans), damageValue);
}

Engine::Task<void> BattleManager::FlyCoinToPlayer(std::shared_ptr<UnitActor> unitActor) {
  return FlyCoins(Engine::SharedOf(this), std::move(unitActor));
}
