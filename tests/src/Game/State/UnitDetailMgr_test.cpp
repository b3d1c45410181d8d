// The per-star values of the units and their description texts.
#include "Game/State/UnitDetailMgr.h"

#include <gtest/gtest.h>

#include "Game/State/RelicManager.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitMap.h"

namespace {

// Builds units in memory and compares the description texts and values computed from them with
// tables of expected results. Make puts a unit together from an id, a star, a copy count and extra
// data. The texts and values are then read from the finished unit through static functions, so no
// fixture or game state is set up here. Star and copies are set apart from each other because some
// values follow one and some the other. Catalogue entries from UnitMap stand for shop offers and
// must read like a one-star single copy.
UnitActor Make(UnitId id, int star, int copies, int extraData = 0) {
  // The constructor is given star 2 for a three-star unit. The line below then writes the real
  // star, so it has to stay after the construction.
  UnitActor u(0, UnitMap::Find(id), star == 3 ? 2 : star, UnitOrigin::FromPool);
  u.star = star;
  // Replaces the origin record the constructor left, so the copy count is the argument and not
  // something derived from the star. Star 3 can then be tried with 3 copies or with 4.
  u.originDetail = UnitOriginDetail(UnitOrigin::FromPool, copies);
  u.extraData = extraData;
  return u;
}

// Pins whole texts, colour tags included, so a changed number, colour or word shows up as a
// difference.
TEST(UnitDescriptions, BoardTextsCarryTheUnitsOwnValues) {
  struct Case {
    UnitId id;
    int star, copies, extra;
    const char* text;
  };
  // The Goldhog row has star 2 but 3 copies and reads +3, so its coins follow the copies.
  // SpiritZither follows the star: 4 summons at star 2 and 2 at star 3. GearMatrix writes a plain
  // 1 at star 1 and a range such as 1-3 above it. Crossbow has extra data 2, which lowers its
  // count of 6 to 4.
  const Case cases[] = {
      {UnitId::Goldhog, 2, 3, 0, "<color=#C32736>被选中时</color>，主角金币<color=green>+3</color>"},
      {UnitId::ThrowingKnife, 2, 2, 0, "<color=#C32736>被选中时</color>，主角金币<color=green>+3</color>"},
      {UnitId::TotemAltar, 3, 4, 0,
       "主角<color=#C32736>受伤</color>累计<color=green>20</color>点后，攻击敌人一次，同时累计清空"},
      {UnitId::SpiritZither, 2, 2, 0, "每累计<color=green>召唤4</color>个单位，攻击敌人一次，清空累计!"},
      {UnitId::SpiritZither, 3, 3, 0, "每累计<color=green>召唤2</color>个单位，攻击敌人一次，清空累计!"},
      {UnitId::GrandChest, 3, 4, 0,
       "<color=#C32736>选中时开启</color>，<color=green>+24</color>金币，<color=green>25%</color>概率获得遗迹"},
      {UnitId::TreasureChest, 2, 2, 0,
       "<color=#C32736>选中时开启</color>，<color=green>+12</color>金币，<color=green>15%</color>概率获得遗迹"},
      {UnitId::GearMatrix, 2, 2, 0,
       "<color=#C32736>召唤单位时</color>，触发<color=green>再次攻击</color>并选中<color=green>1-2</color>个单位"},
      {UnitId::GearMatrix, 3, 3, 0,
       "<color=#C32736>召唤单位时</color>，触发<color=green>再次攻击</color>并选中<color=green>1-3</color>个单位"},
      {UnitId::GearMatrix, 1, 1, 0,
       "<color=#C32736>召唤单位时</color>，触发<color=green>再次攻击</color>并选中<color=green>1</color>个单位"},
      {UnitId::Crossbow, 2, 2, 2,
       "<color=#C32736>被选中时</color>，吞噬<color=green>1</color>个金猪，累计吞噬<color=green>4</color>"
       "个金猪时，随机获得<color=green>1</color>个遗迹"},
      {UnitId::IronFan, 3, 3, 0,
       "主角每获得<color=green>10</color><color=#C32736>金币</color>，玩家最大血量<color=green>+18</color>"},
      {UnitId::BeastShield, 2, 2, 0,
       "回合<color=#C32736>开始时</color>，主角<color=red>-4</color>血量，敌人受到伤害<color=green>+10%</color>"},
      {UnitId::BlazingFlame, 3, 3, 0,
       "<color=#C32736>选中时</color>，<color=red>-20%</color>主角当前生命值，造成敌人当前血量<color=green>30%</color>"
       "的伤害"},
      {UnitId::FrostSpear, 2, 2, 0, "每<color=#C32736>旋转4次</color>，敌人攻击力<color=green>-6</color>"},
      {UnitId::HeavenBlade, 3, 4, 0, "敌人每获得<color=green>2</color>次<color=#C32736>负面效果</color>，攻击敌人一次"},
      {UnitId::SoftWhip, 3, 4, 0,
       "<color=#C32736>被选中时</color>，获得<color=green>1</color>个<color=green>1</color>星金猪"},
      {UnitId::OracleDisc, 2, 2, 0,
       "<color=#C32736>选中时</color>，再次发动一次攻击，并选中<color=green>1-3</color>个<color=green>非卦盘</"
       "color>单位"},
      {UnitId::Dagger, 2, 2, 0, "获得<color=#C32736>金币</color>时，主角<color=green>+2</color>护盾"},
      {UnitId::Flamehammer, 2, 2, 0, "<color=#C32736>选中时</color>，敌人受到伤害<color=green>+40%</color>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnitDetailMgr::GetDetailStr(Make(c.id, c.star, c.copies, c.extra)), c.text)
        << ToString(c.id) << " star " << c.star;
  }
}

// Runs over the whole catalogue, so a newly added unit is checked without a new row. A brace left
// in the text would mean a placeholder was not filled in.
TEST(UnitDescriptions, AnOffersTextIsTheBoardTextOfAOneStarSingleCopy) {
  for (const auto& [id, unit] : UnitMap::Dic()) {
    std::string offer = UnitDetailMgr::GetDetailStr(*unit);
    EXPECT_FALSE(offer.empty()) << ToString(id);
    EXPECT_EQ(offer.find('{'), std::string::npos) << ToString(id) << ": " << offer;
    EXPECT_EQ(offer, UnitDetailMgr::GetDetailStr(Make(id, 1, 1))) << ToString(id);
  }
  // The loop above compares two results of the same class, which could both be off in the same
  // way. These fixed one-star numbers anchor them: 20 percent, 40 points and 6 pigs.
  EXPECT_EQ(UnitDetailMgr::GetDetailStr(*UnitMap::Find(UnitId::Flamehammer)),
            "<color=#C32736>选中时</color>，敌人受到伤害<color=green>+20%</color>");
  EXPECT_EQ(UnitDetailMgr::GetDetailStr(*UnitMap::Find(UnitId::TotemAltar)),
            "主角<color=#C32736>受伤</color>累计<color=green>40</color>点后，攻击敌人一次，同时累计清空");
  EXPECT_NE(UnitDetailMgr::GetDetailStr(*UnitMap::Find(UnitId::Crossbow)).find("累计吞噬<color=green>6</color>"),
            std::string::npos);
  // An id outside the catalogue gives an empty text instead of an exception.
  OneUnit unknown(static_cast<UnitId>(999), "?", Faction::None, 0, 1, 0);
  EXPECT_EQ(UnitDetailMgr::GetDetailStr(unknown), "");
}

// Stars 1 and 2 are tried with as many copies as stars, so the third column tells the two rules
// apart. Goldhog gives 4 there, its copies, while WarDrum gives 18, which is 6 times star 3.
TEST(UnitValues, FollowTheStarOrTheCopies) {
  using M = UnitDetailMgr;
  struct Case {
    const char* what;
    // Only functions that take a unit and return an int fit this pointer. Those that take a star
    // or nothing are checked after the loop.
    int (*value)(const UnitActor&);
    UnitId id;
    int byStar[3];  // at stars 1, 2, 3 (copies = star, 4 at star 3)
  };
  // The rows of zeros ask for a value the unit does not have, such as coins from a Dagger, and
  // expect 0. Thresholds fall as the star rises: TotemAltar goes 40, 30, 20.
  const Case cases[] = {
      {"Goldhog coins", &M::SpawnCoin, UnitId::Goldhog, {1, 2, 4}},
      {"TinyChest coins", &M::SpawnCoin, UnitId::TinyChest, {4, 8, 12}},
      {"TreasureChest coins", &M::SpawnCoin, UnitId::TreasureChest, {6, 12, 18}},
      {"GrandChest coins", &M::SpawnCoin, UnitId::GrandChest, {8, 16, 24}},
      {"ThrowingKnife coins", &M::SpawnCoin, UnitId::ThrowingKnife, {2, 3, 5}},
      {"Dagger coins", &M::SpawnCoin, UnitId::Dagger, {0, 0, 0}},
      {"Scimitar shield", &M::SpawnShield, UnitId::Scimitar, {2, 3, 4}},
      {"Dagger shield", &M::SpawnShield, UnitId::Dagger, {1, 2, 4}},
      {"Goldhog shield", &M::SpawnShield, UnitId::Goldhog, {0, 0, 0}},
      {"GroundSpikes neighbours", &M::AdjacentAttack, UnitId::GroundSpikes, {2, 3, 5}},
      {"TinyChest relic chance", &M::TinyChestRelicChance, UnitId::TinyChest, {5, 10, 15}},
      {"TreasureChest relic chance", &M::TreasureChestRelicChance, UnitId::TreasureChest, {10, 15, 20}},
      {"GrandChest relic chance", &M::GrandChestRelicChance, UnitId::GrandChest, {15, 20, 25}},
      {"TotemAltar threshold", &M::TotemAltarDamageThreshold, UnitId::TotemAltar, {40, 30, 20}},
      {"SpiritZither threshold", &M::SpiritZitherSummonThreshold, UnitId::SpiritZither, {6, 4, 2}},
      {"HeavenBlade threshold", &M::HeavenBladeNegativeEffectThreshold, UnitId::HeavenBlade, {6, 4, 2}},
      {"OracleDisc units", &M::OracleDiscExtraAttackUnits, UnitId::OracleDisc, {2, 3, 4}},
      {"DragonCannon bonus", &M::DragonCannonAttackBonus, UnitId::DragonCannon, {20, 40, 60}},
      {"DemonMask health", &M::DemonMaskHealthIncrease, UnitId::DemonMask, {15, 30, 45}},
      {"Flamehammer amplification", &M::FlamehammerDamageAmplification, UnitId::Flamehammer, {20, 40, 60}},
      {"WarDrum health", &M::WarDrumHealthIncrease, UnitId::WarDrum, {6, 12, 18}},
      {"Cauldron heal", &M::CauldronHealAmount, UnitId::Cauldron, {3, 6, 9}},
  };
  for (const Case& c : cases) {
    for (int star = 1; star <= 3; ++star) {
      EXPECT_EQ(c.value(Make(c.id, star, star == 3 ? 4 : star)), c.byStar[star - 1]) << c.what << " star " << star;
    }
  }
  EXPECT_EQ(M::MeteorHammerAttackBonus(2), 20) << "takes the star itself";
  EXPECT_EQ(M::WarDrumDamageThreshold(), 20);
  EXPECT_EQ(M::FrostSpearRotationThreshold(), 4);
  EXPECT_EQ(M::BlazingFlameSelfDamagePercent(), 20);
  // The Crossbow texts above rest on this number: 6 in an offer, and 4 once 2 are consumed.
  EXPECT_EQ(RelicManager::ConsumedCount_Threshold, 6);
}

}  // namespace
