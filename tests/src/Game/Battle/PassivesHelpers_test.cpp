// The fly-and-apply helpers: each value flies from its slot to the hero or the enemy and lands on the
// records only when its text has arrived.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/Game/Battle/PassivesFixture.h"

namespace {

using namespace PassivesTest;

using PassivesHelpersTest = PassivesFixture;

// One row of the table. The fly is written in the recorder's form, template, text and target, and
// start hands back a task that is still running, so the test can look at the records before the
// value lands.
struct HelperCase {
  const char* name;
  std::function<Engine::Task<void>(PassivesHelpersTest&)> start;
  std::string fly;
  // The records as they read after the value has landed: "health/max shield coins enemyAttack".
  std::string after;
};

// Joins the four records the helpers can touch into one string, so a single comparison also
// catches a change to the wrong one. "46/80 0 10 10" reads as health 46 of 80, no shield, 10 coins
// and an enemy attack of 10.
std::string Records() {
  GameLogic& logic = *GameLogic::Instance();
  return std::to_string(logic.playerDB->Health()) + "/" + std::to_string(logic.playerDB->HealthMax()) + " " +
         std::to_string(logic.playerDB->Shield()) + " " + std::to_string(logic.playerDB->Coin()) + " " +
         std::to_string(logic.enemyDB->Attack());
}

TEST_F(PassivesHelpersTest, EachValueLandsWhenItsFlyTextHasArrived) {
  const std::vector<HelperCase> cases = {
      {"heal", [](auto& t) { return t.bm->DoFlyHealthAndAddHealth(t.SlotNode(5), 7); }, "FlyHealth:+7>hero",
       "57/80 2 10 10"},
      {"heal capped", [](auto& t) { return t.bm->DoFlyHealthAndAddHealth(t.SlotNode(5), 70); }, "FlyHealth:+70>hero",
       "80/80 2 10 10"},
      {"shield", [](auto& t) { return t.bm->DoFlyShieldAndAddShield(t.SlotNode(5), 4); }, "FlyShield:+4>hero",
       "50/80 6 10 10"},
      {"attack reduction", [](auto& t) { return t.bm->DoFlyAttackReductionAndApply(t.SlotNode(5), 3); },
       "FlyAttack:-3>enemy", "50/80 2 10 7"},
      {"reduction floored at 0", [](auto& t) { return t.bm->DoFlyAttackReductionAndApply(t.SlotNode(5), 30); },
       "FlyAttack:-30>enemy", "50/80 2 10 0"},
      {"self-damage, shield first", [](auto& t) { return t.bm->DoFlyHealthDamageAndApply(t.SlotNode(5), 6); },
       "FlyHealth:-6>hero", "46/80 0 10 10"},
      {"self-damage taken by the shield", [](auto& t) { return t.bm->DoFlyHealthDamageAndApply(t.SlotNode(5), 2); },
       "FlyHealth:-2>hero", "50/80 0 10 10"},
      {"coins of a unit",
       [](auto& t) { return t.bm->FlyCoinToPlayer(t.Place(UnitId::ThrowingKnife, 5)); },  // copy count + 1
       "Floating:+2>hero", "50/80 2 12 10"},
  };
  // The rows share one run, so each starts by writing back the four values a row may change; the
  // maximum health stays at 80 throughout. From 50 health and 2 shield, self-damage of 6 takes the
  // 2 shield first and the remaining 4 from health, giving 46, while a heal of 70 stops at 80.
  for (const HelperCase& c : cases) {
    SCOPED_TRACE(c.name);
    player().SetHealth(50);
    player().SetShield(2);
    player().SetCoin(10);
    enemy().SetAttack(10);
    flies.clear();
    const std::string before = Records();
    Engine::Task<void> task = c.start(*this);
    // These frames must end before the shortest flight does, or the next check would see a landed
    // value. They also record the text that starts meanwhile.
    Frames(20);
    EXPECT_EQ(Records(), before) << "nothing lands while the text flies";
    Run(std::move(task));
    // Exactly one text per call: a second fly, or none, fails here.
    EXPECT_EQ(flies, std::vector<std::string>{c.fly});
    EXPECT_EQ(Records(), c.after);
  }
}

// The shield of 1 absorbs one point and the other three reach health, 80 to 77, yet the logged
// amount is the full 4.
TEST_F(PassivesHelpersTest, SelfDamageIsLoggedWhetherOrNotTheBattleStillTakesIt) {
  player().SetShield(1);
  Run(bm->DoFlyHealthDamageAndApply(SlotNode(2), 4));
  EXPECT_TRUE(h.Log().Contains("兽盾被动技能：兽盾造成4点自我伤害，当前血量：77/80"));
  // Once the battle has ended the damage is refused and nothing follows it; the line is still written.
  matrix().isBattleEnded = true;
  Run(bm->DoFlyHealthDamageAndApply(SlotNode(2), 4));
  EXPECT_EQ(player().Health(), 77);
  // The fragment stops before the health figure, so it matches the line of each call whatever
  // health that line reports.
  EXPECT_EQ(h.Log().Count("兽盾被动技能：兽盾造成4点自我伤害"), 2);
}

TEST_F(PassivesHelpersTest, CoinsGoThroughTheCoinGainChain) {
  StateTest::EventLog events;
  auto hog = Place(UnitId::Goldhog, 9);
  Run(bm->FlyCoinToPlayer(hog));
  EXPECT_EQ(events.Joined(), "CoinChange(10,11) CoinChangeAdd(10,11)");
  EXPECT_EQ(flies, std::vector<std::string>{"Floating:+1>hero"});
}

}  // namespace
