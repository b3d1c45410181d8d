// The passives on the booted game screen, reached the way the game reaches them: the spin-end
// passives after every spin that did not end the battle (button spins and relic spins alike), the
// hurt and turn-start passives through the end-turn button.
#include <gtest/gtest.h>

#include "src/Game/GameScreenFixture.h"

using namespace GameScreenTest;

namespace {

class PassivesOnScreenTest : public GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    OpenGameScreen();
    PreloadSpinSounds();
    ToughEnemy();
    for (int slot = 0; slot < 20; ++slot) {
      if (UnitAt(slot)) Board()->DestroyUnit(slot);
    }
    Player().SetCoin(100);
  }
};

TEST_F(PassivesOnScreenTest, AFrostSpearCountsEverySpinThatDidNotEndTheBattle) {
  PlaceUnit(UnitId::FrostSpear, 0);
  for (int slot : {3, 8, 11}) PlaceUnit(UnitId::Dagger, slot);  // whatever a spin selects strikes
  std::shared_ptr<UnitActor> spear = UnitAt(0);
  Enemy().SetAttack(20);
  Spin();
  Spin();
  Await(Screen()->AutoPKByRelicWait());
  EXPECT_EQ(spear->extraData, 3) << "two button spins and a relic spin";
  Spin();
  EXPECT_EQ(spear->extraData, 0);
  ASSERT_TRUE(StepUntil([] { return Enemy().Attack() == 17; }, "the spear's reduction"));

  // A spin whose strike ends the battle runs no spin-end passive.
  Enemy().SetHealth(1);
  ASSERT_TRUE(ClickSpin());
  ASSERT_TRUE(StepUntil([] { return Flags().isBattleEnded && !Flags().IsBattle(); }, "the battle's end"));
  h.Step(30);
  EXPECT_EQ(spear->extraData, 0);
}

TEST_F(PassivesOnScreenTest, TheEndOfATurnRunsTheHurtPassivesThenTheNextTurnsStart) {
  PlaceUnit(UnitId::DemonMask, 0);    // hurt: +15 maximum health and heal
  PlaceUnit(UnitId::RingBlade, 3);    // turn start: +10%
  PlaceUnit(UnitId::HeavenBlade, 8);  // one negative effect
  Enemy().SetAttack(5);
  Player().SetShield(0);
  ASSERT_TRUE(ClickEndTurn());
  ASSERT_TRUE(Settle("the change of turn"));
  EXPECT_EQ(Player().HealthMax(), 95);
  EXPECT_EQ(Player().Health(), 90) << "80 - 5 + 15";
  ASSERT_TRUE(StepUntil([] { return Enemy().DmgAmp() == 10; }, "the ring blade's raise"));
  EXPECT_EQ(UnitAt(8)->extraData, 1);
  EXPECT_TRUE(Flags().CanBattle());
}

}  // namespace
