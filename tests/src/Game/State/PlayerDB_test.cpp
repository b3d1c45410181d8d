// The player's and the enemy's records: their events, toasts, sounds, bounds and random selections.
#include "Game/State/PlayerDB.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "Game/State/EnemyDB.h"
#include "engine/core/Random.h"
#include "src/Game/State/StateFixture.h"

namespace {

using namespace StateTest;

// Adds nothing to StateFixture; it gives these tests a group name of their own.
class PlayerDBTest : public StateFixture {};

TEST_F(PlayerDBTest, ANewRunStartsWithTheDesignsRecord) {
  PlayerDB& p = player();
  EXPECT_EQ(p.Health(), 80);
  EXPECT_EQ(p.HealthMax(), 80);
  EXPECT_EQ(p.Coin(), 10);
  EXPECT_EQ(p.Shield(), 0);
  EXPECT_EQ(p.MaxReviveCount, 3);
  EXPECT_EQ(p.CurrentReviveCount, 0);
  EXPECT_EQ(p.LevelId, 1);
  EXPECT_EQ(p.BaseLinkData(), 1);
  EXPECT_EQ(p.lockCount, 12);
  // The record has 20 places for units, of which the first 16 form the wheel and have a lock; the
  // rest are the bench. Four wheel places start open, each with a Goldhog, which leaves 16 - 4 =
  // 12 locked.
  for (int i = 0; i < 20; ++i) {
    bool start = i == 0 || i == 3 || i == 8 || i == 11;
    if (i < 16) EXPECT_EQ(p.CircleGrids[static_cast<size_t>(i)], start) << i;
    const auto& unit = p.CircleData[static_cast<size_t>(i)];
    ASSERT_EQ(unit != nullptr, start) << i;
    if (unit) {
      EXPECT_EQ(unit->oneUnit->unitId, UnitId::Goldhog);
      EXPECT_EQ(unit->posIndex, i);
      EXPECT_EQ(unit->star, 1);
    }
  }
  EXPECT_TRUE(p.RelicData.empty());

  // The constructor publishes through the setters; a health of 0 publishes nothing.
  EventLog events;
  PlayerDB fresh(PlayerOccupation::Normal, 0, 50, 7, 2, 1, 0, {}, {}, {});
  EXPECT_EQ(events.Joined(), "HealthMaxChange(0,50) CoinChange(0,7) ShieldChange(0,2) LinkDataChange");
  EXPECT_EQ(fresh.CircleGrids.size(), 16u) << "short lists are completed";
  EXPECT_EQ(fresh.CircleData.size(), 20u);
  // The count follows from the grid: an empty list is filled up with closed places, so all 16 are
  // locked.
  EXPECT_EQ(fresh.lockCount, 16);
}

TEST_F(PlayerDBTest, DamageGoesToTheShieldFirstAndReturnsWhatPassedIt) {
  struct Case {
    int shield, health, damage;
    int hurt, shieldAfter, healthAfter;
    const char* events;
    std::vector<std::string> toasts;
  };
  // In the first row a shield of 4 takes 4 of the 10, and 6 pass it. The result is 6 although just
  // 3 health were left, so it tells what passed the shield and not what was lost. Each part has
  // its own toast. The shield is published even when it stays the same, the health just when it
  // changes.
  const Case cases[] = {
      {4, 3, 10, 6, 0, 0, "ShieldChange(4,0) HealthChange(3,0)", {"-4", "-6"}},
      {5, 80, 3, 0, 2, 80, "ShieldChange(5,2)", {"-3"}},
      {0, 80, 0, 0, 0, 80, "ShieldChange(0,0)", {}},
      {0, 80, 7, 7, 0, 73, "ShieldChange(0,0) HealthChange(80,73)", {"-7"}},
      {3, 80, 3, 0, 0, 80, "ShieldChange(3,0)", {"-3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.damage) + " on shield " + std::to_string(c.shield));
    PlayerDB& p = player();
    // The values are set before the EventLog exists, so their own events do not show in the
    // expected list.
    p.SetShield(c.shield);
    p.SetHealth(c.health);
    // The first row kills the player and thereby ends the battle; without the reset the next rows
    // would take no damage.
    matrix().ResetBattleEnd();
    // The toasts of the case before have gone.
    h.StepUntil([&] { return screen.ToastTexts().empty(); }, 600, "no toast left");
    EventLog events;
    EXPECT_EQ(p.TakeDamage(c.damage), c.hurt);
    EXPECT_EQ(p.Shield(), c.shieldAfter);
    EXPECT_EQ(p.Health(), c.healthAfter);
    EXPECT_EQ(events.Joined(), c.events);
    // Asks for one toast more than expected, so the wait runs to its limit and a surplus toast
    // would be seen.
    EXPECT_EQ(WaitForToasts(c.toasts.size() + 1, 90), c.toasts) << "the toasts, and no other";
  }
}

TEST_F(PlayerDBTest, OnceTheBattleHasEndedThePlayerTakesNoDamageAndAfterADefeatNoHeal) {
  PlayerDB& p = player();
  p.SetHealth(70);
  matrix().BeginBattleEnded();
  matrix().SetBattleResult(true);
  EXPECT_EQ(p.TakeDamage(30), 0);
  // A direct loss is refused like damage, so the health stays at 70 after both calls.
  p.SubHealth(5);
  EXPECT_EQ(p.Health(), 70);
  p.AddHealth(20);
  EXPECT_EQ(p.Health(), 80) << "a victory still heals, up to the maximum";
  matrix().SetBattleResult(false);
  p.AddHealth(20);
  // Setting the health is not guarded. It is lowered because a heal at the maximum of 80 would
  // change nothing anyway; at 60 the refusal can be seen.
  p.SetHealth(60);
  p.AddHealth(20);
  EXPECT_EQ(p.Health(), 60) << "a defeat refuses heals";
  p.AddShield(4);
  EXPECT_EQ(p.Shield(), 4) << "shield is not guarded";
  matrix().ResetBattleEnd();
  p.AddHealth(5);
  EXPECT_EQ(p.Health(), 65);
}

TEST_F(PlayerDBTest, HealthPublishesOnlyChangesAndItsFallStartsTheBattleEnd) {
  PlayerDB& p = player();
  p.SetHealth(5);
  EventLog events;
  // Setting the same value again publishes nothing and starts no check of the battle's end.
  p.SetHealth(5);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_FALSE(matrix().isBattleEnded);
  // The event, the ended battle and the defeat all come from this one call; no frame is needed.
  p.SetHealth(0);
  EXPECT_EQ(events.Joined(), "HealthChange(5,0)");
  EXPECT_TRUE(matrix().isBattleEnded);
  EXPECT_EQ(matrix().battleResult, std::optional<bool>(false));
}

TEST_F(PlayerDBTest, ACoinGainShowsPlaysPublishesRunsThePassivesThenTheRelicHook) {
  PlayerDB& p = player();
  EventLog events;
  std::vector<std::string> order;
  bool passiveDone = false;
  // Stands in for the units' passives. It notes the coins it finds: 15 shows that the gain was
  // already applied when the passives ran.
  Base::Events::CoinChangeAdd::AddListener(
      Base::AsyncAction<int, int>::Keyed(this, 1, [&](int, int) -> Engine::Task<void> {
        order.push_back("passives, coins " + std::to_string(player().Coin()));
        passiveDone = true;
        return Engine::CompletedTask();
      }));
  // The coins, the events and the passives do not need a later frame, but the relic hook does, so
  // the task is still open when the call returns.
  Engine::Task<void> gain = p.AddCoin(5);
  EXPECT_FALSE(gain.IsCompleted());
  Await(std::move(gain));
  EXPECT_TRUE(passiveDone);
  EXPECT_EQ(p.Coin(), 15);
  EXPECT_EQ(events.Joined(), "CoinChange(10,15) CoinChangeAdd(10,15)");
  EXPECT_EQ(order, std::vector<std::string>{"passives, coins 15"});
  EXPECT_EQ(Played("CoinAdd"), 1);
  EXPECT_EQ(WaitForToasts(1), std::vector<std::string>{"+5"});

  // Nothing to show or hear for 0, but the events, the passives and the relic hook still run; the
  // relic hook completes on a later frame.
  events.Clear();
  Engine::Task<void> none = p.AddCoin(0);
  EXPECT_EQ(events.Joined(), "CoinChange(15,15) CoinChangeAdd(15,15)");
  EXPECT_FALSE(none.IsCompleted());
  h.Step();
  EXPECT_TRUE(none.IsCompleted());
  EXPECT_EQ(Played("CoinAdd"), 1);
}

TEST_F(PlayerDBTest, SpendingStopsAtZeroAndSpendingNothingStillPublishes) {
  PlayerDB& p = player();
  EventLog events;
  // The 10 coins stop at 0, while the toast still shows the 15 that were asked for.
  p.SubCoin(15);
  EXPECT_EQ(p.Coin(), 0);
  p.SubCoin(0);
  EXPECT_EQ(events.Joined(), "CoinChange(10,0) CoinChange(0,0)");
  // Frames enough for a second sound to be noticed, had spending 0 played one.
  h.Step(5);
  EXPECT_EQ(Played("CoinSpend"), 1);
  EXPECT_EQ(WaitForToasts(1), std::vector<std::string>{"-15"});
}

TEST_F(PlayerDBTest, ValuesStopAtTheirBoundsInsteadOfWrapping) {
  PlayerDB& p = player();
  // The maximum goes up first, because a heal stops at it: with the usual 80 the bound of the type
  // would not be reached.
  p.SetHealthMax(INT_MAX);
  p.SetHealth(INT_MAX - 1);
  // The plain sum would pass INT_MAX, and overflow of a signed int is undefined in C++, so the
  // addition has to be bounded before it is stored.
  p.AddHealth(INT_MAX);
  EXPECT_EQ(p.Health(), INT_MAX);
  p.AddHealthMax(5);
  EXPECT_EQ(p.HealthMax(), INT_MAX);
  p.SetShield(INT_MAX - 2);
  p.AddShield(100);
  EXPECT_EQ(p.Shield(), INT_MAX);
  p.SubShield(INT_MAX);
  EXPECT_EQ(p.Shield(), 0);
  p.SetCoin(INT_MAX - 3);
  Await(p.AddCoin(50));
  EXPECT_EQ(p.Coin(), INT_MAX);
  // Comes after the heals, since a fall to 0 decides a defeat, which refuses them. The score below
  // is still counted.
  p.SubHealth(INT_MAX);
  EXPECT_EQ(p.Health(), 0);
  p.AddScore(INT_MAX);
  p.AddScore(INT_MAX);
  EXPECT_EQ(p.TotalScore, INT_MAX);

  EnemyDB& e = enemy();
  e.SetHealth(10);
  // Losing a negative amount is a gain, and INT64_MIN has no positive counterpart in its type, so
  // the change cannot be made by negating it.
  e.SubHealth(INT64_MIN);
  EXPECT_EQ(e.Health(), INT64_MAX) << "a negative loss of the lowest value saturates";
  e.SubHealth(INT64_MAX);
  EXPECT_EQ(e.Health(), 0);
}

TEST_F(PlayerDBTest, FiveDifferentKindsOfAFactionOnTheWheelAddALink) {
  PlayerDB& p = player();
  const UnitId rangers[] = {UnitId::ThrowingKnife, UnitId::Dagger, UnitId::GroundSpikes, UnitId::SoftWhip,
                            UnitId::HookedSickle};
  const UnitId outlanders[] = {UnitId::Scimitar, UnitId::TwinAxes, UnitId::BoneSpear, UnitId::BeastShield};
  // The nine units fill places 1 to 9. Five kinds of the first faction add one link to the base of
  // 1; four of the second add none.
  int slot = 1;
  for (UnitId id : rangers) Place(id, slot++);
  for (UnitId id : outlanders) Place(id, slot++);
  EXPECT_EQ(p.CalculateLinkData(p.GetFaction2UnitIdDic()), 2);
  Place(UnitId::WarDrum, 17);  // the bench does not count
  EXPECT_EQ(p.CalculateLinkData(p.GetFaction2UnitIdDic()), 2);
  // The same unit on the wheel is the fifth kind of its faction, so the second link is added: 1 +
  // 2 = 3.
  Place(UnitId::WarDrum, 12);
  EXPECT_EQ(p.CalculateLinkData(p.GetFaction2UnitIdDic()), 3);
  // Overwrites the whole wheel. The WarDrum still lies on bench place 17, so a dictionary with a
  // single faction also shows that the bench is left out.
  for (int i = 0; i < 16; ++i) Place(UnitId::Goldhog, i);
  auto dic = p.GetFaction2UnitIdDic();
  EXPECT_EQ(dic.size(), 1u);
  EXPECT_EQ(dic[Faction::MysticRelics][UnitId::Goldhog], 16);
  EXPECT_EQ(p.CalculateLinkData(dic), 1) << "sixteen Goldhogs are one kind";
  EventLog events;
  p.SetBaseLinkData(4);
  EXPECT_EQ(events.Joined(), "LinkDataChange");
}

TEST_F(PlayerDBTest, ASpinSelectsDistinctOpenSlotsInRandomOrder) {
  PlayerDB& p = player();
  // Three of four places can come in 4 * 3 * 2 = 24 orders. A fixed trio could give at most 6 and
  // a fixed order at most 4, so more than 6 shows that both the choice and the order vary.
  std::set<SlotList> orders;
  for (int i = 0; i < 40; ++i) {
    SlotList picked = p.SelectUnitList(3);
    ASSERT_EQ(picked.size(), 3u);
    std::set<int> distinct(picked.begin(), picked.end());
    EXPECT_EQ(distinct.size(), 3u);
    for (int s : picked) EXPECT_TRUE(s == 0 || s == 3 || s == 8 || s == 11) << s;
    orders.insert(picked);
  }
  EXPECT_GT(orders.size(), 6u) << "the order is random";
  EXPECT_EQ(p.SelectUnitList(10).size(), 4u) << "no more than the open slots";
  EXPECT_TRUE(p.SelectUnitList(0).empty());
  EXPECT_TRUE(p.SelectUnitList(-2).empty()) << "a count below 1 selects nothing";
  // Opens just places 5 and 9, so a request for three gets both of them; they are compared as a
  // set because their order is random.
  p.CircleGrids.assign(16, false);
  p.CircleGrids[5] = p.CircleGrids[9] = true;
  SlotList two = p.SelectUnitList(3);
  EXPECT_EQ(std::set<int>(two.begin(), two.end()), (std::set<int>{5, 9}));
  // Seeded: the same seed gives the same selection.
  Engine::Random::Seed(99);
  SlotList first = player().SelectUnitList(2);
  // Seeded again right before the second draw, since a draw in between would move the generator
  // on.
  Engine::Random::Seed(99);
  EXPECT_EQ(player().SelectUnitList(2), first);
}

TEST_F(PlayerDBTest, ATurnsEndOpensUpToTwoLockedSlots) {
  PlayerDB& p = player();
  std::set<int> opened;
  // Six turns with two places each open exactly the 12 that start locked.
  for (int turn = 0; turn < 6; ++turn) {
    int locked = p.lockCount;
    std::vector<int> now = p.SelectLockOpenList();
    EXPECT_EQ(now.size(), std::min(2, locked));
    for (int s : now) {
      EXPECT_TRUE(p.CircleGrids[static_cast<size_t>(s)]);
      // The insert reports false for a place that is already in the set, so a place opened twice
      // fails here.
      EXPECT_TRUE(opened.insert(s).second) << "opened once";
    }
    EXPECT_EQ(p.lockCount, locked - static_cast<int>(now.size()));
  }
  EXPECT_EQ(p.lockCount, 0);
  EXPECT_TRUE(p.SelectLockOpenList().empty());
  // The lock count is a field of its own, so the test changes it together with the grid. With one
  // place locked the turn opens that one and not two.
  p.CircleGrids[7] = false;
  p.lockCount = 1;
  EXPECT_EQ(p.SelectLockOpenList(), std::vector<int>{7});
  EXPECT_EQ(p.lockCount, 0);
}

TEST_F(PlayerDBTest, TheEnemysRecordPublishesAndFloorsItsAttack) {
  EnemyDB& e = enemy();
  EventLog events;
  e.SetAttack(-7);
  EXPECT_EQ(e.Attack(), 0);
  e.SetDmgAmp(-5);
  EXPECT_EQ(e.DmgAmp(), -5) << "no clamping";
  // The health is set to its own value, which is why the events below contain no entry for it.
  e.SetHealth(e.Health());
  e.SubHealth(2);
  EXPECT_EQ(events.Joined(), "EnemyAttackChange(1,0) EnemyDmgAmpChange(0,-5) EnemyHealthChange(6,4)");
  EXPECT_FALSE(matrix().isBattleEnded);
  // The remaining 4 health stop at 0, and the victory is decided in the same call.
  e.SubHealth(100);
  EXPECT_EQ(e.Health(), 0);
  EXPECT_TRUE(matrix().isBattleEnded);
  EXPECT_EQ(matrix().battleResult, std::optional<bool>(true));
}

TEST_F(PlayerDBTest, ADamageAmplificationLandsWhenItsFlyTextArrives) {
  EnemyDB& e = enemy();
  // A change of 0 adds nothing; the other two make 15 - 5 = 10. Whichever lands first gives 15 or
  // -5, so waiting for 10 means waiting for both.
  e.AddDmgAmp(0, 3);
  e.AddDmgAmp(15, 3);
  e.AddDmgAmp(-5, 8);
  EXPECT_EQ(e.DmgAmp(), 0) << "nothing lands before the flights end";
  h.StepUntil([&] { return e.DmgAmp() == 10; }, 600, "both flights landed");
  // More frames after the landing, so a change applied a second time would show.
  h.Step(60);
  EXPECT_EQ(e.DmgAmp(), 10) << "each applied once";

  // Without the enemy view the change lands at once.
  screen.enemy->Destroy();
  h.Step();
  // With no view there is no flight to wait for: 10 + 7 = 17 is read right after the call, before
  // another frame.
  e.AddDmgAmp(7, 3);
  EXPECT_EQ(e.DmgAmp(), 17);
}

}  // namespace
