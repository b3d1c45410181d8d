// Every unit kind's action at 1, 2 and 3 stars on one seeded board: what it does to the enemy, the
// hero, the coins and the other units, with its strikes and fly texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Game/Battle/ActionsFixture.h"

namespace {

using namespace ActionsTest;

// What one action did.
struct Outcome {
  int64_t enemyLost;
  int dmgAmp;         // the enemy's amplification afterwards
  std::string hero;   // "health/max shield"
  int coins;          // gained
  std::string board;  // the changes of the board ({a|b}: either)
  int strikes;        // unit attack sounds
  std::string flies;  // the fly texts, in order
};

struct KindRow {
  UnitId id;
  Outcome at[3];  // 1, 2 and 3 stars
};

const std::string kHero = "50/80 0";

// A kind whose action is the plain attack: it strikes for its attack, nothing else.
KindRow Plain(UnitId id, int attack) {
  KindRow row{id, {}};
  for (int s = 0; s < 3; ++s) row.at[s] = {attack * (s + 1), 0, kHero, 0, "", 1, ""};
  return row;
}

// The board: a ThrowingKnife (a Ranger) at 3 and a DragonCannon at 5, both selected with the actor
// at 0, and a Goldhog at 9. The first free wheel slot is 1.
std::vector<KindRow> Table() {
  const std::string gourd1 = "玉盘|鼎|古琴|伞";
  const std::string gourd2 = gourd1 + "|塔|云龙炮";
  const std::string gourd3 = gourd2 + "|灵机阵";
  return {
      {UnitId::Goldhog,
       {{0, 0, kHero, 1, "", 0, "Floating:+1>hero"},
        {0, 0, kHero, 2, "", 0, "Floating:+2>hero"},
        {0, 0, kHero, 3, "", 0, "Floating:+3>hero"}}},
      {UnitId::TinyChest,
       {{0, 0, kHero, 4, "0:-小宝箱", 0, "Floating:+4>hero"},
        {0, 0, kHero, 8, "0:-小宝箱", 0, "Floating:+8>hero"},
        {0, 0, kHero, 12, "0:-小宝箱", 0, "Floating:+12>hero"}}},
      {UnitId::TreasureChest,
       {{0, 0, kHero, 6, "0:-中宝箱", 0, "Floating:+6>hero"},
        {0, 0, kHero, 12, "0:-中宝箱", 0, "Floating:+12>hero"},
        {0, 0, kHero, 18, "0:-中宝箱", 0, "Floating:+18>hero"}}},
      {UnitId::GrandChest,
       {{0, 0, kHero, 8, "0:-大宝箱", 0, "Floating:+8>hero"},
        {0, 0, kHero, 16, "0:-大宝箱", 0, "Floating:+16>hero"},
        {0, 0, kHero, 24, "0:-大宝箱", 0, "Floating:+24>hero"}}},
      {UnitId::ThrowingKnife,
       {{1, 0, kHero, 2, "", 1, "Floating:+2>hero"},
        {2, 0, kHero, 3, "", 1, "Floating:+3>hero"},
        {3, 0, kHero, 4, "", 1, "Floating:+4>hero"}}},
      Plain(UnitId::Dagger, 2),
      Plain(UnitId::GroundSpikes, 5),
      {UnitId::SoftWhip,
       {{5, 0, kHero, 0, "1:+金猪★1", 1, ""},
        {10, 0, kHero, 0, "1:+金猪★1", 1, ""},
        {15, 0, kHero, 0, "1:+金猪★1", 1, ""}}},
      Plain(UnitId::HookedSickle, 10),
      Plain(UnitId::IronFan, 10),
      {UnitId::Crossbow,
       {{20, 0, kHero, 0, "9:-金猪", 1, ""}, {40, 0, kHero, 0, "9:-金猪", 1, ""}, {60, 0, kHero, 0, "9:-金猪", 1, ""}}},
      {UnitId::ButterflyKnife,
       {{20, 0, kHero, 0, "3:飞镖 1→2 (saved 1)", 1, "FlyAttack:+1>3"},
        {40, 0, kHero, 0, "3:飞镖 1→3 (saved 1)", 1, "FlyAttack:+2>3"},
        {60, 0, kHero, 0, "3:飞镖 1→4 (saved 1)", 1, "FlyAttack:+3>3"}}},
      Plain(UnitId::MeteorHammer, 40),
      Plain(UnitId::Scimitar, 2),
      Plain(UnitId::TwinAxes, 2),
      Plain(UnitId::BoneSpear, 5),
      Plain(UnitId::BeastShield, 5),
      Plain(UnitId::TotemAltar, 10),
      Plain(UnitId::WarDrum, 10),
      // 20% of 50 health, then 10% x star of the enemy's 1000, without amplification.
      {UnitId::BlazingFlame,
       {{100, 0, "40/80 0", 0, "", 1, "FlyHealth:-10>hero"},
        {200, 0, "40/80 0", 0, "", 1, "FlyHealth:-10>hero"},
        {300, 0, "40/80 0", 0, "", 1, "FlyHealth:-10>hero"}}},
      // 30 health lost, times the star.
      {UnitId::SavageFang, {{30, 0, kHero, 0, "", 1, ""}, {60, 0, kHero, 0, "", 1, ""}, {90, 0, kHero, 0, "", 1, ""}}},
      Plain(UnitId::DemonMask, 40),
      {UnitId::MysticGourd,
       {{2, 0, kHero, 0, "0:葫芦→{" + gourd1 + "}★1", 1, ""},
        {4, 0, kHero, 0, "0:葫芦→{" + gourd2 + "}★1", 1, ""},
        {6, 0, kHero, 0, "0:葫芦→{" + gourd3 + "}★1", 1, ""}}},
      {UnitId::FireLance,
       {{2, 0, kHero, 0, "1:+葫芦★1", 1, ""},
        {4, 0, kHero, 0, "1:+葫芦★2", 1, ""},
        {6, 0, kHero, 0, "1:+葫芦★3", 1, ""}}},
      Plain(UnitId::JadeDisc, 5),
      Plain(UnitId::Cauldron, 5),
      Plain(UnitId::SpiritZither, 10),
      Plain(UnitId::IronUmbrella, 10),
      Plain(UnitId::Pagoda, 20),
      // The other cannon gains 20 x star for good (no saved attack).
      {UnitId::DragonCannon,
       {{20, 0, kHero, 0, "5:云龙炮 20→40", 1, "FlyAttack:+20>5"},
        {40, 0, kHero, 0, "5:云龙炮 20→60", 1, "FlyAttack:+40>5"},
        {60, 0, kHero, 0, "5:云龙炮 20→80", 1, "FlyAttack:+60>5"}}},
      Plain(UnitId::GearMatrix, 40),
      Plain(UnitId::FlyingClaw, 2),
      Plain(UnitId::Wolfbane, 2),
      Plain(UnitId::RingBlade, 5),
      Plain(UnitId::Stormfork, 5),
      Plain(UnitId::SunsetBow, 10),
      Plain(UnitId::FrostSpear, 10),
      Plain(UnitId::HeavenBlade, 20),
      Plain(UnitId::DragonSlayer, 20),
      // The raise lands after the hammer's own hit, which it therefore does not increase.
      {UnitId::Flamehammer,
       {{40, 20, kHero, 0, "", 1, "FlyDmgAmp:+20>enemy"},
        {80, 40, kHero, 0, "", 1, "FlyDmgAmp:+40>enemy"},
        {120, 60, kHero, 0, "", 1, "FlyDmgAmp:+60>enemy"}}},
  };
}

class ActionsByKindTest : public ActionsFixture, public ::testing::WithParamInterface<int> {};

// A seed whose first draw of 1..100 is above every chest's chance, so no chest finds a relic here.
constexpr uint64_t kNoRelicSeed = 7;

TEST_P(ActionsByKindTest, EachKindsActionOnTheSameBoard) {
  const int star = GetParam();
  ASSERT_GT(FirstDraw(kNoRelicSeed, 1, 101), 25);
  for (const KindRow& row : Table()) {
    const Outcome& want = row.at[star - 1];
    SCOPED_TRACE(std::string(ToString(row.id)) + " at " + std::to_string(star) + " stars");
    ClearBoard();
    Put(UnitId::ThrowingKnife, 3);
    Put(UnitId::DragonCannon, 5);
    Put(UnitId::Goldhog, 9);
    std::shared_ptr<UnitActor> actor = Put(row.id, 0, star);
    const std::vector<Snapshot> before = Look();
    const int pool = PoolTotal();
    const int strikes = Strikes();
    flies.clear();
    Engine::Random::Seed(kNoRelicSeed);

    Act(actor, {0, 3, 5});

    EXPECT_EQ(1000 - Enemy().Health(), want.enemyLost);
    EXPECT_EQ(Enemy().DmgAmp(), want.dmgAmp);
    EXPECT_EQ(std::to_string(Player().Health()) + "/" + std::to_string(Player().HealthMax()) + " " +
                  std::to_string(Player().Shield()),
              want.hero);
    EXPECT_EQ(Player().Coin() - 10, want.coins);
    const std::string changes = Changes(before, Look());
    EXPECT_TRUE(MatchesWithChoices(changes, want.board)) << changes << "\n  expected " << want.board;
    EXPECT_EQ(Strikes() - strikes, want.strikes);
    std::string flown;
    for (const std::string& f : flies) flown += (flown.empty() ? "" : " ") + f;
    EXPECT_EQ(flown, want.flies);
    // Nothing here takes a copy from the pool or gives one back.
    EXPECT_EQ(PoolTotal(), pool);
    EXPECT_TRUE(Player().RelicData.empty());
    // Every action ends with its marker hidden.
    EXPECT_TRUE(LitBoxes().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Stars, ActionsByKindTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Star"; });

}  // namespace
