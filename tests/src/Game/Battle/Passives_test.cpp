// The unit passives by trigger on a seeded board: coin gain, turn start, spin end, hurt, summon, buy
// and sell, each row one board and one trigger, with everything the trigger changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/State/Matrix.h"
#include "src/Game/Battle/PassivesFixture.h"

namespace {

using namespace PassivesTest;

class PassivesTest_ : public PassivesFixture {
 public:
  // Places a unit and then overwrites its counter, so a row can start just below a threshold. The
  // counter is the value that a snapshot lists as "counter@place".
  std::shared_ptr<UnitActor> At(UnitId id, int place, int star = 1, int counter = 0) {
    std::shared_ptr<UnitActor> unit = Place(id, place, star);
    unit->extraData = counter;
    return unit;
  }
};
using PassivesByTrigger = PassivesTest_;

// One row: board runs before the first snapshot and trigger after it, so changes holds only what
// the trigger did.
struct TriggerCase {
  const char* name;
  std::function<void(PassivesTest_&)> board;
  std::function<Engine::Task<void>(PassivesTest_&)> trigger;
  // The whole difference in the order of the snapshot's map, which sorts names as text:
  // "attack@10" comes before "attack@4". A unit that was not there before has no old value and
  // reads "attack@9 ->0". A unit that leaves the board is not listed, because only the later
  // snapshot is walked.
  std::vector<std::string> changes;
};

Engine::Task<void> CoinGain(int coins) { return GameLogic::Instance()->playerDB->AddCoin(coins); }
// A summon as the board makes it: the unit stands on its place before the passives run.
Engine::Task<void> Summon(PassivesTest_& t, UnitId id, int place, int star = 1) {
  // This placement happens inside the trigger, after the first snapshot, which is why the summoned
  // unit's own attack and counter appear among the changes of the summon rows.
  t.At(id, place, star);
  return t.bm->OnUnitSummonedPassiveSkills(id, place);
}

// The thresholds differ in what they leave behind. HookedSickle at 8 gaining 25 reaches 33,
// strikes once and keeps 23, although 23 would be enough for another strike. TotemAltar at 35 hurt
// for 30 reaches 65, passes its 40 and drops to 0 without keeping the surplus. FrostSpear also
// returns to 0: at 2 stars its fourth spin takes 6 off the enemy's attack, 10 to 4.
TEST_F(PassivesByTrigger, EachKindReactsToItsTriggerWithItsValues) {
  using U = UnitId;
  // Rows start from 10 coins, no shield, health 50 of 80 and an enemy with 1000 health and 10
  // attack. The wheel is a ring, so places 15 and 1 are both neighbours of place 0, and places
  // from 16 on are the bench, which the snapshot also reads. A bench unit that reacted would
  // therefore show up as an extra change.
  const std::vector<TriggerCase> cases = {
      // ---- coin gain ----
      {"Dagger: its copy count as shield, whatever the gain",
       [](auto& t) { t.At(U::Dagger, 2, 2); },
       [](auto&) { return CoinGain(3); },
       {"coins 10->13", "shield 0->2"}},
      {"two Daggers fly together",
       [](auto& t) { t.At(U::Dagger, 2), t.At(U::Dagger, 9); },
       [](auto&) { return CoinGain(1); },
       {"coins 10->11", "shield 0->2"}},
      {"GroundSpikes: copy count + 1 to both ring neighbours",
       [](auto& t) { t.At(U::GroundSpikes, 0), t.At(U::Scimitar, 15), t.At(U::Scimitar, 1, 2); },
       [](auto&) { return CoinGain(1); },
       {"attack@1 4->6", "attack@15 2->4", "coins 10->11"}},
      {"two adjacent GroundSpikes raise each other",
       [](auto& t) { t.At(U::GroundSpikes, 7), t.At(U::GroundSpikes, 8); },
       [](auto&) { return CoinGain(1); },
       {"attack@7 5->7", "attack@8 5->7", "coins 10->11"}},
      {"HookedSickle at 8 gaining 25 strikes once and keeps 23",
       [](auto& t) { t.At(U::HookedSickle, 4, 1, 8); },
       [](auto&) { return CoinGain(25); },
       {"coins 10->35", "counter@4 8->23", "enemy health 1000->990"}},
      {"HookedSickle below its threshold only counts",
       [](auto& t) { t.At(U::HookedSickle, 4, 1, 2); },
       [](auto&) { return CoinGain(7); },
       {"coins 10->17", "counter@4 2->9"}},
      {"IronFan: once per gain, the rest kept",
       [](auto& t) { t.At(U::IronFan, 4, 1, 5); },
       [](auto&) { return CoinGain(25); },
       {"coins 10->35", "counter@4 5->20", "health 50->68", "max health 80->98"}},
      {"MeteorHammer: 10 x star on every gain",
       [](auto& t) { t.At(U::MeteorHammer, 6, 2); },
       [](auto&) { return CoinGain(1); },
       {"attack@6 80->100", "coins 10->11"}},
      {"units on the bench never react",
       [](auto& t) { t.At(U::Dagger, 16), t.At(U::MeteorHammer, 17), t.At(U::HookedSickle, 18, 1, 9); },
       [](auto&) { return CoinGain(5); },
       {"coins 10->15"}},
      // ---- turn start ----
      {"two BeastShields: 2 + 2 self-damage, +5% + 5%, each a negative effect",
       [](auto& t) {
         // With no shield, the two self-damages of 2 take health from 50 to 46, and the two raises
         // of 5 bring the amplification to 10. Each raise is one negative effect, so HeavenBlade
         // counts 2 and DragonSlayer gains 10 twice, 20 to 40. The enemy's attack going from 10 to
         // 12 is the turn's own raise, not a passive.
         t.At(U::BeastShield, 1), t.At(U::BeastShield, 5), t.At(U::HeavenBlade, 9), t.At(U::DragonSlayer, 12);
       },
       [](auto& t) { return t.bm->OnTurnStart(); },
       {"amp 0->10", "attack@12 20->40", "counter@9 0->2", "enemy attack 10->12", "health 50->46"}},
      {"RingBlade: 10 x star",
       [](auto& t) { t.At(U::RingBlade, 3, 2); },
       [](auto& t) { return t.bm->OnTurnStart(); },
       {"amp 0->20", "enemy attack 10->12"}},
      // ---- spin end ----
      {"TwinAxes heal their star, together",
       [](auto& t) { t.At(U::TwinAxes, 3, 2), t.At(U::TwinAxes, 4); },
       [](auto& t) { return t.bm->OnOnePKEnd(); },
       {"health 50->53"}},
      {"FrostSpear: the 4th spin lowers the enemy's attack by 3 x star",
       [](auto& t) { t.At(U::FrostSpear, 3, 2, 3), t.At(U::FrostSpear, 4, 1, 1); },
       [](auto& t) { return t.bm->ApplyFrostSpearRotationCounter(); },
       {"counter@3 3->0", "counter@4 1->2", "enemy attack 10->4"}},
      // ---- player hurt ----
      {"Scimitar: star + 1 shield",
       [](auto& t) { t.At(U::Scimitar, 3), t.At(U::Scimitar, 8, 2); },
       [](auto& t) { return t.bm->OnPlayerIsHurt(5); },
       {"shield 0->5"}},
      {"BoneSpear: 2 x star to both neighbours",
       [](auto& t) { t.At(U::BoneSpear, 5, 2), t.At(U::Dagger, 4), t.At(U::Dagger, 6); },
       [](auto& t) { return t.bm->OnPlayerIsHurt(1); },
       {"attack@4 2->6", "attack@6 2->6"}},
      {"TotemAltar at 35 hurt 30 strikes and starts again from 0",
       [](auto& t) { t.At(U::TotemAltar, 2, 1, 35); },
       [](auto& t) { return t.bm->OnPlayerIsHurt(30); },
       {"counter@2 35->0", "enemy health 1000->990"}},
      {"TotemAltar below its threshold (50 - 10 x star) counts",
       [](auto& t) { t.At(U::TotemAltar, 2, 2, 10); },
       [](auto& t) { return t.bm->OnPlayerIsHurt(19); },
       {"counter@2 10->29"}},
      {"WarDrum at 20: 6 x star maximum health and heal",
       [](auto& t) { t.At(U::WarDrum, 2, 2, 15); },
       [](auto& t) { return t.bm->OnPlayerIsHurt(5); },
       {"counter@2 15->0", "health 50->62", "max health 80->92"}},
      {"DemonMask on every hurt: 15 x star",
       [](auto& t) { t.At(U::DemonMask, 2); },
       [](auto& t) { return t.bm->OnPlayerIsHurt(1); },
       {"health 50->65", "max health 80->95"}},
      {"FlyingClaw: 5 x star",
       [](auto& t) { t.At(U::FlyingClaw, 2, 2), t.At(U::HeavenBlade, 7); },
       [](auto& t) { return t.bm->OnPlayerIsHurt(1); },
       {"amp 0->10", "counter@7 0->1"}},
      {"Wolfbane: its star off the enemy's attack",
       [](auto& t) { t.At(U::Wolfbane, 2, 2), t.At(U::Wolfbane, 3), t.At(U::DragonSlayer, 7); },
       [](auto& t) { return t.bm->OnPlayerIsHurt(1); },
       {"attack@7 20->40", "enemy attack 10->7"}},
      // ---- unit summoned ----
      {"SpiritZither at its threshold (4 at 2 stars) strikes",
       [](auto& t) { t.At(U::SpiritZither, 2, 2, 3); },
       [](auto& t) { return Summon(t, U::Goldhog, 9); },
       {"attack@9 ->0", "counter@2 3->0", "counter@9 ->0", "enemy health 1000->980"}},
      {"a summoned SpiritZither counts its own arrival",
       [](auto&) {},
       [](auto& t) { return Summon(t, U::SpiritZither, 9, 2); },
       {"attack@9 ->20", "counter@9 ->1"}},
      {"JadeDisc, Cauldron, IronUmbrella ignore a unit of another faction",
       [](auto& t) { t.At(U::JadeDisc, 5), t.At(U::Dagger, 4), t.At(U::Cauldron, 8), t.At(U::IronUmbrella, 10); },
       [](auto& t) { return Summon(t, U::Goldhog, 6); },
       {"attack@6 ->0", "counter@6 ->0"}},
      {"JadeDisc, Cauldron, IronUmbrella on a MachinaSect summon",
       [](auto& t) { t.At(U::JadeDisc, 5), t.At(U::Dagger, 4), t.At(U::Cauldron, 8, 2), t.At(U::IronUmbrella, 10); },
       [](auto& t) { return Summon(t, U::MysticGourd, 6); },
       {"attack@10 10->15", "attack@4 2->4", "attack@6 ->4", "counter@6 ->0", "health 50->56"}},
      // ---- unit bought, unit sold ----
      {"SunsetBow: 3 x star to both neighbours on any purchase",
       [](auto& t) { t.At(U::SunsetBow, 5), t.At(U::Dagger, 4), t.At(U::Dagger, 6), t.At(U::SunsetBow, 17); },
       [](auto& t) {
         // The purchase passive gives the row nothing to await, so a completed task fills the
         // trigger's return type and the raises land during the frames stepped afterwards. Only
         // the bow on the wheel counts: each Dagger gains 3 once, 2 to 5, and the bow at 17 adds
         // nothing.
         t.bm->OnUnitBought();
         return Engine::CompletedTask();
       },
       {"attack@4 2->5", "attack@6 2->5"}},
      {"Stormfork: 2 x star shield on a sale",
       [](auto& t) { t.At(U::Stormfork, 5, 2), t.At(U::Stormfork, 6); },
       [](auto& t) { return t.bm->ApplyStormforkSellPassive(3); },
       {"shield 0->6"}},
  };
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: the fresh run clears the previous row's units and numbers, the baseline
    // then writes its own values over the new run, and only after that is the row's board placed.
    // Placing units earlier would lose them when the board is emptied.
    FreshRun();
    Baseline();
    c.board(*this);
    const auto before = Snapshot();
    // Waits for the dispatcher's own task, failing the row if it does not finish within the frame
    // limit.
    Run(c.trigger(*this));
    Frames(90);  // the neighbour and amplification flies that are not awaited
    // Compares the full list, so an effect that is missing, has the wrong size or lands on an
    // unexpected unit fails the row. This is what gives the rows for units that must not react
    // their meaning: the bench row allows the coins to change and nothing else.
    EXPECT_EQ(Changes(before, Snapshot()), c.changes);
  }
}

}  // namespace
