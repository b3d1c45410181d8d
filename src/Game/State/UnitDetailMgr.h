#pragma once
// The numbers a unit's action or passive uses at its star and copy count, and the rich-text
// description of every unit kind: the board form filled with the unit's own values and the offer
// form filled as a one-star unit of one copy with its counter at 0. Effects and descriptions read
// the same functions, so they always agree.
#include <string>

class OneUnit;
class UnitActor;

class UnitDetailMgr {
 public:
  static inline int HookedSickle_CoinThreshold = 10;
  static inline int IronFan_CoinThreshold = 10;
  static inline int IronFan_AddMaxHealth = 18;

  static int SpawnCoin(const UnitActor& unit);
  static int SpawnShield(const UnitActor& unit);
  static int AdjacentAttack(const UnitActor& unit);
  static int TinyChestGoldGain(const UnitActor& unit);
  static int TreasureChestGoldGain(const UnitActor& unit);
  static int GrandChestGoldGain(const UnitActor& unit);
  static int TinyChestRelicChance(const UnitActor& unit);
  static int TreasureChestRelicChance(const UnitActor& unit);
  static int GrandChestRelicChance(const UnitActor& unit);
  static int MeteorHammerAttackBonus(int star);
  static int BoneSpearAdjacentAttack(const UnitActor& unit);
  static int BeastShieldSelfDamage(const UnitActor& unit);
  static int BeastShieldDamageAmplification(const UnitActor& unit);
  static int TotemAltarDamageThreshold(const UnitActor& unit);
  static int WarDrumDamageThreshold();
  static int WarDrumHealthIncrease(const UnitActor& unit);
  static int BlazingFlameEnemyDamagePercent(const UnitActor& unit);
  static int DemonMaskHealthIncrease(const UnitActor& unit);
  static int JadeDiscAdjacentAttackBonus(const UnitActor& unit);
  static int CauldronHealAmount(const UnitActor& unit);
  static int SpiritZitherSummonThreshold(const UnitActor& unit);
  static int IronUmbrellaAttackBonus(const UnitActor& unit);
  static int OracleDiscExtraAttackUnits(const UnitActor& unit);
  static int PagodaExtraAttackBonus(const UnitActor& unit);
  static int DragonCannonAttackBonus(const UnitActor& unit);
  static int FlyingClawDamageAmplification(const UnitActor& unit);
  static int RingBladeDamageAmplification(const UnitActor& unit);
  static int StormforkShieldValue(const UnitActor& unit);
  static int SunsetBowAdjacentAttackBonus(const UnitActor& unit);
  static int FrostSpearRotationThreshold();
  static int FrostSpearAttackReduction(const UnitActor& unit);
  static int HeavenBladeNegativeEffectThreshold(const UnitActor& unit);
  static int DragonSlayerAttackBonus(const UnitActor& unit);
  static int FlamehammerDamageAmplification(const UnitActor& unit);
  // Values the descriptions show.
  static int ScimitarShield(const UnitActor& unit);
  static int TwinAxesHeal(const UnitActor& unit);
  static int BlazingFlameSelfDamagePercent();
  static int SavageFangDamageMultiplier(const UnitActor& unit);
  static int MysticGourdMaxQuality(const UnitActor& unit);
  static int FireLanceSummonGourdStar(const UnitActor& unit);
  static int GearMatrixSelectUnits(const UnitActor& unit);
  static int WolfbaneEnemyAttackReduction(const UnitActor& unit);

  // The board description of the unit's kind; empty for a kind outside the table.
  static std::string GetDetailStr(const UnitActor& unitActor);
  // The offer description of the kind; empty for a kind outside the table.
  static std::string GetDetailStr(const OneUnit& oneUnit);
};
