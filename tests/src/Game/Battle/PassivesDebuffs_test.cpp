// Enemy debuffs and the units that feed on them: every amplification or attack reduction is one
// negative effect, which advances the HeavenBlade counters (a strike at the threshold) and raises
// the DragonSlayers; the FrostSpear counter runs after its spin's window has closed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Base/Events.h"
#include "Game/State/Matrix.h"
#include "src/Game/Battle/PassivesFixture.h"

namespace {

using namespace PassivesTest;

using DebuffsTest = BaselineFixture;

// The counter starts one short of its threshold, so the first claw's effect brings 1 to 2, which
// strikes and resets to 0, and the second claw's effect brings it to 1. The order is read from the
// log, because the final counter alone cannot tell whether the strike came between the two
// effects.
TEST_F(DebuffsTest, AHeavenBladeStrikesAtItsThresholdBeforeTheNextEffectCounts) {
  std::shared_ptr<UnitActor> blade = Place(UnitId::HeavenBlade, 6, 3);  // threshold 2
  blade->extraData = 1;
  blade->_totalAttack = 60;
  Place(UnitId::FlyingClaw, 2);
  Place(UnitId::FlyingClaw, 3);
  // Each hit on the enemy written into the log, to see where it falls among the counter's lines.
  Base::Action<int64_t, int64_t> hits = Base::Action<int64_t, int64_t>::Keyed(
      this, 1, [](int64_t, int64_t now) { Engine::Log::Info("hit " + std::to_string(now)); });
  // The same keyed action is passed to the removal below, so the listener is gone before the test
  // ends.
  Base::Events::EnemyHealthChange::AddListener(hits);
  Run(bm->OnPlayerIsHurt(1));  // two negative effects in one debuff
  Base::Events::EnemyHealthChange::RemoveListener(hits);
  EXPECT_EQ(blade->extraData, 1) << "at 0 after its strike, then one more";
  const int reached = LineOf("倚天剑被动技能：负面效果计数+1，当前累计：2/2");
  const int strike = LineOf("hit 940");
  const int again = LineOf("倚天剑被动技能：负面效果计数+1，当前累计：1/2");
  // This must stop the test: a negative index for a missing line would let the comparisons below
  // pass against nearly any line.
  ASSERT_GE(reached, 0);
  EXPECT_GT(LineOf("倚天剑被动技能触发：负面效果达到阈值，准备攻击敌人！计数重置为0"), reached);
  EXPECT_GT(strike, reached);
  EXPECT_GT(again, strike);
  // The second effect leaves the counter at 1 of 2, so there is no second strike.
  EXPECT_EQ(h.Log().Count("hit "), 1);
}

// The negative effect counts when the raise is launched, not when it lands: the blade and the
// slayer have already reacted while the enemy's amplification is still 0.
TEST_F(DebuffsTest, TheFlamehammersRaiseLandsWithItsFlyAndCountsOnce) {
  std::shared_ptr<UnitActor> hammer = Place(UnitId::Flamehammer, 4, 2);
  std::shared_ptr<UnitActor> blade = Place(UnitId::HeavenBlade, 6);
  std::shared_ptr<UnitActor> slayer = Place(UnitId::DragonSlayer, 9, 2);
  Run(bm->ApplyFlamehammerDamageMultiplier(hammer));
  EXPECT_EQ(enemy().DmgAmp(), 0) << "still in flight";
  EXPECT_EQ(blade->extraData, 1);
  EXPECT_EQ(slayer->TotalAttack(), 40 + 20);
  // The line is written before the fly lands, so it reports a total of 0% beside a raise of 40%.
  EXPECT_TRUE(h.Log().Contains(
      "赤焰战锤被动技能：2星赤焰战锤增加敌人受到伤害提升+40%，当前总伤害增幅：0%，倚天剑触发1次，屠龙刀触发1次"));
  Frames(90);
  EXPECT_EQ(enemy().DmgAmp(), 40);
  EXPECT_EQ(flies, std::vector<std::string>{"FlyDmgAmp:+40>enemy"});
}

// The count reaches 4 on the fourth spin end and resets at once, but the attack drops from 10 to 7
// only when the fly lands, by which time the passive window is closed.
TEST_F(DebuffsTest, TheSpearCounterRunsOnAfterItsSpinsWindowHasClosed) {
  std::shared_ptr<UnitActor> spear = Place(UnitId::FrostSpear, 5);
  for (int spin = 1; spin <= 3; ++spin) Run(bm->OnOnePKEnd());
  EXPECT_EQ(spear->extraData, 3);
  EXPECT_EQ(enemy().Attack(), 10);
  Run(bm->OnOnePKEnd());  // the 4th
  EXPECT_FALSE(matrix().IsPassiveSkill()) << "the window has closed";
  EXPECT_EQ(spear->extraData, 0);
  EXPECT_EQ(enemy().Attack(), 10) << "the reduction still flies";
  Frames(90);
  EXPECT_EQ(enemy().Attack(), 7);
  EXPECT_EQ(flies, std::vector<std::string>{"FlyAttack:-3>enemy"});
}

// One row of the table below: board places the units, trigger starts the debuff under test, and
// lines holds the exact log lines expected, in order.
struct TotalLineCase {
  const char* name;
  std::function<void(DebuffsTest&)> board;
  std::function<Engine::Task<void>(DebuffsTest&)> trigger;
  std::vector<std::string> lines;
  // Read from a HeavenBlade's counter, so it must stay below that blade's threshold; reaching it
  // would reset the counter.
  int effects;  // negative effects counted
};

TEST_F(DebuffsTest, EachDebuffWritesItsUnitsAndItsTotal) {
  using U = UnitId;
  // Totals add up over the units: shields of 5% and 10% give +15% and two effects. Amplification
  // rows show a current total of 0% because the raise is still in flight, while the attack rows
  // show the reduced value, 10 - 2 = 8 and 10 - 6 = 4.
  const std::vector<TotalLineCase> cases = {
      {"BeastShield",
       [](auto& t) { t.Place(U::BeastShield, 1), t.Place(U::BeastShield, 2, 2); },
       [](auto& t) { return t.bm->ApplyBeastShieldDamageAmplification(); },
       {"兽盾被动技能：1星兽盾提供5%伤害增幅", "兽盾被动技能：2星兽盾提供10%伤害增幅",
        "兽盾被动技能总计：敌人受到伤害增幅+15%，当前总增幅：0%，倚天剑触发2次，屠龙刀触发2次"},
       2},
      {"RingBlade",
       [](auto& t) { t.Place(U::RingBlade, 1); },
       [](auto& t) { return t.bm->ApplyRingBladeTurnStartDamageAmplification(); },
       {"环刀被动技能：1星环刀提供10%伤害增幅",
        "环刀被动技能总计：回合开始时，敌人受到伤害增幅+10%，当前总增幅：0%，倚天剑触发1次，屠龙刀触发1次"},
       1},
      {"FlyingClaw",
       [](auto& t) { t.Place(U::FlyingClaw, 1, 2); },
       [](auto& t) { return t.bm->ApplyFlyingClawDamageAmplification(7); },
       {"飞爪被动技能：2星飞爪提供10%伤害增幅",
        "飞爪被动技能总计：主角受伤7点，敌人受到伤害增幅+10%，当前总增幅：0%，倚天剑触发1次，屠龙刀触发1次"},
       1},
      {"Wolfbane (awaited: the attack shows the reduction)",
       [](auto& t) { t.Place(U::Wolfbane, 1, 2); },
       [](auto& t) { return t.bm->ApplyWolfbaneEnemyAttackReduction(7); },
       {"狼牙棒被动技能：2星狼牙棒降低敌人2点攻击力",
        "狼牙棒被动技能总计：主角受伤7点，敌人攻击力-2，当前敌人攻击力：8，倚天剑触发1次，屠龙刀触发1次"},
       1},
      {"FrostSpear",
       [](auto& t) { t.Place(U::FrostSpear, 1, 2)->extraData = 3; },
       [](auto& t) { return t.bm->ApplyFrostSpearRotationCounter(); },
       {"玄冰枪被动技能：旋转计数+1，当前累计：4/4",
        "玄冰枪被动技能：2星玄冰枪减少敌人攻击力6，当前敌人攻击力：4，倚天剑触发1次，屠龙刀触发1次",
        "玄冰枪被动技能触发：累计旋转达到阈值，敌人攻击力减少！计数重置为0"},
       1},
      {"no unit of the kind: no line, no negative effect",
       [](auto&) {},
       [](auto& t) { return t.bm->ApplyRingBladeTurnStartDamageAmplification(); },
       {},
       0},
  };
  for (const TotalLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a new run, so units and counters of the row before cannot add lines or
    // effects.
    FreshRun();
    Baseline();
    c.board(*this);
    std::shared_ptr<UnitActor> blade = Place(U::HeavenBlade, 15);
    // Cleared after the placements, so only what the trigger writes is compared.
    h.Log().Clear();
    Run(c.trigger(*this));
    std::vector<std::string> written;
    for (const Engine::LogLine& line : h.Log().Lines()) {
      const std::string& t = line.text;
      // Only lines that begin with the blade's or slayer's own passive are dropped; the total
      // lines name both units further in and are kept.
      if (t.find("被动技能") != std::string::npos && t.find("倚天剑被动技能") != 0 && t.find("屠龙刀被动技能") != 0)
        written.push_back(t);
    }
    EXPECT_EQ(written, c.lines);
    EXPECT_EQ(blade->extraData, c.effects);
  }
}

}  // namespace
