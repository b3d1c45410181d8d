#pragma once
// The battle component of the game screen (GameUI::instance->battleManager): one spin's body (the
// slot selection, the wheel walk over the spin-selection markers and the attack sequence), the
// dispatch from a unit's kind to its action, the basic attack with its damage, the enemy's turn,
// the enemy's attack growth at turn start, the end-of-turn undoing of turn boosts and the hand-off
// to the result panel.
//
// Every task here is bound to this component: once the game screen is destroyed its spins, walks,
// attack sequences and enemy turns end at their next resumption (as cancelled) instead of touching
// the next screen's state. Besides BattleManager.cpp: the dispatch by kind and the plain attack in
// BattleActions.cpp; the kinds' own actions in BattleManagerActions.cpp, BattleManagerEconomy.cpp
// and BattleManagerExtraRounds.cpp (with the extra attack rounds); the passives and their
// fly-and-apply helpers in BattleManagerPassives.cpp; the enemy debuffs in BattleManagerDebuffs.cpp.
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "Game/Battle/Attacking.h"
#include "Game/State/PhaseScope.h"
#include "Game/State/SlotList.h"
#include "Game/State/UnitId.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

class GameLogic;
class Matrix;
class PlayerDB;
class UnitActor;
class UnitManager;

class BattleManager : public Engine::Component {
 public:
  // An empty place of the selection is passed after this pause.
  static constexpr int EmptySlotPauseMs = 500;

  Engine::Ref<Engine::Node> one;    // the hero anchor, set in the template
  Engine::Ref<Engine::Node> other;  // the enemy anchor, set in the template; every lunge's target
  GameLogic* gameLogic = nullptr;
  Engine::Ref<UnitManager> unitManager;
  // Set while a relic spin runs (from its start until its StartBattle has completed); nested relic
  // spins count their depth.
  DepthFlag isExtraAttackRound;

  // Stores both and listens to E_CoinChangeAdd (removed when the component is destroyed).
  void Init(GameLogic* gameLogic, UnitManager* unitManager);
  void OnDestroy() override;
  void SetExtraAttackRound(bool value);

  // ---- one spin ----
  // Closes an open sale panel, hides the markers, selects, walks, and (unless the battle ended
  // meanwhile) lets the selected units act in the selection's order.
  Engine::Task<void> StartBattle();
  // Link-count open wheel slots in random order (empty ones included).
  SlotList SelectUnitList();
  void ClearSaleUI();
  // Laps of the walk's first segment: 16 / open wheel slots.
  int GetCircleCount() const;
  Engine::Task<void> ExecuteCircleAnimation(SlotList unitList);
  Engine::Task<void> DoCircleAround(int startSlot, int endSlot, int circleCount);
  // One step of the walk; answers the next slot. A locked slot is passed at once.
  Engine::Task<int> DoOneStep(int slot);
  Engine::Task<void> ExecuteUnitAttackSequence(SlotList unitList);
  // Exactly one action, chosen by the unit's kind.
  Engine::Task<void> ExecuteUnitAttack(std::shared_ptr<UnitActor> unitActor, int slotIndex, SlotList fullUnitList);

  // ---- the basic attack ----
  // The unit's picture lunges at the enemy anchor; the hit takes ActualDamage, read at hit time.
  Engine::Task<void> AtttackToEnemy(std::shared_ptr<UnitActor> unitActor);
  // A lunge of the unit's picture (the view at its place) at the enemy anchor with a hit of the
  // caller's own; without a picture the hit runs at once, so the strike is never lost.
  Engine::Task<void> LungeAtEnemy(std::shared_ptr<UnitActor> unitActor, Attacking::HitAction hit);
  // TotalAttack + TotalAttack x DmgAmp / 100, in 64 bits (saturating).
  int64_t ActualDamage(const UnitActor& unitActor) const;
  // The enemy takes `damage` through its view's damage popup, or at once without a view.
  static Engine::Task<void> DamageEnemy(int64_t damage);

  // ---- turns ----
  // One enemy attack unless the battle has ended; the hurt passives and relic effects for health
  // that was actually lost. The turn is the player's again afterwards in every case.
  Engine::Task<void> EnemyTurn();
  void UpdateEnemyAttack();
  // Every wheel unit under a turn boost gets its saved attack back.
  void ResetAllUnitsAttack();

  // ---- the level's end ----
  // Not awaited by its callers; runs at most once until the battle-end state is reset. A failed
  // hand-off clears the showing-result flag so that the battle-end decision can run again: a second
  // later it does so itself, up to 3 times in a row, and then leaves it to a later check. A victory's
  // coin reward is paid once all the same.
  void ShowResultUI(bool isVictory);
  Engine::Task<void> GiveVictoryCoinReward();

  // ---- fly-and-apply helpers (BattleManagerPassives.cpp) ----
  // Each flies a value from `startTrans` (half a unit above its origin) to the hero anchor `one` or
  // the enemy anchor `other` and applies it to the run's records once the text has arrived. The
  // records are those of the run the fly started in.
  // A heal "+n" to the hero, then PlayerDB::AddHealth(n).
  Engine::Task<void> DoFlyHealthAndAddHealth(Engine::Ref<Engine::Node> startTrans, int healValue);
  // A shield "+n" to the hero, then PlayerDB::AddShield(n).
  Engine::Task<void> DoFlyShieldAndAddShield(Engine::Ref<Engine::Node> startTrans, int shieldValue);
  // An attack "-n" to the enemy, then the enemy's attack falls by n (never below 0).
  Engine::Task<void> DoFlyAttackReductionAndApply(Engine::Ref<Engine::Node> startTrans, int reductionValue);
  // A health loss "-n" to the hero, then PlayerDB::TakeDamage(n) (shield first); for health that was
  // actually lost, the hurt passives and then the hurt relic effects, awaited.
  Engine::Task<void> DoFlyHealthDamageAndApply(Engine::Ref<Engine::Node> startTrans, int damageValue);
  // The unit's coins (UnitDetailMgr::SpawnCoin) fly from its slot view to the hero, then
  // PlayerDB::AddCoin, awaited with the coin-gain chain it runs.
  Engine::Task<void> FlyCoinToPlayer(std::shared_ptr<UnitActor> unitActor);

  // ---- passives by trigger (BattleManagerPassives.cpp) ----
  // The dispatchers. Coin gain, spin end, hurt and summon hold the passive window while they run.
  // Every coin gain (the awaitable listener of E_CoinChangeAdd): Dagger, GroundSpikes, HookedSickle,
  // IronFan, MeteorHammer.
  Engine::Task<void> OnCoinChangeAdd(int prevCoin, int nowCoin);
  // The turn start (nothing after a defeat): the enemy's attack grows, then the BeastShield
  // self-damage, the BeastShield and RingBlade amplifications.
  Engine::Task<void> OnTurnStart();
  // After a spin that did not end the battle: TwinAxes, then the FrostSpear counter (not awaited).
  Engine::Task<void> OnOnePKEnd();
  // For a health loss of at least 1: Scimitar, BoneSpear, TotemAltar, WarDrum, DemonMask,
  // FlyingClaw, Wolfbane.
  Engine::Task<void> OnPlayerIsHurt(int hurtValue);
  // A unit has just arrived at `summonedPosition`: SpiritZither; for a MachinaSect unit JadeDisc,
  // Cauldron and IronUmbrella; then the GearMatrix rounds.
  Engine::Task<void> OnUnitSummonedPassiveSkills(UnitId summonedUnitId, int summonedPosition);
  // A purchase (the bought unit already placed): SunsetBow.
  void OnUnitBought();
  // A sale: Stormfork. Started without awaiting; the star is only logged.
  Engine::Task<void> ApplyStormforkSellPassive(int soldUnitStar);
  // The passives, one per kind and trigger.
  Engine::Task<void> ApplyDaggerAddShield(int prevCoin, int nowCoin);
  void ApplyGroundSpikesAdjacentAttack();
  void GroundSpikesAdjacentAttack(int slotIndex, std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> ApplyToHookedSickle(int prevCoin, int nowCoin);
  void ApplyToIronFan(int prevCoin, int nowCoin);
  void ApplyToMeteorHammer(int prevCoin, int nowCoin);
  Engine::Task<void> ApplyTwinAxesHeal();
  Engine::Task<void> ApplyToScimitar(int hurtValue);
  void ApplyBoneSpearAdjacentAttack();
  void BoneSpearAdjacentAttack(int slotIndex, std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> ApplyTotemAltarDamageAccumulation(int hurtValue);
  void ApplyWarDrumDamageAccumulation(int hurtValue);
  void ApplyDemonMaskMaxHealthIncrease(int hurtValue);
  Engine::Task<void> ApplySpiritZitherSummonPassive();
  void ApplyJadeDiscSummonPassive(int summonedPosition);
  void ApplyJadeDiscAdjacentBoost(int jadeDiscPosition, std::shared_ptr<UnitActor> jadeDisc, int summonedPosition);
  Engine::Task<void> ApplyCauldronSummonPassive();
  void ApplyIronUmbrellaSummonPassive();
  void ApplySunsetBowPurchasePassive();
  void ApplySunsetBowAdjacentAttackBoost(int sunsetBowPosition, std::shared_ptr<UnitActor> sunsetBow);

  // ---- enemy debuffs (BattleManagerDebuffs.cpp) ----
  // Each amplification or reduction is one negative effect on the enemy: the HeavenBlade counters
  // advance and the DragonSlayers gain for each.
  Engine::Task<void> ApplyBeastShieldSelfDamage();
  Engine::Task<void> ApplyBeastShieldDamageAmplification();
  Engine::Task<void> ApplyRingBladeTurnStartDamageAmplification();
  Engine::Task<void> ApplyFlyingClawDamageAmplification(int hurtValue);
  Engine::Task<void> ApplyWolfbaneEnemyAttackReduction(int hurtValue);
  // The Flamehammer's raise, before its strike.
  Engine::Task<void> ApplyFlamehammerDamageMultiplier(std::shared_ptr<UnitActor> unitActor);
  // After every spin: each FrostSpear counts it, and every 4th lowers the enemy's attack.
  Engine::Task<void> ApplyFrostSpearRotationCounter();
  Engine::Task<void> ApplyFrostSpearEnemyAttackReduction(std::shared_ptr<UnitActor> frostSpear);
  // One negative effect.
  Engine::Task<void> ApplyHeavenBladeNegativeEffectCounter();
  void ApplyDragonSlayerNegativeEffectPassive();

  // ---- extra attack rounds (BattleManagerExtraRounds.cpp) ----
  // The OracleDisc's round over 1..star+1 units that are not OracleDiscs, with its wheel walk.
  Engine::Task<void> TriggerOracleDiscExtraAttack(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> ExecuteOracleDiscExtraAttack(SlotList unitList);
  // The open wheel slots, ascending, holding a unit that is not an OracleDisc / a GearMatrix.
  SlotList GetNonOracleDiscUnits() const;
  SlotList GetNonGearMatrixUnits() const;
  // After every summon: one round per GearMatrix on the wheel over 1..star other units, no walk.
  Engine::Task<void> ApplyGearMatrixSummonPassive();
  // 1..maxCount of the slots (the count drawn first), in shuffled order; none from an empty source.
  static SlotList SelectRandomUnits(SlotList sourceUnits, int maxCount);
  // Every Pagoda on the wheel raises every other unit on the open wheel slots for good.
  void ApplyPagodaExtraAttackPassive();
  void ApplyPagodaAttackBoostToAllUnits(int attackBonus, int pagodaPosition);

  // ---- the plain attack and the unit actions (one per kind) ----
  // The basic attack, then the unit's marker is hidden.
  Engine::Task<void> DoPlainAttack(std::shared_ptr<UnitActor> unitActor);
  // The action for a kind without one of its own: the basic attack when the attack is at least 1,
  // a pause, then the marker of `slotIndex` is hidden.
  Engine::Task<void> DoFallbackAction(std::shared_ptr<UnitActor> unitActor, int slotIndex);

  Engine::Task<void> DoOracleDisc(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoGoldhog(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoTinyChest(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoTreasureChest(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoGrandChest(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoThrowingKnife(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoDagger(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoGroundSpikes(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoSoftWhip(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoHookedSickle(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoIronFan(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoCrossbow(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoButterflyKnife(std::shared_ptr<UnitActor> unitActor, SlotList unitList);
  Engine::Task<void> DoMeteorHammer(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoScimitar(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoTwinAxes(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoBoneSpear(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoBeastShield(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoTotemAltar(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoWarDrum(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoBlazingFlame(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoSavageFang(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoDemonMask(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoMysticGourd(std::shared_ptr<UnitActor> unitActor, int slotIndex);
  Engine::Task<void> DoFireLance(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoJadeDisc(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoCauldron(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoSpiritZither(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoIronUmbrella(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoPagoda(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoDragonCannon(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoGearMatrix(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoFlyingClaw(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoWolfbane(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoRingBlade(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoStormfork(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoSunsetBow(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoFrostSpear(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoHeavenBlade(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoDragonSlayer(std::shared_ptr<UnitActor> unitActor);
  Engine::Task<void> DoFlamehammer(std::shared_ptr<UnitActor> unitActor);

  // ---- the steps of the unit actions (BattleManagerActions.cpp) ----
  // Every other DragonCannon on an open wheel slot gains 20 x the selected cannon's star for good.
  void ApplyDragonCannonPassive(const UnitActor& selectedCannon);
  // The slots of `unitList` but `slotIndex`, open and holding a unit of the faction of the unit at
  // `slotIndex`, in list order.
  SlotList GetCurrentTurnSelectedUnits(int slotIndex, const SlotList& unitList) const;
  // Each Ranger of `selectedUnits` gets (multiple - 1) x its attack for the turn, flown from the
  // knife's slot. A boost whose turn has ended by the time it lands is undone all the same.
  void ApplyRangersDamageBoost(const SlotList& selectedUnits, int multiple, int butterflyKnifeSlot);

  // ---- economy, summons and transforms (BattleManagerEconomy.cpp) ----
  // Removes the Goldhog of the lowest place (wheel or bench) for the Crossbow; false when none.
  bool TryConsumeGoldhog(const UnitActor& crossbow);
  // One relic the player does not own, drawn uniformly, added through the top bar with its
  // once-only effect; nothing when every relic is owned.
  Engine::Task<void> GiveRandomRelic();
  // The MachinaSect kinds a gourd can grow into, in this order.
  static std::vector<UnitId> GetMysticSectUnitsExceptGourd();
  // Those of rank 1 to gourdStar + 1.
  static std::vector<UnitId> GetMysticSectUnitsByQualityRange(int gourdStar);

  // ---- helpers of the sequencer and the actions ----
  // The phase flags of the live game screen (null without one).
  static std::shared_ptr<Matrix> LiveMatrix();
  // Shows or hides the spin-selection marker of a wheel slot (nothing without a board view).
  void SetBox(int slot, bool active);

 private:
  Engine::Task<void> RunEmptySlot(int slot);
  Engine::Task<void> RunBasicHit(std::shared_ptr<UnitActor> unitActor);
  static Engine::Task<void> RunDamageEnemy(int64_t damage);
  Engine::Task<void> RunShowResult(bool isVictory);
  // Goldhog (strikes only with an attack of 1 or more) and ThrowingKnife: strike, then coins.
  Engine::Task<void> RunCoinAction(std::shared_ptr<UnitActor> unitActor, bool onlyWithAttack);
  Engine::Task<void> RunChest(std::shared_ptr<UnitActor> unitActor);
  // The gourd at `slotIndex` replaced by a new one-star unit of `id`.
  Engine::Task<void> RunGrowGourd(std::shared_ptr<UnitActor> gourd, int slotIndex, UnitId id);

  // The victory whose coin reward was paid (run record, level): a retried hand-off pays nothing more.
  std::pair<const PlayerDB*, int> rewardedVictory_{nullptr, 0};
  // The battle end whose result hand-off failed, and how often in a row.
  using ResultKey = std::tuple<const PlayerDB*, int, bool>;
  ResultKey failedResult_{nullptr, 0, false};
  int resultFailures_ = 0;
  bool listening_ = false;
};
