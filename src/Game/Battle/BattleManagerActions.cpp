// The unit actions on selection: the plain attack of the 26 kinds whose own effect is a passive, and
// the five attacks with steps of their own (DragonCannon, ButterflyKnife, Flamehammer, BlazingFlame,
// SavageFang).
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Battle/BattleManager.h"
#include "Game/Battle/BattleWheel.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Effects/FloatingMgr.h"
#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/Saturating.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitDetailMgr.h"
#include "engine/core/Log.h"

namespace {

// The turn a boost belongs to: the run's record, its level and the level's turn. The end-of-turn
// reset runs after the turn counter has moved on, so a boost whose turn is over is one that reset
// has undone (or is about to undo).
struct BoostTurn {
  const PlayerDB* player = nullptr;
  int level = 0;
  int turn = 0;
  bool operator==(const BoostTurn&) const = default;
};

BoostTurn CurrentBoostTurn() {
  GameLogic* logic = GameLogic::Instance();
  BoostTurn mark;
  mark.player = logic->playerDB.get();
  mark.level = logic->playerDB ? logic->playerDB->LevelId : 0;
  mark.turn = logic->gameData ? logic->gameData->turn : 0;
  return mark;
}

// A turn boost's gain flying from `sourceIndex` to the unit, started without being awaited. It
// lands as nothing when its turn has ended meanwhile, so a late boost never outlives the reset that
// belongs to it; a boost that finds the unit's saved attack cleared saves it again as it lands.
// Without a slot view for the unit nothing changes.
Engine::Task<void> FlyTurnBoost(std::shared_ptr<UnitActor> unit, int64_t increase, int sourceIndex, BoostTurn turn) {
  Engine::Node* target = LiveScreen::GetSlotNode(unit->posIndex);
  if (!target) co_return;
  std::exception_ptr failure;
  try {
    Engine::Task<void> flying = FloatingMgr::Instance()->FlyAttackText(
        LiveScreen::GetSlotNode(sourceIndex), Engine::Vec3{0, 0, 0}, target, "+" + std::to_string(increase));
    co_await flying;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!(CurrentBoostTurn() == turn)) {
    Engine::Log::Info("蝴蝶刀效果：" + unit->oneUnit->showName + " 的本回合加成在回合结束后到达，不再生效");
  } else {
    if (unit->originalAttack == 0) unit->originalAttack = unit->TotalAttack();
    unit->_totalAttack = Saturating::Add(unit->_totalAttack, increase);
    if (BattleWheel::OnBoard(unit)) LiveScreen::RefreshUnit(unit->posIndex);
  }
  if (failure && !Engine::IsCancellation(failure)) std::rethrow_exception(failure);
}

// The lunge's hit of BlazingFlame and SavageFang: the damage as given (no amplification), then the
// action's own line.
Engine::Task<void> HitThenLog(int64_t damage, std::string line) {
  Engine::Task<void> hit = BattleManager::DamageEnemy(damage);
  co_await hit;
  Engine::Log::Info(line);
}

}  // namespace

// ---------------------------------------------------------------- the plain attack kinds
// Each kind's own effect is a passive reacting to game events.

Engine::Task<void> BattleManager::DoDagger(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoGroundSpikes(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoHookedSickle(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoIronFan(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoMeteorHammer(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoScimitar(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoTwinAxes(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoBoneSpear(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoBeastShield(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoTotemAltar(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoWarDrum(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoDemonMask(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoJadeDisc(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoCauldron(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoSpiritZither(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoIronUmbrella(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoPagoda(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoGearMatrix(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoFlyingClaw(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoWolfbane(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoRingBlade(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoStormfork(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoSunsetBow(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoFrostSpear(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoHeavenBlade(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}
Engine::Task<void> BattleManager::DoDragonSlayer(std::shared_ptr<UnitActor> unitActor) {
  return DoPlainAttack(std::move(unitActor));
}

// ---------------------------------------------------------------- DragonCannon

Engine::Task<void> BattleManager::DoDragonCannon(std::shared_ptr<UnitActor> unitActor) {
  if (unitActor) ApplyDragonCannonPassive(*unitActor);
  return DoPlainAttack(std::move(unitActor));
}

void BattleManager::ApplyDragonCannonPassive(const UnitActor& selectedCannon) {
  const int bonus = UnitDetailMgr::DragonCannonAttackBonus(selectedCannon);
  int raised = 0;
  for (const std::shared_ptr<UnitActor>& cannon : BattleWheel::UnitsOf(UnitId::DragonCannon)) {
    if (cannon->posIndex == selectedCannon.posIndex || !BattleWheel::IsOpen(cannon->posIndex)) continue;
    // A permanent gain: the saved attack of a turn boost is left alone.
    cannon->AddAttack(bonus, selectedCannon.posIndex);
    ++raised;
    Engine::Log::Info("云龙炮被动技能：" + std::to_string(cannon->star) + "星云龙炮永久获得" + std::to_string(bonus) +
                      "攻击力，当前攻击力：" + std::to_string(cannon->TotalAttack()));
  }
  if (raised > 0) {
    Engine::Log::Info("云龙炮被动技能触发：" + std::to_string(selectedCannon.star) + "星云龙炮被选中，轮盘内" +
                      std::to_string(raised) + "个云龙炮永久攻击力+" + std::to_string(bonus));
  }
}

// ---------------------------------------------------------------- ButterflyKnife

Engine::Task<void> BattleManager::DoButterflyKnife(std::shared_ptr<UnitActor> unitActor, SlotList unitList) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Engine::Task<void> attack = self->AtttackToEnemy(unitActor);
  co_await attack;
  const int knifeSlot = unitActor->posIndex;
  SlotList selected = self->GetCurrentTurnSelectedUnits(knifeSlot, unitList);
  self->ApplyRangersDamageBoost(selected, unitActor->star + 1, knifeSlot);
  self->SetBox(knifeSlot, false);
}

SlotList BattleManager::GetCurrentTurnSelectedUnits(int slotIndex, const SlotList& unitList) const {
  SlotList selected;
  std::shared_ptr<UnitActor> knife = BattleWheel::UnitAt(slotIndex);
  if (!knife) return selected;
  const Faction faction = knife->oneUnit->faction;
  for (int slot : unitList) {
    if (slot == slotIndex || slot >= PlayerDB::WheelSlots || !BattleWheel::IsOpen(slot)) continue;
    std::shared_ptr<UnitActor> unit = BattleWheel::UnitAt(slot);
    if (unit && unit->oneUnit->faction == faction) selected.push_back(slot);
  }
  return selected;
}

void BattleManager::ApplyRangersDamageBoost(const SlotList& selectedUnits, int multiple, int butterflyKnifeSlot) {
  const BoostTurn turn = CurrentBoostTurn();
  for (int slot : selectedUnits) {
    std::shared_ptr<UnitActor> unit = BattleWheel::UnitAt(slot);
    if (!unit || unit->oneUnit->faction != Faction::Rangers) continue;
    const int64_t total = unit->TotalAttack();
    // A turn boost: the end-of-turn reset gives back the attack saved before the first one.
    if (unit->originalAttack == 0) unit->originalAttack = total;
    const int64_t increase = Saturating::Sub(Saturating::Mul<int64_t>(multiple, total), total);
    if (increase != 0) FlyTurnBoost(unit, increase, butterflyKnifeSlot, turn).Forget();
    Engine::Log::Info("蝴蝶刀效果：" + unit->oneUnit->showName + " 攻击力从" + std::to_string(total) + "增加" +
                      std::to_string(increase) + "变为" + std::to_string(unit->TotalAttack()));
  }
}

// ---------------------------------------------------------------- Flamehammer

Engine::Task<void> BattleManager::DoFlamehammer(std::shared_ptr<UnitActor> unitActor) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  // The raise lands when its fly text ends; the hammer's own hit reads the amplification then.
  Engine::Task<void> debuff = self->ApplyFlamehammerDamageMultiplier(unitActor);
  co_await debuff;
  Engine::Task<void> attack = self->DoPlainAttack(unitActor);
  co_await attack;
}

// ---------------------------------------------------------------- BlazingFlame

Engine::Task<void> BattleManager::DoBlazingFlame(std::shared_ptr<UnitActor> unitActor) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = BattleWheel::Player();
  if (player) {
    // 20% of the current health, truncated: it never takes the last health point.
    const int selfDamage = Saturating::FromFloat<int32_t>(static_cast<float>(player->Health()) * 0.2f);
    if (selfDamage > 0) {
      // The hurt reactions (passives, relics, a relic spin they start) run to their end inside.
      Engine::Task<void> hurt =
          self->DoFlyHealthDamageAndApply(BattleWheel::SlotNode(*self, unitActor->posIndex), selfDamage);
      co_await hurt;
      Engine::Log::Info("烈焰技能：主角失去" + std::to_string(selfDamage) + "点生命值（20%当前生命值），当前血量：" +
                        std::to_string(player->Health()) + "/" + std::to_string(player->HealthMax()));
    }
  }
  std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB;
  const int percent = UnitDetailMgr::BlazingFlameEnemyDamagePercent(*unitActor);
  const float share = static_cast<float>(percent) / 100.0f;
  // Both computed before the lunge, from the enemy's health as it stands now.
  const int enemyDamage = enemy ? Saturating::FromFloat<int32_t>(share * static_cast<float>(enemy->Health())) : 0;
  if (enemyDamage > 0) {
    std::string line = "烈焰技能：" + std::to_string(unitActor->star) + "星烈焰对敌人造成" +
                       std::to_string(enemyDamage) + "点伤害（" + std::to_string(percent) + "%敌人当前血量）";
    Engine::Task<void> lunge =
        self->LungeAtEnemy(unitActor, [enemyDamage, line] { return HitThenLog(enemyDamage, line); });
    co_await lunge;
  }
  self->SetBox(unitActor->posIndex, false);
}

// ---------------------------------------------------------------- SavageFang

Engine::Task<void> BattleManager::DoSavageFang(std::shared_ptr<UnitActor> unitActor) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = BattleWheel::Player();
  const int lost = player ? Saturating::Sub(player->HealthMax(), player->Health()) : 0;
  if (lost <= 0) {
    Engine::Log::Info("狂牙技能：主角未丢失血量，无法造成伤害");
  } else {
    const int multiple = UnitDetailMgr::SavageFangDamageMultiplier(*unitActor);
    const int damage = Saturating::Mul(lost, multiple);
    std::string line = "狂牙技能：" + std::to_string(unitActor->star) + "星狂牙基于主角丢失血量" +
                       std::to_string(lost) + "点，造成" + std::to_string(damage) + "点伤害（" +
                       std::to_string(multiple) + "倍）";
    Engine::Task<void> lunge = self->LungeAtEnemy(unitActor, [damage, line] { return HitThenLog(damage, line); });
    co_await lunge;
  }
  self->SetBox(unitActor->posIndex, false);
}
