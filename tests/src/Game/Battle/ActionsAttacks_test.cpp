// The attacks with steps of their own: the ButterflyKnife's turn boost and its undoing at the end of
// the turn, the DragonCannon's permanent raise, and the strikes of BlazingFlame and SavageFang.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Game/Battle/ActionsFixture.h"

namespace {

using namespace ActionsTest;

// Puts units on an empty board, lets them act with a given selection, and checks attack totals,
// health, coins, fly texts and log lines. Act plays one unit's attack and EndTurn runs the
// screen's real end of turn, which is where temporary boosts must vanish and permanent ones must
// stay. The knife and cannon tests follow single units through several steps; the two tables at
// the end run one attack per row from a fresh board.
class ActionsAttacksTest : public ActionsFixture {
 protected:
  void SetUp() override {
    ActionsFixture::SetUp();
    ClearBoard();
  }
  // The end of the turn as the game screen runs it (turn counter, interest, attacks reset, slots).
  void EndTurn() { Run(Screen()->EndTurn(), 0); }
};

// ---------------------------------------------------------------- ButterflyKnife

TEST_F(ActionsAttacksTest, TwoKnivesBoostEachOtherAndEveryRangerTwiceUntilTheTurnEnds) {
  std::shared_ptr<UnitActor> first = Put(UnitId::ButterflyKnife, 0);
  std::shared_ptr<UnitActor> second = Put(UnitId::ButterflyKnife, 3);
  std::shared_ptr<UnitActor> dagger = Put(UnitId::Dagger, 5);        // a Ranger
  std::shared_ptr<UnitActor> spikes = Put(UnitId::GroundSpikes, 9);  // a Ranger left out of the selection
  std::shared_ptr<UnitActor> disc = Put(UnitId::JadeDisc, 6);        // selected, another faction
  // The dagger in 5 comes before the first knife, slot 6 holds the non-Ranger, and slot 9 is
  // missing on purpose.
  const SlotList selection = {5, 0, 6, 3};

  Act(first, selection);
  EXPECT_EQ(second->TotalAttack(), 40);
  EXPECT_EQ(dagger->TotalAttack(), 4) << "a Ranger that acted before the knife counts as well";
  // The fly texts come in selection order, slot 5 before slot 3, and each shows the amount added:
  // 2 for the dagger, 20 for the knife.
  EXPECT_EQ(flies, (std::vector<std::string>{"FlyAttack:+2>5", "FlyAttack:+20>3"}));
  // The second knife strikes with its boosted attack and multiplies the dagger's total as it stands.
  const int64_t before = Enemy().Health();
  Act(second, selection);
  EXPECT_EQ(before - Enemy().Health(), 40);
  EXPECT_EQ(first->TotalAttack(), 40);
  // Doubling works on the current total: 2 became 4 with the first knife and becomes 8 here, not 2
  // + 2 + 2 = 6.
  EXPECT_EQ(dagger->TotalAttack(), 8);
  // Saving again at the second boost would store 4, and the end of the turn would then leave the
  // dagger at 4 instead of 2.
  EXPECT_EQ(dagger->originalAttack, 2) << "the attack saved at the first boost stays";
  EXPECT_EQ(spikes->TotalAttack(), 5);
  EXPECT_EQ(disc->TotalAttack(), 5);
  EXPECT_TRUE(h.Log().Contains("蝴蝶刀效果：短剑 攻击力从4增加4变为4"));

  EndTurn();
  EXPECT_EQ(first->TotalAttack(), 20);
  EXPECT_EQ(second->TotalAttack(), 20);
  EXPECT_EQ(dagger->TotalAttack(), 2);
  // Zero marks a unit with no boost to undo.
  EXPECT_EQ(dagger->originalAttack, 0);
}

TEST_F(ActionsAttacksTest, AKnifeWithoutAnotherSelectedRangerBoostsNobody) {
  std::shared_ptr<UnitActor> knife = Put(UnitId::ButterflyKnife, 0, 3);
  Put(UnitId::Dagger, 1);
  // Slot 4 is selected but empty, and the dagger in slot 1 is not selected, so the knife finds
  // nobody to boost.
  Act(knife, {0, 4});
  EXPECT_TRUE(flies.empty());
  EXPECT_EQ(UnitAt(1)->TotalAttack(), 2);
  EXPECT_EQ(UnitAt(1)->originalAttack, 0);
}

TEST_F(ActionsAttacksTest, ABoostStillInFlightAtTheEndOfTheTurnIsUndoneAllTheSame) {
  std::shared_ptr<UnitActor> knife = Put(UnitId::ButterflyKnife, 0, 2);
  std::shared_ptr<UnitActor> dagger = Put(UnitId::Dagger, 5);
  // With 0 as the last argument the test goes on before the fly text lands, and the boost is
  // applied only on landing.
  Act(knife, {0, 5}, 0);
  ASSERT_EQ(dagger->TotalAttack(), 2) << "the boost has not landed yet";
  EndTurn();
  Run(Engine::CompletedTask(), 90);  // the boost's fly text lands now
  EXPECT_EQ(dagger->TotalAttack(), 2) << "a turn boost never outlives its turn";
  EXPECT_EQ(dagger->originalAttack, 0);
  // Nothing is left to undo here. Writing the zero in originalAttack back as the attack would drop
  // the dagger to 0.
  EndTurn();
  EXPECT_EQ(dagger->TotalAttack(), 2);
}

// ---------------------------------------------------------------- DragonCannon

TEST_F(ActionsAttacksTest, ACannonRaisesTheOtherCannonsOnTheWheelForGood) {
  std::shared_ptr<UnitActor> selected = Put(UnitId::DragonCannon, 4, 2);
  std::shared_ptr<UnitActor> a = Put(UnitId::DragonCannon, 2);
  std::shared_ptr<UnitActor> b = Put(UnitId::DragonCannon, 11, 3);
  std::shared_ptr<UnitActor> benched = Put(UnitId::DragonCannon, 17);
  Act(selected, {4});
  // The raise follows the selected cannon's stars: at 2 stars it is 40, so the one-star cannon
  // goes from 20 to 60 and the three-star one from 60 to 100.
  EXPECT_EQ(a->TotalAttack(), 60);
  EXPECT_EQ(b->TotalAttack(), 100);
  EXPECT_EQ(benched->TotalAttack(), 20) << "the bench is not raised";
  EXPECT_EQ(selected->TotalAttack(), 40) << "nor the selected cannon itself";
  EXPECT_TRUE(h.Log().Contains("云龙炮被动技能触发：2星云龙炮被选中，轮盘内2个云龙炮永久攻击力+40"));
  EXPECT_TRUE(h.Log().Contains("云龙炮被动技能：3星云龙炮永久获得40攻击力，当前攻击力：60"));
  EndTurn();
  EXPECT_EQ(a->TotalAttack(), 60) << "a permanent gain survives the turn's end";

  // A cannon alone raises nobody and says nothing.
  ClearBoard();
  // Log and fly texts pile up over the test, so both are emptied before checking that the lone
  // cannon adds none.
  h.Log().Clear();
  flies.clear();
  Act(Put(UnitId::DragonCannon, 4), {4});
  EXPECT_FALSE(h.Log().Contains("云龙炮被动技能"));
  EXPECT_TRUE(flies.empty());
}

// ---------------------------------------------------------------- BlazingFlame and SavageFang

struct StrikeCase {
  const char* name;
  UnitId id;
  int star;
  int health, healthMax, shield;
  int64_t enemyHealth;
  int dmgAmp;
  // Afterwards.
  std::string hero;  // "health/max shield"
  int64_t enemyLost;
  // Counted apart from the damage, because an attack that deals nothing may or may not lunge.
  int strikes;
};

TEST_F(ActionsAttacksTest, FlameAndFangStrikeForShares) {
  // Flame first costs the hero 20% of current health, rounded down: 4 gives 0, 5 gives 1, 50 gives
  // 10, of which a shield of 4 leaves 6 and health 44. It then deals 10% of the enemy's current
  // health per star, so against 9 health one star gives 0 and two stars give 1. Fang deals the
  // hero's missing health times its stars: (100 - 80) * 2 = 40.
  const std::vector<StrikeCase> cases = {
      {"flame at 4 health: no self damage, still strikes", UnitId::BlazingFlame, 1, 4, 80, 0, 1000, 0, "4/80 0", 100,
       1},
      {"flame at 5 health loses 1", UnitId::BlazingFlame, 1, 5, 80, 0, 1000, 0, "4/80 0", 100, 1},
      {"flame's self damage is taken by the shield first", UnitId::BlazingFlame, 2, 50, 80, 4, 1000, 0, "44/80 0", 200,
       1},
      {"flame ignores the amplification", UnitId::BlazingFlame, 3, 50, 80, 0, 1000, 50, "40/80 0", 300, 1},
      {"flame against an enemy whose share truncates to 0 does not lunge", UnitId::BlazingFlame, 1, 50, 80, 0, 9, 0,
       "40/80 0", 0, 0},
      {"flame at 2 stars against the same enemy", UnitId::BlazingFlame, 2, 50, 80, 0, 9, 0, "40/80 0", 1, 1},
      {"fang at full health deals nothing", UnitId::SavageFang, 3, 80, 80, 0, 1000, 0, "80/80 0", 0, 0},
      {"fang after a maximum raised without healing", UnitId::SavageFang, 2, 80, 100, 0, 1000, 0, "80/100 0", 40, 1},
      {"fang ignores the amplification", UnitId::SavageFang, 1, 50, 80, 0, 1000, 50, "50/80 0", 30, 1},
  };
  for (const StrikeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBoard();
    Player().SetHealthMax(c.healthMax);
    Player().SetHealth(c.health);
    Player().SetShield(c.shield);
    ToughEnemy(c.enemyHealth);
    Enemy().SetDmgAmp(c.dmgAmp);
    std::shared_ptr<UnitActor> unit = Put(c.id, 8, c.star);
    // Lit by hand so the LitBoxes check below shows that the attack switches it off, even in rows
    // without a strike.
    Board()->SetBoxActive(8, true);
    // The counter runs on across rows, so each row compares the difference.
    const int strikes = Strikes();
    Act(unit, {8});
    EXPECT_EQ(std::to_string(Player().Health()) + "/" + std::to_string(Player().HealthMax()) + " " +
                  std::to_string(Player().Shield()),
              c.hero);
    EXPECT_EQ(c.enemyHealth - Enemy().Health(), c.enemyLost);
    EXPECT_EQ(Strikes() - strikes, c.strikes);
    EXPECT_TRUE(LitBoxes().empty());
  }
  // The log is not cleared between rows, so these lines may come from any of them: the full-health
  // fang, the fang with maximum 100, and the three-star flame.
  EXPECT_TRUE(h.Log().Contains("狂牙技能：主角未丢失血量，无法造成伤害"));
  EXPECT_TRUE(h.Log().Contains("狂牙技能：2星狂牙基于主角丢失血量20点，造成40点伤害（2倍）"));
  EXPECT_TRUE(h.Log().Contains("烈焰技能：3星烈焰对敌人造成300点伤害（30%敌人当前血量）"));
  EXPECT_TRUE(h.Log().Contains("烈焰技能：主角失去10点生命值（20%当前生命值），当前血量：40/80"));
}

struct AttackTestCase {
  const char* name;
  UnitId id;
  // Replaces the total the unit got when it was put down.
  int64_t attack;
  // Afterwards.
  int strikes;
  int64_t enemyLost;
  int coins;
};

TEST_F(ActionsAttacksTest, WhoStrikesWithoutAttack) {
  // Striking and earning are separate: a Goldhog at 0 attack skips the strike but still earns its
  // coin, while a Dagger at 0 lunges for no damage.
  const std::vector<AttackTestCase> cases = {
      {"a plain attack without attack still lunges and deals 0", UnitId::Dagger, 0, 1, 0, 0},
      {"a Goldhog without attack only earns", UnitId::Goldhog, 0, 0, 0, 1},
      {"a raised Goldhog strikes, then earns", UnitId::Goldhog, 3, 1, 3, 1},
      {"a ThrowingKnife strikes whatever its attack", UnitId::ThrowingKnife, 0, 1, 0, 2},
      {"a Crossbow strikes whatever its attack", UnitId::Crossbow, 0, 1, 0, 0},
  };
  for (const AttackTestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBoard();
    std::shared_ptr<UnitActor> unit = Put(c.id, 2);
    unit->_totalAttack = c.attack;
    Board()->SetBoxActive(2, true);
    const int strikes = Strikes();
    Act(unit, {2});
    EXPECT_EQ(Strikes() - strikes, c.strikes);
    // Measured from fixed starting values, 1000 health and 10 coins, so both must be restored for
    // every row: the third row takes 3 health, yet the fourth expects 0 lost.
    EXPECT_EQ(1000 - Enemy().Health(), c.enemyLost);
    EXPECT_EQ(Player().Coin() - 10, c.coins);
    EXPECT_TRUE(LitBoxes().empty());
  }
}

}  // namespace
