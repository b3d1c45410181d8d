// The enemy debuffs of the battle component: the damage amplifications of BeastShield and RingBlade
// (turn start), FlyingClaw (player hurt) and Flamehammer (its action), the attack reductions of
// Wolfbane (player hurt) and FrostSpear (every few spins), the BeastShield self-damage, and the two
// kinds that feed on the debuffs: every debuff is one negative effect, which advances the HeavenBlade
// counters and raises the DragonSlayers.
//
// An amplification flies from its unit's slot to the enemy (EnemyDB::AddDmgAmp) and lands when the
// text arrives, without being awaited; a reduction flies the same way and is awaited. Relic raises
// of the same values are no negative effects.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Battle/BattleManager.h"
#include "Game/Battle/BattleWheel.h"
#include "Game/State/EnemyDB.h"
#include "Game/State/GameLogic.h"
#include "Game/State/PlayerDB.h"
#include "Game/State/Saturating.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitDetailMgr.h"
#include "engine/core/InlineFunction.h"
#include "engine/core/LineText.h"
#include "engine/core/Log.h"

namespace {

using BattleWheel::UnitsOf;

// A debuff's log lines come at every hit of the units that make it: put together in place.
using Line = Engine::LineText<>;

std::shared_ptr<EnemyDB> Enemy() { return GameLogic::Instance()->enemyDB; }
int EnemyDmgAmp() {
  std::shared_ptr<EnemyDB> enemy = Enemy();
  return enemy ? enemy->DmgAmp() : 0;
}
int EnemyAttack() {
  std::shared_ptr<EnemyDB> enemy = Enemy();
  return enemy ? enemy->Attack() : 0;
}

// `count` negative effects on the enemy: the HeavenBlade counters one effect after another, then the
// DragonSlayer raises.
Engine::Task<void> NegativeEffects(std::shared_ptr<BattleManager> self, int count) {
  co_await Engine::BindTo(self.get());
  for (int i = 0; i < count; ++i) {
    Engine::Task<void> blades = self->ApplyHeavenBladeNegativeEffectCounter();
    co_await blades;
  }
  for (int i = 0; i < count; ++i) self->ApplyDragonSlayerNegativeEffectPassive();
}

// One amplification of the enemy by every unit of a kind: the raises fly, and each counts as one
// negative effect. `perUnit` writes a unit's line, `total` the closing one (sum, count).
struct Amplification {
  UnitId kind;
  int (*value)(const UnitActor&);
  void (*perUnit)(Line& line, const UnitActor& unit, int value);
  Engine::InlineFunction<void(Line& line, int sum, int count)> total;
};

Engine::Task<void> Amplify(std::shared_ptr<BattleManager> self, Amplification amp) {
  co_await Engine::BindTo(self.get());
  struct Noted {
    int slot;
    int value;
  };
  std::vector<Noted> noted;
  int sum = 0;
  for (const std::shared_ptr<UnitActor>& unit : UnitsOf(amp.kind)) {
    const int value = amp.value(*unit);
    noted.push_back({unit->posIndex, value});
    sum = Saturating::Add(sum, value);
    Line line;
    amp.perUnit(line, *unit, value);
    Engine::Log::Info(line);
  }
  if (std::shared_ptr<EnemyDB> enemy = Enemy()) {
    for (const Noted& n : noted) enemy->AddDmgAmp(n.value, n.slot);
  }
  const int count = static_cast<int>(noted.size());
  if (count == 0) co_return;
  Engine::Task<void> effects = NegativeEffects(self, count);
  co_await effects;
  // The amplification as it stands, without the raises still in flight.
  Line line;
  amp.total(line, sum, count);
  Engine::Log::Info(line);
}

void PerUnitAmp(Line& line, const char* kind, const UnitActor& unit, int value) {
  line << kind << "被动技能：" << unit.star << "星" << kind << "提供" << value << "%伤害增幅";
}
void Counts(Line& line, int count) { line << "，倚天剑触发" << count << "次，屠龙刀触发" << count << "次"; }

}  // namespace

Engine::Task<void> BattleManager::ApplyBeastShieldSelfDamage() {
  std::vector<Engine::Task<void>> flies;
  for (const std::shared_ptr<UnitActor>& shield : UnitsOf(UnitId::BeastShield)) {
    flies.push_back(DoFlyHealthDamageAndApply(BattleWheel::SlotNode(*this, shield->posIndex),
                                              UnitDetailMgr::BeastShieldSelfDamage(*shield)));
  }
  return Engine::WhenAll(std::move(flies));
}

Engine::Task<void> BattleManager::ApplyBeastShieldDamageAmplification() {
  return Amplify(Engine::SharedOf(this),
                 {UnitId::BeastShield, &UnitDetailMgr::BeastShieldDamageAmplification,
                  [](Line& line, const UnitActor& unit, int value) { PerUnitAmp(line, "兽盾", unit, value); },
                  [](Line& line, int sum, int count) {
                    line << "兽盾被动技能总计：敌人受到伤害增幅+" << sum << "%，当前总增幅：" << EnemyDmgAmp() << "%";
                    Counts(line, count);
                  }});
}

Engine::Task<void> BattleManager::ApplyRingBladeTurnStartDamageAmplification() {
  return Amplify(Engine::SharedOf(this),
                 {UnitId::RingBlade, &UnitDetailMgr::RingBladeDamageAmplification,
                  [](Line& line, const UnitActor& unit, int value) { PerUnitAmp(line, "环刀", unit, value); },
                  [](Line& line, int sum, int count) {
                    line << "环刀被动技能总计：回合开始时，敌人受到伤害增幅+" << sum << "%，当前总增幅："
                         << EnemyDmgAmp() << "%";
                    Counts(line, count);
                  }});
}

Engine::Task<void> BattleManager::ApplyFlyingClawDamageAmplification(int hurtValue) {
  return Amplify(Engine::SharedOf(this),
                 {UnitId::FlyingClaw, &UnitDetailMgr::FlyingClawDamageAmplification,
                  [](Line& line, const UnitActor& unit, int value) { PerUnitAmp(line, "飞爪", unit, value); },
                  [hurtValue](Line& line, int sum, int count) {
                    line << "飞爪被动技能总计：主角受伤" << hurtValue << "点，敌人受到伤害增幅+" << sum
                         << "%，当前总增幅：" << EnemyDmgAmp() << "%";
                    Counts(line, count);
                  }});
}

Engine::Task<void> BattleManager::ApplyWolfbaneEnemyAttackReduction(int hurtValue) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::vector<Engine::Task<void>> flies;
  int total = 0;
  int count = 0;
  for (const std::shared_ptr<UnitActor>& wolfbane : UnitsOf(UnitId::Wolfbane)) {
    const int reduction = UnitDetailMgr::WolfbaneEnemyAttackReduction(*wolfbane);
    total = Saturating::Add(total, reduction);
    ++count;
    flies.push_back(self->DoFlyAttackReductionAndApply(BattleWheel::SlotNode(*self, wolfbane->posIndex), reduction));
    Engine::Log::Info(Line() << "狼牙棒被动技能：" << wolfbane->star << "星狼牙棒降低敌人" << reduction << "点攻击力");
  }
  Engine::Task<void> landed = Engine::WhenAll(std::move(flies));
  co_await landed;
  if (total <= 0) co_return;
  Engine::Task<void> effects = NegativeEffects(self, count);
  co_await effects;
  Line line;
  line << "狼牙棒被动技能总计：主角受伤" << hurtValue << "点，敌人攻击力-" << total << "，当前敌人攻击力："
       << EnemyAttack();
  Counts(line, count);
  Engine::Log::Info(line);
}

Engine::Task<void> BattleManager::ApplyFlamehammerDamageMultiplier(std::shared_ptr<UnitActor> hammer) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  if (!hammer) co_return;
  const int value = UnitDetailMgr::FlamehammerDamageAmplification(*hammer);
  if (std::shared_ptr<EnemyDB> enemy = Enemy()) enemy->AddDmgAmp(value, hammer->posIndex);
  Engine::Task<void> effects = NegativeEffects(self, 1);
  co_await effects;
  Line line;
  line << "赤焰战锤被动技能：" << hammer->star << "星赤焰战锤增加敌人受到伤害提升+" << value << "%，当前总伤害增幅："
       << EnemyDmgAmp() << "%";
  Counts(line, 1);
  Engine::Log::Info(line);
}

Engine::Task<void> BattleManager::ApplyFrostSpearRotationCounter() {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  const int threshold = UnitDetailMgr::FrostSpearRotationThreshold();
  // The spears are handled one after another; each place is read when the walk reaches it.
  for (int slot = 0; slot < PlayerDB::WheelSlots; ++slot) {
    std::shared_ptr<UnitActor> spear = BattleWheel::UnitAt(slot);
    if (!BattleWheel::Is(spear.get(), UnitId::FrostSpear)) continue;
    spear->extraData = Saturating::Add(spear->extraData, 1);
    Engine::Log::Info(Line() << "玄冰枪被动技能：旋转计数+1，当前累计：" << spear->extraData << "/" << threshold);
    if (spear->extraData < threshold) continue;
    spear->extraData = 0;
    Engine::Task<void> reduction = self->ApplyFrostSpearEnemyAttackReduction(spear);
    co_await reduction;
    Engine::Log::Info("玄冰枪被动技能触发：累计旋转达到阈值，敌人攻击力减少！计数重置为0");
  }
}

Engine::Task<void> BattleManager::ApplyFrostSpearEnemyAttackReduction(std::shared_ptr<UnitActor> spear) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  if (!spear) co_return;
  const int value = UnitDetailMgr::FrostSpearAttackReduction(*spear);
  Engine::Task<void> landed = self->DoFlyAttackReductionAndApply(BattleWheel::SlotNode(*self, spear->posIndex), value);
  co_await landed;
  Engine::Task<void> effects = NegativeEffects(self, 1);
  co_await effects;
  Line line;
  line << "玄冰枪被动技能：" << spear->star << "星玄冰枪减少敌人攻击力" << value << "，当前敌人攻击力："
       << EnemyAttack();
  Counts(line, 1);
  Engine::Log::Info(line);
}

Engine::Task<void> BattleManager::ApplyHeavenBladeNegativeEffectCounter() {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  BattleWheel::UnitList marked = BattleWheel::CountTowardsThreshold(
      UnitId::HeavenBlade, 1, &UnitDetailMgr::HeavenBladeNegativeEffectThreshold,
      "倚天剑被动技能：负面效果计数+1，当前累计：", "倚天剑被动技能触发：负面效果达到阈值，准备攻击敌人！计数重置为0");
  Engine::Task<void> strikes = BattleWheel::StrikeInTurn(self, std::move(marked));
  co_await strikes;
}

void BattleManager::ApplyDragonSlayerNegativeEffectPassive() {
  for (const std::shared_ptr<UnitActor>& slayer : UnitsOf(UnitId::DragonSlayer)) {
    const int bonus = UnitDetailMgr::DragonSlayerAttackBonus(*slayer);
    slayer->AddAttack(bonus);
    Engine::Log::Info(Line() << "屠龙刀被动技能：" << slayer->star << "星屠龙刀攻击力+" << bonus << "，当前攻击力："
                             << slayer->TotalAttack());
  }
}
