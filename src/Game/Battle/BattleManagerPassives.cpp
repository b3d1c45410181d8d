// The unit passives by trigger (one dispatcher per trigger: coin gain, turn start, spin end, player
// hurt, unit summoned, unit bought, unit sold) and the fly-and-apply helpers of the battle component.
//
// Each passive walks the wheel (places 0-15, empty ones skipped) and lets every unit of its kind act
// with its values from UnitDetailMgr. The coin-gain, spin-end, hurt and summon dispatchers hold the
// passive window (Matrix::Phase::PassiveSkill) while they run; the window counts its depth, so a
// dispatcher nested inside another, or one running beside another, never closes the other's window,
// and a dispatcher that fails still closes its own.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Battle/BattleManager.h"
#include "Game/Battle/BattleWheel.h"
#include "Game/Effects/FloatingMgr.h"
#include "Game/State/EnemyDB.h"
#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/Matrix.h"
#include "Game/State/PlayerDB.h"
#include "Game/State/RelicManager.h"
#include "Game/State/Saturating.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitDetailMgr.h"
#include "Game/State/UnitMap.h"
#include "engine/core/Log.h"

namespace {

// Every fly starts half a unit above the origin of its start object.
constexpr Engine::Vec3 kFlyStart{0, 0.5f, 0};

// The sign is set in front of the number as it stands, so this expects an amount of zero or more:
// 5 gives "+5", while -5 would read "+-5".
std::string Plus(int value) { return "+" + std::to_string(value); }
std::string Minus(int value) { return "-" + std::to_string(value); }

std::string HealthOf(const PlayerDB& player) {
  return std::to_string(player.Health()) + "/" + std::to_string(player.HealthMax());
}

}  // namespace

// ---------------------------------------------------------------- fly-and-apply helpers

Engine::Task<void> BattleManager::DoFlyHealthAndAddHealth(Engine::Ref<Engine::Node> start, int healValue) {
  // The coroutine keeps its own shared reference in its frame, so the component stays alive across
  // the awaits below even if every other owner lets go of it while the text flies.
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  // The player is fetched before the flight: the heal goes to the one who was current when the
  // text started, even if GameLogic holds another by the time it arrives.
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  Engine::Task<void> flying = FloatingMgr::Instance()->FlyHealthText(start, kFlyStart, self->one, Plus(healValue));
  co_await flying;
  // Without a player the text still flies, but there is nobody to heal.
  if (!player) co_return;
  // Applied only after the awaited flight, so the health changes when the number reaches its
  // target and not when it leaves.
  player->AddHealth(healValue);
  Engine::Log::Info("双斧被动技能：主角获得" + std::to_string(healValue) + "点治疗（根据星级），当前血量：" +
                    HealthOf(*player));
}

// Daggers, scimitars and stormforks share this helper. Several may be in flight at once; each adds
// its own shield after its own text has landed, so no shared total has to be built up first.
Engine::Task<void> BattleManager::DoFlyShieldAndAddShield(Engine::Ref<Engine::Node> start, int shieldValue) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  Engine::Task<void> flying = FloatingMgr::Instance()->FlyShieldText(start, kFlyStart, self->one, Plus(shieldValue));
  co_await flying;
  if (player) player->AddShield(shieldValue);
}

Engine::Task<void> BattleManager::DoFlyAttackReductionAndApply(Engine::Ref<Engine::Node> start, int reductionValue) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB;
  Engine::Task<void> flying =
      FloatingMgr::Instance()->FlyAttackText(start, kFlyStart, self->other, Minus(reductionValue));
  // The attack must be read after this await. Two reductions of 3 in flight together take an
  // attack of 10 to 7 and then to 4; had each read the 10 before flying, the second would write 7
  // again.
  co_await flying;
  // The setter floors the attack at 0.
  if (enemy) enemy->SetAttack(Saturating::Sub(enemy->Attack(), reductionValue));
}

// The way for a passive to harm its own player. It ends only when the reactions to that harm have
// run too, so a caller that awaits it continues with all of them settled.
Engine::Task<void> BattleManager::DoFlyHealthDamageAndApply(Engine::Ref<Engine::Node> start, int damageValue) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  Engine::Task<void> flying = FloatingMgr::Instance()->FlyHealthText(start, kFlyStart, self->one, Minus(damageValue));
  co_await flying;
  if (!player) co_return;
  // The reactions work with the amount TakeDamage returns, not with damageValue, and a result of 0
  // or less sets off none of them.
  const int hurt = player->TakeDamage(damageValue);
  if (hurt > 0) {
    // The unit passives finish before the relics begin. OnPlayerIsHurt opens a passive window of
    // its own, which may lie inside one that is already held.
    Engine::Task<void> passives = self->OnPlayerIsHurt(hurt);
    co_await passives;
    Engine::Task<void> relics = RelicManager::OnPlayerIsHurt(hurt);
    co_await relics;
  }
  Engine::Log::Info("兽盾被动技能：兽盾造成" + std::to_string(damageValue) + "点自我伤害，当前血量：" +
                    HealthOf(*player));
}

// Flies the coins a unit yields from its slot to the player and then pays them out.
Engine::Task<void> BattleManager::FlyCoinToPlayer(std::shared_ptr<UnitActor> unit) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  if (!unit) co_return;
  // The amount is fixed before the flight, so the text and the payment agree even if the unit
  // changes or leaves the wheel in the meantime.
  const int coins = UnitDetailMgr::SpawnCoin(*unit);
  Engine::Task<void> flying = FloatingMgr::Instance()->FlyCoinText(BattleWheel::SlotNode(*self, unit->posIndex),
                                                                   kFlyStart, self->one, Plus(coins));
  co_await flying;
  if (!player) co_return;
  // The gain is a task of its own and is awaited, so whatever it runs is over before this method
  // ends.
  Engine::Task<void> gain = player->AddCoin(coins);
  co_await gain;
}

// ---------------------------------------------------------------- dispatchers

namespace {

using BattleWheel::Name;
using BattleWheel::UnitsOf;

std::string S(int64_t value) { return std::to_string(value); }

// The passive window of the live screen, held until the scope ends (nothing without a screen).
PhaseScope PassiveWindow() {
  // The result has to be kept in a named local: a discarded scope would be destroyed at once and
  // the window closed before the first passive ran.
  std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix();
  return matrix ? matrix->Hold(Matrix::Phase::PassiveSkill) : PhaseScope();
}

}  // namespace

// Runs the coin passives in a fixed order, one kind after another. Only the sickles and the fans
// use the size of the gain, nowCoin - prevCoin; daggers, spikes and hammers act once per gain,
// however large it is.
Engine::Task<void> BattleManager::OnCoinChangeAdd(int prevCoin, int nowCoin) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  // As a local of the coroutine the window spans all the awaits below and closes on a normal end
  // as well as on an exception.
  PhaseScope window = PassiveWindow();
  Engine::Task<void> daggers = self->ApplyDaggerAddShield(prevCoin, nowCoin);
  co_await daggers;
  self->ApplyGroundSpikesAdjacentAttack();
  Engine::Task<void> sickles = self->ApplyToHookedSickle(prevCoin, nowCoin);
  co_await sickles;
  // The fans and hammers are looked up here, after the sickles' strikes, so they are the ones on
  // the wheel by then and not those present when the coins came in.
  self->ApplyToIronFan(prevCoin, nowCoin);
  self->ApplyToMeteorHammer(prevCoin, nowCoin);
}

Engine::Task<void> BattleManager::OnTurnStart() {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix();
  // A lost battle starts no further turn. Without a live screen there is no defeat to ask about
  // and the turn start runs as usual.
  if (matrix && matrix->IsBattleDefeat()) co_return;
  self->UpdateEnemyAttack();
  Engine::Task<void> selfDamage = self->ApplyBeastShieldSelfDamage();
  co_await selfDamage;
  Engine::Task<void> shields = self->ApplyBeastShieldDamageAmplification();
  co_await shields;
  Engine::Task<void> blades = self->ApplyRingBladeTurnStartDamageAmplification();
  co_await blades;
}

Engine::Task<void> BattleManager::OnOnePKEnd() {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  PhaseScope window = PassiveWindow();
  // Awaited, so every heal has been added before the window closes and the spear counter starts.
  Engine::Task<void> axes = self->ApplyTwinAxesHeal();
  co_await axes;
  // The spear counter runs on after the window has closed.
  self->ApplyFrostSpearRotationCounter().Forget();
}

// Takes the damage actually suffered. The passives that count or scale by damage receive it as it
// is; scimitars and demon masks ignore the size and act once per hurt.
Engine::Task<void> BattleManager::OnPlayerIsHurt(int hurtValue) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  PhaseScope window = PassiveWindow();
  Engine::Task<void> scimitars = self->ApplyToScimitar(hurtValue);
  co_await scimitars;
  self->ApplyBoneSpearAdjacentAttack();
  // The altars may strike, and they do so one at a time; the drums and masks below wait until the
  // last of those strikes has ended.
  Engine::Task<void> altars = self->ApplyTotemAltarDamageAccumulation(hurtValue);
  co_await altars;
  self->ApplyWarDrumDamageAccumulation(hurtValue);
  self->ApplyDemonMaskMaxHealthIncrease(hurtValue);
  Engine::Task<void> claws = self->ApplyFlyingClawDamageAmplification(hurtValue);
  co_await claws;
  Engine::Task<void> wolfbanes = self->ApplyWolfbaneEnemyAttackReduction(hurtValue);
  co_await wolfbanes;
}

// Every summon counts for the zithers and starts the matrix rounds; the three passives in between
// answer only to a summoned unit of the MachinaSect.
Engine::Task<void> BattleManager::OnUnitSummonedPassiveSkills(UnitId summonedUnitId, int summonedPosition) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  PhaseScope window = PassiveWindow();
  Engine::Task<void> zithers = self->ApplySpiritZitherSummonPassive();
  co_await zithers;
  // The faction comes from the catalogue entry of the id, not from the unit on the wheel, so it is
  // known even if that unit has already gone. An id without an entry skips the faction passives
  // but still reaches the matrix rounds.
  std::shared_ptr<const OneUnit> summoned = UnitMap::Find(summonedUnitId);
  if (summoned && summoned->faction == Faction::MachinaSect) {
    self->ApplyJadeDiscSummonPassive(summonedPosition);
    Engine::Task<void> cauldrons = self->ApplyCauldronSummonPassive();
    co_await cauldrons;
    self->ApplyIronUmbrellaSummonPassive();
  }
  // Last, because a round is a whole attack sequence: the zither strikes and cauldron heals of
  // this summon are finished before it begins.
  Engine::Task<void> rounds = self->ApplyGearMatrixSummonPassive();
  co_await rounds;
}

// Nothing here has to be awaited, so this dispatcher is a plain call and holds no passive window.
void BattleManager::OnUnitBought() { ApplySunsetBowPurchasePassive(); }

// Each stormfork on the wheel grants its own shield for a sale. The star of the sold unit appears
// in the log only and does not change the amount.
Engine::Task<void> BattleManager::ApplyStormforkSellPassive(int soldUnitStar) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::vector<Engine::Task<void>> flies;
  for (const std::shared_ptr<UnitActor>& fork : UnitsOf(UnitId::Stormfork)) {
    const int shield = UnitDetailMgr::StormforkShieldValue(*fork);
    // Skipped before a fly is made, so no "+0" text appears.
    if (shield <= 0) continue;
    flies.push_back(self->DoFlyShieldAndAddShield(BattleWheel::SlotNode(*self, fork->posIndex), shield));
    Engine::Log::Info("雷霆叉被动技能：" + S(fork->star) + "星雷霆叉提供" + S(shield) + "点护盾（出售了" +
                      S(soldUnitStar) + "星单位）");
  }
  // The flies are gathered first and awaited together, so the sale waits for the whole group once
  // instead of for each fork in turn.
  Engine::Task<void> all = Engine::WhenAll(std::move(flies));
  co_await all;
}

// ---------------------------------------------------------------- coin gain

namespace {

// A free coroutine that takes the component by value: the parameter is copied into the frame and
// keeps the component alive between strikes.
Engine::Task<void> RunHookedSickles(std::shared_ptr<BattleManager> self, int gained) {
  co_await Engine::BindTo(self.get());
  const int threshold = UnitDetailMgr::HookedSickle_CoinThreshold;
  // The walk reads each place when it reaches it: a strike may have changed the board behind it.
  for (int slot = 0; slot < PlayerDB::WheelSlots; ++slot) {
    std::shared_ptr<UnitActor> sickle = BattleWheel::UnitAt(slot);
    if (!BattleWheel::Is(sickle.get(), UnitId::HookedSickle)) continue;
    sickle->extraData = Saturating::Add(sickle->extraData, gained);
    // With a threshold of, say, 10, a count of 8 and a gain of 15 make 23: one strike, and 13
    // stay. A next gain of 1 makes 14, strikes again and leaves 4.
    if (sickle->extraData < threshold) continue;
    // One strike per coin gain; the rest of the coins stay counted.
    sickle->extraData -= threshold;
    Engine::Task<void> strike = self->AtttackToEnemy(sickle);
    co_await strike;
  }
}

}  // namespace

// Not a coroutine itself: the daggers are listed and their shields read during the call, and the
// returned task stands for the flies alone.
Engine::Task<void> BattleManager::ApplyDaggerAddShield(int, int) {
  std::vector<Engine::Task<void>> flies;
  for (const std::shared_ptr<UnitActor>& dagger : UnitsOf(UnitId::Dagger)) {
    const int shield = UnitDetailMgr::SpawnShield(*dagger);
    if (shield > 0) flies.push_back(DoFlyShieldAndAddShield(BattleWheel::SlotNode(*this, dagger->posIndex), shield));
  }
  return Engine::WhenAll(std::move(flies));
}

void BattleManager::ApplyGroundSpikesAdjacentAttack() {
  for (const std::shared_ptr<UnitActor>& spikes : UnitsOf(UnitId::GroundSpikes))
    GroundSpikesAdjacentAttack(spikes->posIndex, spikes);
}

void BattleManager::GroundSpikesAdjacentAttack(int slotIndex, std::shared_ptr<UnitActor> unitActor) {
  // A null name makes the raise silent; the bone spear, jade disc and sunset bow pass theirs and
  // are logged.
  if (unitActor) BattleWheel::RaiseNeighbours(slotIndex, UnitDetailMgr::AdjacentAttack(*unitActor), nullptr);
}

Engine::Task<void> BattleManager::ApplyToHookedSickle(int prevCoin, int nowCoin) {
  // Going from 5 to 12 coins counts as 7. The difference saturates, so extreme coin values cannot
  // overflow it.
  return RunHookedSickles(Engine::SharedOf(this), Saturating::Sub(nowCoin, prevCoin));
}

void BattleManager::ApplyToIronFan(int prevCoin, int nowCoin) {
  std::shared_ptr<PlayerDB> player = BattleWheel::Player();
  if (!player) return;
  const int gained = Saturating::Sub(nowCoin, prevCoin);
  const int threshold = UnitDetailMgr::IronFan_CoinThreshold;
  const int health = UnitDetailMgr::IronFan_AddMaxHealth;
  for (const std::shared_ptr<UnitActor>& fan : UnitsOf(UnitId::IronFan)) {
    fan->extraData = Saturating::Add(fan->extraData, gained);
    // As with the sickles, a gain triggers each fan at most once and the coins above the threshold
    // stay counted.
    if (fan->extraData < threshold) continue;
    fan->extraData -= threshold;
    // The maximum goes up first. A player at 50/50 who gained 5 health before it would stand above
    // the maximum of that moment; in this order the gain has room.
    player->AddHealthMax(health);
    player->AddHealth(health);
  }
}

void BattleManager::ApplyToMeteorHammer(int, int) {
  for (const std::shared_ptr<UnitActor>& hammer : UnitsOf(UnitId::MeteorHammer)) {
    // The bonus depends on the star alone, so one coin raises the hammer as much as twenty in a
    // single gain.
    const int bonus = UnitDetailMgr::MeteorHammerAttackBonus(hammer->star);
    hammer->AddAttack(bonus);
    Engine::Log::Info("流星锤效果：" + Name(*hammer) + " 获得金币时攻击力+" + S(bonus) + "，当前攻击力：" +
                      S(hammer->TotalAttack()));
  }
}

// ---------------------------------------------------------------- spin end

Engine::Task<void> BattleManager::ApplyTwinAxesHeal() {
  // One fly per pair of axes, each with its own heal, rather than one text with the sum.
  std::vector<Engine::Task<void>> flies;
  for (const std::shared_ptr<UnitActor>& axes : UnitsOf(UnitId::TwinAxes))
    flies.push_back(
        DoFlyHealthAndAddHealth(BattleWheel::SlotNode(*this, axes->posIndex), UnitDetailMgr::TwinAxesHeal(*axes)));
  return Engine::WhenAll(std::move(flies));
}

// ---------------------------------------------------------------- player hurt

Engine::Task<void> BattleManager::ApplyToScimitar(int) {
  // The size of the hurt is ignored: each scimitar grants the shield its own values give.
  std::vector<Engine::Task<void>> flies;
  for (const std::shared_ptr<UnitActor>& scimitar : UnitsOf(UnitId::Scimitar))
    flies.push_back(DoFlyShieldAndAddShield(BattleWheel::SlotNode(*this, scimitar->posIndex),
                                            UnitDetailMgr::SpawnShield(*scimitar)));
  return Engine::WhenAll(std::move(flies));
}

void BattleManager::ApplyBoneSpearAdjacentAttack() {
  for (const std::shared_ptr<UnitActor>& spear : UnitsOf(UnitId::BoneSpear))
    BoneSpearAdjacentAttack(spear->posIndex, spear);
}

void BattleManager::BoneSpearAdjacentAttack(int slotIndex, std::shared_ptr<UnitActor> unitActor) {
  if (unitActor) BattleWheel::RaiseNeighbours(slotIndex, UnitDetailMgr::BoneSpearAdjacentAttack(*unitActor), "骨矛");
}

Engine::Task<void> BattleManager::ApplyTotemAltarDamageAccumulation(int hurtValue) {
  // Counting happens during the call and the strikes in the returned task. All altars are counted
  // and reset before the first strike, so a hurt caused by a strike starts from the new counts.
  BattleWheel::UnitList marked =
      BattleWheel::CountTowardsThreshold(UnitId::TotemAltar, hurtValue, &UnitDetailMgr::TotemAltarDamageThreshold,
                                         "祭坛被动技能：累计伤害+" + S(hurtValue) + "，当前累计：",
                                         "祭坛被动技能触发：累计伤害达到阈值，准备攻击敌人！累计重置为0");
  return BattleWheel::StrikeInTurn(Engine::SharedOf(this), std::move(marked));
}

void BattleManager::ApplyWarDrumDamageAccumulation(int hurtValue) {
  std::shared_ptr<PlayerDB> player = BattleWheel::Player();
  if (!player) return;
  // One threshold holds for all drums and is read once; the health gained is read per drum.
  const int threshold = UnitDetailMgr::WarDrumDamageThreshold();
  for (const std::shared_ptr<UnitActor>& drum : UnitsOf(UnitId::WarDrum)) {
    drum->extraData = Saturating::Add(drum->extraData, hurtValue);
    Engine::Log::Info("战鼓被动技能：累计伤害+" + S(hurtValue) + "，当前累计：" + S(drum->extraData) + "/" +
                      S(threshold));
    if (drum->extraData < threshold) continue;
    // Reset to 0 instead of reduced by the threshold, so damage beyond it is lost: with a
    // threshold of 20, a count of 15 and a hurt of 30 give one raise and nothing carried over.
    drum->extraData = 0;
    const int health = UnitDetailMgr::WarDrumHealthIncrease(*drum);
    player->AddHealthMax(health);
    player->AddHealth(health);
    Engine::Log::Info("战鼓被动技能触发：" + S(drum->star) + "星战鼓增加" + S(health) + "点最大血量！累计重置为0");
  }
}

// No counter here: every hurt raises the maximum and the health once for each mask, so many small
// hurts bring more than a single large one.
void BattleManager::ApplyDemonMaskMaxHealthIncrease(int) {
  std::shared_ptr<PlayerDB> player = BattleWheel::Player();
  if (!player) return;
  for (const std::shared_ptr<UnitActor>& mask : UnitsOf(UnitId::DemonMask)) {
    const int health = UnitDetailMgr::DemonMaskHealthIncrease(*mask);
    player->AddHealthMax(health);
    player->AddHealth(health);
    Engine::Log::Info("鬼面被动技能：" + S(mask->star) + "星鬼面增加" + S(health) + "点最大血量，当前血量：" +
                      HealthOf(*player));
  }
}

// ---------------------------------------------------------------- unit summoned

Engine::Task<void> BattleManager::ApplySpiritZitherSummonPassive() {
  // Each summon adds exactly 1, whatever was summoned. Zithers that reach their threshold are
  // collected first and then strike one after another.
  BattleWheel::UnitList marked = BattleWheel::CountTowardsThreshold(
      UnitId::SpiritZither, 1, &UnitDetailMgr::SpiritZitherSummonThreshold, "古琴被动技能：召唤计数+1，当前累计：",
      "古琴被动技能触发：累计召唤达到阈值，准备攻击敌人！计数重置为0");
  return BattleWheel::StrikeInTurn(Engine::SharedOf(this), std::move(marked));
}

void BattleManager::ApplyJadeDiscSummonPassive(int summonedPosition) {
  for (const std::shared_ptr<UnitActor>& disc : UnitsOf(UnitId::JadeDisc))
    ApplyJadeDiscAdjacentBoost(disc->posIndex, disc, summonedPosition);
}

// The unnamed last parameter is the place of the summoned unit. It has no influence: the raise
// goes to the neighbours of the disc, wherever the new unit stands.
void BattleManager::ApplyJadeDiscAdjacentBoost(int jadeDiscPosition, std::shared_ptr<UnitActor> jadeDisc, int) {
  if (jadeDisc)
    BattleWheel::RaiseNeighbours(jadeDiscPosition, UnitDetailMgr::JadeDiscAdjacentAttackBonus(*jadeDisc), "玉盘");
}

Engine::Task<void> BattleManager::ApplyCauldronSummonPassive() {
  std::vector<Engine::Task<void>> flies;
  for (const std::shared_ptr<UnitActor>& cauldron : UnitsOf(UnitId::Cauldron)) {
    const int heal = UnitDetailMgr::CauldronHealAmount(*cauldron);
    Engine::Log::Info("鼎被动技能：" + S(cauldron->star) + "星鼎治疗主角" + S(heal) + "点血量");
    // Cauldrons heal separately, so each sends its own text and adds its own amount on arrival.
    flies.push_back(DoFlyHealthAndAddHealth(BattleWheel::SlotNode(*this, cauldron->posIndex), heal));
  }
  return Engine::WhenAll(std::move(flies));
}

void BattleManager::ApplyIronUmbrellaSummonPassive() {
  for (const std::shared_ptr<UnitActor>& umbrella : UnitsOf(UnitId::IronUmbrella)) {
    const int bonus = UnitDetailMgr::IronUmbrellaAttackBonus(*umbrella);
    // The umbrella raises itself, not its neighbours, so no source place is passed along.
    umbrella->AddAttack(bonus);
    Engine::Log::Info("伞被动技能：" + S(umbrella->star) + "星伞攻击力+" + S(bonus) + "，当前攻击力：" +
                      S(umbrella->TotalAttack()));
  }
}

// ---------------------------------------------------------------- unit bought

void BattleManager::ApplySunsetBowPurchasePassive() {
  // Runs for every bow on the wheel at each purchase, so a unit between two bows is raised by
  // both.
  for (const std::shared_ptr<UnitActor>& bow : UnitsOf(UnitId::SunsetBow))
    ApplySunsetBowAdjacentAttackBoost(bow->posIndex, bow);
}

void BattleManager::ApplySunsetBowAdjacentAttackBoost(int sunsetBowPosition, std::shared_ptr<UnitActor> sunsetBow) {
  if (!sunsetBow) return;
  const int value = UnitDetailMgr::SunsetBowAdjacentAttackBonus(*sunsetBow);
  BattleWheel::RaiseNeighbours(sunsetBowPosition, value, "落日弓");
  Engine::Log::Info("落日弓被动技能触发：" + S(sunsetBow->star) + "星落日弓购买时增加相邻单位攻击力+" + S(value));
}
