/*
 * Turns a unit's kind, star and copy count into the numbers of its effect and into the description
 * a player reads. The small functions compute one number each and change nothing. A table pairs
 * each described kind with a rich-text template and a function that supplies its values, largely
 * by calling those same number functions, and GetDetailStr joins the two. A changed formula
 * therefore shows in the text by itself, while a number written inside a template has to be edited
 * by hand.
 */
#include "Game/State/UnitDetailMgr.h"

#include <map>
#include <memory>
#include <vector>

#include "Game/State/OneUnit.h"
#include "Game/State/RelicManager.h"
#include "Game/State/Saturating.h"
#include "Game/State/UnitActor.h"

using U = UnitDetailMgr;

namespace {

// "6, 4, 2 by star": the first value for star 1 (and any star but 2 and 3).
int ByStar(int star, int one, int two, int three) { return star == 3 ? three : star == 2 ? two : one; }

// Grows in step with any star and stops at the int bounds, unlike ByStar, which has values of its
// own for stars 2 and 3 and falls back to the first for others.
int Times(int factor, int star) { return Saturating::Mul(factor, star); }

}  // namespace

// Goldhog and ThrowingKnife pay by copies, the chests by star. Two 3-star Goldhogs can therefore
// differ, one paying 3 and the other 4, since that star stands for either number of copies. A unit
// without a kind is looked up as None and pays 0.
int U::SpawnCoin(const UnitActor& u) {
  switch (u.oneUnit ? u.oneUnit->unitId : UnitId::None) {
    case UnitId::Goldhog:
      return u.unitNumber();
    case UnitId::TinyChest:
      return TinyChestGoldGain(u);
    case UnitId::TreasureChest:
      return TreasureChestGoldGain(u);
    case UnitId::GrandChest:
      return GrandChestGoldGain(u);
    case UnitId::ThrowingKnife:
      return Saturating::Add(u.unitNumber(), 1);
    default:
      return 0;
  }
}

// Scimitar counts stars and Dagger counts copies: at star 3 Scimitar gives 4, while Dagger gives 3
// or 4 depending on the copies it stands for. Other kinds, and a unit without one, give 0.
int U::SpawnShield(const UnitActor& u) {
  switch (u.oneUnit ? u.oneUnit->unitId : UnitId::None) {
    case UnitId::Scimitar:
      return ScimitarShield(u);
    case UnitId::Dagger:
      return u.unitNumber();
    default:
      return 0;
  }
}

// Based on copies, not star: a unit standing for 4 copies gives 5.
int U::AdjacentAttack(const UnitActor& u) { return Saturating::Add(u.unitNumber(), 1); }
// The three chests pay 4, 6 and 8 per star, so at star 3 they give 12, 18 and 24.
int U::TinyChestGoldGain(const UnitActor& u) { return Times(4, u.star); }
int U::TreasureChestGoldGain(const UnitActor& u) { return Times(6, u.star); }
int U::GrandChestGoldGain(const UnitActor& u) { return Times(8, u.star); }
// A percentage: 5, 10 and 15 for stars 1 to 3. The two larger chests also rise by 5 a star but
// start higher, so they list their values instead of multiplying.
int U::TinyChestRelicChance(const UnitActor& u) { return Times(5, u.star); }
int U::TreasureChestRelicChance(const UnitActor& u) { return ByStar(u.star, 10, 15, 20); }
int U::GrandChestRelicChance(const UnitActor& u) { return ByStar(u.star, 15, 20, 25); }
// Takes the bare star, so it can be asked without a unit at hand.
int U::MeteorHammerAttackBonus(int star) { return Times(10, star); }
int U::BoneSpearAdjacentAttack(const UnitActor& u) { return Times(2, u.star); }
int U::BeastShieldSelfDamage(const UnitActor& u) { return Times(2, u.star); }
int U::BeastShieldDamageAmplification(const UnitActor& u) { return Times(5, u.star); }
// A higher star needs less damage: 40, 30 and 20 for stars 1 to 3. The result would reach 0 at
// star 5.
int U::TotemAltarDamageThreshold(const UnitActor& u) { return Saturating::Sub(50, Times(10, u.star)); }
// The same for every star; only the health gained grows, by 6 a star.
int U::WarDrumDamageThreshold() { return 20; }
int U::WarDrumHealthIncrease(const UnitActor& u) { return Times(6, u.star); }
// The share of the enemy's current health, 10 to 30 percent for stars 1 to 3. The player's own
// cost is a separate figure that stays at 20 whatever the star.
int U::BlazingFlameEnemyDamagePercent(const UnitActor& u) { return Times(10, u.star); }
int U::DemonMaskHealthIncrease(const UnitActor& u) { return Times(15, u.star); }
int U::JadeDiscAdjacentAttackBonus(const UnitActor& u) { return Times(2, u.star); }
int U::CauldronHealAmount(const UnitActor& u) { return Times(3, u.star); }
// The count falls as the star rises, so a 3-star unit acts after 2 summons where a 1-star unit
// needs 6.
int U::SpiritZitherSummonThreshold(const UnitActor& u) { return ByStar(u.star, 6, 4, 2); }
int U::IronUmbrellaAttackBonus(const UnitActor& u) { return Times(5, u.star); }
// The upper end of a range that starts at 1 in the description: star 2 reads as 1-3.
int U::OracleDiscExtraAttackUnits(const UnitActor& u) { return Saturating::Add(u.star, 1); }
int U::PagodaExtraAttackBonus(const UnitActor& u) { return Times(5, u.star); }
int U::DragonCannonAttackBonus(const UnitActor& u) { return Times(20, u.star); }
int U::FlyingClawDamageAmplification(const UnitActor& u) { return Times(5, u.star); }
int U::RingBladeDamageAmplification(const UnitActor& u) { return Times(10, u.star); }
int U::StormforkShieldValue(const UnitActor& u) { return Times(2, u.star); }
int U::SunsetBowAdjacentAttackBonus(const UnitActor& u) { return Times(3, u.star); }
// Stars do not shorten the wait of 4 spins; they raise the attack taken from the enemy, 3 a star.
int U::FrostSpearRotationThreshold() { return 4; }
int U::FrostSpearAttackReduction(const UnitActor& u) { return Times(3, u.star); }
int U::HeavenBladeNegativeEffectThreshold(const UnitActor& u) { return ByStar(u.star, 6, 4, 2); }
int U::DragonSlayerAttackBonus(const UnitActor& u) { return Times(10, u.star); }
int U::FlamehammerDamageAmplification(const UnitActor& u) { return Times(20, u.star); }
// SpawnShield and the description both read this, so the shield given and the shield shown stay
// equal.
int U::ScimitarShield(const UnitActor& u) { return Saturating::Add(u.star, 1); }
int U::TwinAxesHeal(const UnitActor& u) { return u.star; }
int U::BlazingFlameSelfDamagePercent() { return 20; }
int U::SavageFangDamageMultiplier(const UnitActor& u) { return u.star; }
// Highest quality of the range, one above the star: a 1-star unit can reach quality 2.
int U::MysticGourdMaxQuality(const UnitActor& u) { return Saturating::Add(u.star, 1); }
int U::FireLanceSummonGourdStar(const UnitActor& u) { return u.star; }
int U::GearMatrixSelectUnits(const UnitActor& u) { return u.star; }
int U::WolfbaneEnemyAttackReduction(const UnitActor& u) { return u.star; }

namespace {

using Args = std::vector<std::string>;

// Takes 64 bits so that every number function's int result passes without narrowing.
std::string S(int64_t v) { return std::to_string(v); }

// "1" at star 1, else "1-{star}".
std::string GearMatrixRange(const UnitActor& u) {
  // Star 1 would otherwise read "1-1"; star 3 gives "1-3".
  int n = U::GearMatrixSelectUnits(u);
  return n == 1 ? "1" : "1-" + S(n);
}

// `fill` is a plain function pointer, so the row lambdas cannot capture anything and must take all
// they need from the unit. The position of a value in the returned list is the number of its mark.
struct Row {
  const char* text;  // "{0}", "{1}", "{2}" are filled from the unit
  Args (*fill)(const UnitActor&);
};

// A kind missing here simply has no description. When adding a row, supply a value for each mark
// in its text, because a mark without one stays visible as written.
const std::map<UnitId, Row>& Rows() {
  struct Entry {
    UnitId id;
    const char* text;
    Args (*fill)(const UnitActor&);
  };
  // Static storage lets the lambda that builds the map below read the array without capturing it.
  static const Entry entries[] = {
      {UnitId::OracleDisc,
       "<color=#C32736>选中时</color>，再次发动一次攻击，并选中<color=green>1-{0}</color>个<color=green>非卦盘</"
       "color>单位",
       [](const UnitActor& u) -> Args { return {S(U::OracleDiscExtraAttackUnits(u))}; }},
      {UnitId::Goldhog, "<color=#C32736>被选中时</color>，主角金币<color=green>+{0}</color>",
       [](const UnitActor& u) -> Args { return {S(U::SpawnCoin(u))}; }},
      {UnitId::TinyChest,
       "<color=#C32736>选中时开启</color>，<color=green>+{0}</color>金币，<color=green>{1}%</color>概率获得遗迹",
       [](const UnitActor& u) -> Args {
         // Coins fill mark 0 and the chance mark 1; swapping them would still compile and show
         // wrong figures. At star 2 the text says 8 coins and 10%.
         return {S(U::TinyChestGoldGain(u)), S(U::TinyChestRelicChance(u))};
       }},
      {UnitId::TreasureChest,
       "<color=#C32736>选中时开启</color>，<color=green>+{0}</color>金币，<color=green>{1}%</color>概率获得遗迹",
       [](const UnitActor& u) -> Args {
         // At star 2: 12 coins and 15%.
         return {S(U::TreasureChestGoldGain(u)), S(U::TreasureChestRelicChance(u))};
       }},
      {UnitId::GrandChest,
       "<color=#C32736>选中时开启</color>，<color=green>+{0}</color>金币，<color=green>{1}%</color>概率获得遗迹",
       [](const UnitActor& u) -> Args {
         // At star 2: 16 coins and 20%.
         return {S(U::GrandChestGoldGain(u)), S(U::GrandChestRelicChance(u))};
       }},
      {UnitId::ThrowingKnife, "<color=#C32736>被选中时</color>，主角金币<color=green>+{0}</color>",
       [](const UnitActor& u) -> Args { return {S(U::SpawnCoin(u))}; }},
      {UnitId::Dagger, "获得<color=#C32736>金币</color>时，主角<color=green>+{0}</color>护盾",
       [](const UnitActor& u) -> Args { return {S(U::SpawnShield(u))}; }},
      {UnitId::GroundSpikes, "获得<color=#C32736>金币</color>时，相邻的单位<color=green>+{0}</color>攻击力",
       [](const UnitActor& u) -> Args { return {S(U::AdjacentAttack(u))}; }},
      {UnitId::SoftWhip, "<color=#C32736>被选中时</color>，获得<color=green>1</color>个<color=green>1</color>星金猪",
       [](const UnitActor&) -> Args { return {}; }},
      {UnitId::HookedSickle, "主角每获得<color=green>{0}</color><color=#C32736>金币</color>，攻击敌人",
       [](const UnitActor& u) -> Args { return {S(U::HookedSickle_CoinThreshold)}; }},
      {UnitId::IronFan,
       "主角每获得<color=green>{0}</color><color=#C32736>金币</color>，玩家最大血量<color=green>+{1}</color>",
       [](const UnitActor& u) -> Args {
         // Both values are class constants, so this text reads the same at every star.
         return {S(U::IronFan_CoinThreshold), S(U::IronFan_AddMaxHealth)};
       }},
      {UnitId::Crossbow,
       "<color=#C32736>被选中时</color>，吞噬<color=green>{0}</color>个金猪，累计吞噬<color=green>{1}</"
       "color>个金猪时，随机获得<color=green>{2}</color>个遗迹",
       [](const UnitActor& u) -> Args {
         // The middle value counts down using the unit's own counter: with the threshold at 6 and
         // 2 already consumed, it shows 4. The other two are fixed at 1.
         return {S(1), S(Saturating::Sub(RelicManager::ConsumedCount_Threshold, u.extraData)), S(1)};
       }},
      {UnitId::ButterflyKnife, "<color=#C32736>被选中时</color>，让同时选中的游侠，本回合伤害<color=green>×{0}</color>",
       [](const UnitActor& u) -> Args { return {S(u.star + 1)}; }},
      {UnitId::MeteorHammer, "<color=#C32736>获得金币时</color>，攻击力<color=green>+{0}</color>",
       [](const UnitActor& u) -> Args { return {S(U::MeteorHammerAttackBonus(u.star))}; }},
      {UnitId::Scimitar, "主角<color=#C32736>受伤时</color>，<color=green>+{0}</color>护盾",
       [](const UnitActor& u) -> Args { return {S(U::ScimitarShield(u))}; }},
      {UnitId::TwinAxes, "主角<color=#C32736>每次战斗时</color>，<color=green>+{0}</color>治疗",
       [](const UnitActor& u) -> Args { return {S(U::TwinAxesHeal(u))}; }},
      {UnitId::BoneSpear, "主角<color=#C32736>受伤时</color>，相邻的单位<color=green>+{0}</color>攻击力",
       [](const UnitActor& u) -> Args { return {S(U::BoneSpearAdjacentAttack(u))}; }},
      {UnitId::BeastShield,
       "回合<color=#C32736>开始时</color>，主角<color=red>-{0}</color>血量，敌人受到伤害<color=green>+{1}%</color>",
       [](const UnitActor& u) -> Args {
         // The cost comes first, then the gain: star 2 loses 4 health and adds 10%.
         return {S(U::BeastShieldSelfDamage(u)), S(U::BeastShieldDamageAmplification(u))};
       }},
      {UnitId::TotemAltar,
       "主角<color=#C32736>受伤</color>累计<color=green>{0}</color>点后，攻击敌人一次，同时累计清空",
       [](const UnitActor& u) -> Args { return {S(U::TotemAltarDamageThreshold(u))}; }},
      {UnitId::WarDrum,
       "主角<color=#C32736>受伤</color>累计<color=green>{0}</color>点后，主角最大血量<color=green>+{1}</"
       "color>，同时累计清空",
       [](const UnitActor& u) -> Args {
         // The fixed threshold fills the first mark; at star 2 the text reads 20 damage for 12
         // health.
         return {S(U::WarDrumDamageThreshold()), S(U::WarDrumHealthIncrease(u))};
       }},
      {UnitId::BlazingFlame,
       "<color=#C32736>选中时</color>，<color=red>-{0}%</color>主角当前生命值，造成敌人当前血量<color=green>{1}%</"
       "color>的伤害",
       [](const UnitActor& u) -> Args {
         // The player's loss precedes the enemy's: star 3 shows 20% and 30%.
         return {S(U::BlazingFlameSelfDamagePercent()), S(U::BlazingFlameEnemyDamagePercent(u))};
       }},
      {UnitId::SavageFang, "<color=#C32736>选中时</color>，给敌人造成主角丢失血量<color=green>{0}</color>倍的伤害",
       [](const UnitActor& u) -> Args { return {S(U::SavageFangDamageMultiplier(u))}; }},
      {UnitId::DemonMask, "主角<color=#C32736>受伤时</color>，玩家最大血量<color=green>+{0}</color>",
       [](const UnitActor& u) -> Args { return {S(U::DemonMaskHealthIncrease(u))}; }},
      {UnitId::MysticGourd,
       "<color=#C32736>选中时</color>，成长为<color=green>1-{0}</color>品质<color=green>玄宗</color>阵营单位",
       [](const UnitActor& u) -> Args { return {S(U::MysticGourdMaxQuality(u))}; }},
      {UnitId::FireLance, "<color=#C32736>选中时</color>，召唤1个<color=green>{0}</color>星<color=green>葫芦</color>",
       [](const UnitActor& u) -> Args { return {S(U::FireLanceSummonGourdStar(u))}; }},
      {UnitId::JadeDisc, "召唤<color=green>玄宗</color>单位时，相邻的单位<color=green>+{0}</color>攻击力",
       [](const UnitActor& u) -> Args { return {S(U::JadeDiscAdjacentAttackBonus(u))}; }},
      {UnitId::Cauldron, "召唤<color=green>玄宗</color>单位时，主角<color=green>+{0}</color>治疗",
       [](const UnitActor& u) -> Args { return {S(U::CauldronHealAmount(u))}; }},
      {UnitId::SpiritZither, "每累计<color=green>召唤{0}</color>个单位，攻击敌人一次，清空累计!",
       [](const UnitActor& u) -> Args { return {S(U::SpiritZitherSummonThreshold(u))}; }},
      {UnitId::IronUmbrella, "召唤<color=green>玄宗</color>单位时，自身<color=green>+{0}</color>攻击力",
       [](const UnitActor& u) -> Args { return {S(U::IronUmbrellaAttackBonus(u))}; }},
      {UnitId::Pagoda, "当<color=green>再次攻击</color>被触发时，轮盘内的单位<color=green>+{0}</color>攻击力",
       [](const UnitActor& u) -> Args { return {S(U::PagodaExtraAttackBonus(u))}; }},
      {UnitId::DragonCannon, "<color=#C32736>被选中时</color>，轮盘内的云龙炮<color=green>+{0}</color>攻击力",
       [](const UnitActor& u) -> Args { return {S(U::DragonCannonAttackBonus(u))}; }},
      {UnitId::GearMatrix,
       "<color=#C32736>召唤单位时</color>，触发<color=green>再次攻击</color>并选中<color=green>{0}</color>个单位",
       [](const UnitActor& u) -> Args { return {GearMatrixRange(u)}; }},
      {UnitId::FlyingClaw, "主角<color=#C32736>受伤时</color>，敌人受到伤害<color=green>+{0}%</color>",
       [](const UnitActor& u) -> Args { return {S(U::FlyingClawDamageAmplification(u))}; }},
      {UnitId::Wolfbane, "主角<color=#C32736>受伤时</color>，敌人攻击力<color=green>-{0}</color>",
       [](const UnitActor& u) -> Args { return {S(U::WolfbaneEnemyAttackReduction(u))}; }},
      {UnitId::RingBlade, "<color=#C32736>回合开始时</color>，敌人受到伤害<color=green>+{0}%</color>",
       [](const UnitActor& u) -> Args { return {S(U::RingBladeDamageAmplification(u))}; }},
      {UnitId::Stormfork, "<color=#C32736>出售单位时</color>，<color=green>+{0}</color>护盾",
       [](const UnitActor& u) -> Args { return {S(U::StormforkShieldValue(u))}; }},
      {UnitId::SunsetBow, "<color=#C32736>购买时</color>，相邻单位攻击力<color=green>+{0}</color>",
       [](const UnitActor& u) -> Args { return {S(U::SunsetBowAdjacentAttackBonus(u))}; }},
      {UnitId::FrostSpear, "每<color=#C32736>旋转{0}次</color>，敌人攻击力<color=green>-{1}</color>",
       [](const UnitActor& u) -> Args {
         // Spins first, then the reduction: at star 2, every 4 spins take 6 attack.
         return {S(U::FrostSpearRotationThreshold()), S(U::FrostSpearAttackReduction(u))};
       }},
      {UnitId::HeavenBlade, "敌人每获得<color=green>{0}</color>次<color=#C32736>负面效果</color>，攻击敌人一次",
       [](const UnitActor& u) -> Args { return {S(U::HeavenBladeNegativeEffectThreshold(u))}; }},
      {UnitId::DragonSlayer, "敌人获得<color=#C32736>负面效果</color>时，<color=green>+{0}</color>攻击力",
       [](const UnitActor& u) -> Args { return {S(U::DragonSlayerAttackBonus(u))}; }},
      {UnitId::Flamehammer, "<color=#C32736>选中时</color>，敌人受到伤害<color=green>+{0}%</color>",
       [](const UnitActor& u) -> Args { return {S(U::FlamehammerDamageAmplification(u))}; }},
  };
  static const std::map<UnitId, Row> rows = [] {
    std::map<UnitId, Row> m;
    // Only the text's pointer is copied, which is enough because string literals last for the
    // whole program. If a kind were listed twice, its first entry would win.
    for (const Entry& e : entries) m.emplace(e.id, Row{e.text, e.fill});
    return m;
  }();
  return rows;
}

// `text` is taken by value, so the table's template stays intact for the next unit.
std::string Fill(std::string text, const Args& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    // Replaces each occurrence of the mark and resumes behind the inserted value, so a value
    // holding its own mark cannot loop forever.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size())) {
      text.replace(at, mark.size(), args[i]);
    }
  }
  return text;
}

}  // namespace

// An empty string means that the unit has no kind or that its kind has no row; neither is an
// error. The values are computed on each call, so the text follows the unit's present star, copies
// and counter.
std::string U::GetDetailStr(const UnitActor& unitActor) {
  if (!unitActor.oneUnit) return {};
  auto it = Rows().find(unitActor.oneUnit->unitId);
  if (it == Rows().end()) return {};
  return Fill(it->second.text, it->second.fill(unitActor));
}

// Describes a kind that is not on the board by building a throwaway actor at place -1. Star 1
// fixes the copies at one without a random draw, so showing a description does not disturb the
// game's random sequence. A Goldhog offer thus shows 1 coin, and a Crossbow shows its full
// threshold.
std::string U::GetDetailStr(const OneUnit& oneUnit) {
  // A one-star unit of one copy with its counter at 0.
  UnitActor offer(-1, std::make_shared<const OneUnit>(oneUnit), 1, UnitOrigin::FromPool);
  return GetDetailStr(offer);
}
