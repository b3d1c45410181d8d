// Extra attack rounds: the OracleDisc's round with its wheel walk, the GearMatrix rounds after a
// summon, the random choice of slots, the Pagoda's raises, and the spin-selection markers saved
// before a round and put back after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "src/Game/Battle/PassivesFixture.h"

namespace {

using namespace PassivesTest;

class ExtraRoundsTest : public PassivesFixture {
 protected:
  void SetUp() override {
    PassivesFixture::SetUp();
    Baseline();
  }
  // A unit whose attack is a power of two, so the enemy's loss names the units that struck.
  std::shared_ptr<UnitActor> Striker(UnitId id, int place, int64_t attack) {
    std::shared_ptr<UnitActor> unit = Place(id, place);
    unit->_totalAttack = attack;
    return unit;
  }
  // The attacks of the units that struck since the enemy was at `before` (a sum of powers of two).
  static int64_t Struck(int64_t before) { return before - enemy().Health(); }
};

TEST_F(ExtraRoundsTest, TheChoiceDrawsACountThenShufflesAndNeverDrawsForNothing) {
  Engine::Random::Seed(7);
  const int untouched = Engine::Random::Range(0, 1000000);
  Engine::Random::Seed(7);
  EXPECT_TRUE(BattleManager::SelectRandomUnits({}, 4).empty());
  EXPECT_EQ(Engine::Random::Range(0, 1000000), untouched) << "an empty source draws nothing";

  for (int i = 0; i < 20; ++i) EXPECT_EQ(BattleManager::SelectRandomUnits({6}, 3), SlotList{6});

  // A one-star OracleDisc (at most 2) among five candidates: 1 or 2 of them, each count and each
  // candidate about equally often, never one twice.
  const SlotList source = {1, 4, 5, 9, 12};
  std::map<size_t, int> sizes;
  std::map<int, int> firsts;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) {
    SlotList chosen = BattleManager::SelectRandomUnits(source, 2);
    ASSERT_TRUE(chosen.size() == 1 || chosen.size() == 2);
    if (chosen.size() == 2) ASSERT_NE(chosen[0], chosen[1]);
    for (int slot : chosen) ASSERT_TRUE(std::count(source.begin(), source.end(), slot));
    ++sizes[chosen.size()];
    ++firsts[chosen[0]];
  }
  EXPECT_NEAR(sizes[1], draws / 2, draws / 20);
  for (int slot : source) EXPECT_NEAR(firsts[slot], draws / 5, draws / 20) << slot;
}

TEST_F(ExtraRoundsTest, AnOracleDiscRoundWalksTheChosenUnitsActsAndPutsTheMarkersBack) {
  std::shared_ptr<UnitActor> disc = Place(UnitId::OracleDisc, 3, 3);  // up to 4 units: every candidate
  Striker(UnitId::Dagger, 5, 1);
  Striker(UnitId::Dagger, 7, 2);
  Striker(UnitId::Dagger, 9, 4);
  Striker(UnitId::Dagger, 18, 64);                           // the bench is never chosen
  player().CircleGrids[12] = false, player().lockCount = 1;  // nor a locked slot
  Striker(UnitId::Dagger, 12, 128);
  Light({3, 7, 9});  // the disc acting, two selected units still to act
  std::vector<bool> seenDuringRound;
  int rounds = 0;
  for (int attempt = 0; attempt < 12; ++attempt) {
    const int64_t before = enemy().Health();
    Run(bm->DoOracleDisc(disc));
    const int64_t struck = Struck(before);
    EXPECT_GT(struck, 0);
    EXPECT_EQ(struck & ~int64_t{7}, 0) << "only open wheel slots with units: " << struck;
    EXPECT_EQ(Lit(), (std::vector<int>{7, 9})) << "the markers as they were, the disc's own hidden";
    Light({3});
    ++rounds;
  }
  EXPECT_EQ(rounds, 12);
  EXPECT_EQ(h.Log().Count("卦盘被动技能触发：启动额外攻击回合，最多选中4个单位"), 12);
  EXPECT_EQ(h.Log().Count("卦盘被动技能：从3个非卦盘单位中选择了"), 12);
}

TEST_F(ExtraRoundsTest, AnOracleDiscWithNothingToChooseWalksNothingButItsPagodaStillRaises) {
  std::shared_ptr<UnitActor> disc = Place(UnitId::OracleDisc, 3);
  // A Pagoda on a locked slot is no candidate, yet raises the open wheel.
  player().CircleGrids[10] = false, player().lockCount = 1;
  Place(UnitId::Pagoda, 10);
  disc->_totalAttack = 0;
  Light({3});
  const int boxSounds = Played("BoxSound");
  const int64_t before = enemy().Health();
  Run(bm->DoOracleDisc(disc));
  Frames(90);
  EXPECT_EQ(enemy().Health(), before) << "attack 0: no strike";
  EXPECT_EQ(Played("BoxSound"), boxSounds) << "no walk";
  EXPECT_TRUE(h.Log().Contains("卦盘被动技能：从0个非卦盘单位中选择了0个单位进行额外攻击"));
  EXPECT_FALSE(h.Log().Contains("卦盘额外攻击：开始执行"));
  EXPECT_EQ(disc->TotalAttack(), 5) << "the Pagoda's raise";
  EXPECT_TRUE(Lit().empty());
}

TEST_F(ExtraRoundsTest, EverySummonStartsOneRoundPerGearMatrixInSlotOrder) {
  std::shared_ptr<UnitActor> first = Place(UnitId::GearMatrix, 2);
  Place(UnitId::GearMatrix, 14, 2);
  Place(UnitId::GearMatrix, 17, 3);  // on the bench: no round
  Striker(UnitId::Dagger, 5, 1);
  Striker(UnitId::Dagger, 6, 2);
  Light({4, 5, 6});  // the summoner acting, two selected units still to act
  for (int summon = 0; summon < 10; ++summon) {
    SCOPED_TRACE(summon);
    h.Log().Clear();
    const int64_t before = enemy().Health();
    Run(bm->ApplyGearMatrixSummonPassive());
    // One unit from the one-star matrix's round, one or two from the two-star one's: every strike
    // is a Dagger's (1 or 2), at least two strikes, at most three.
    const int64_t struck = Struck(before);
    EXPECT_GE(struck, 2);
    EXPECT_LE(struck, 5);
    EXPECT_EQ(h.Log().Count("灵机阵被动技能：检测到"), 2);
    const int one = LineOf("灵机阵被动技能触发：1星灵机阵启动再次攻击并选中最多1个单位！");
    const int two = LineOf("灵机阵被动技能触发：2星灵机阵启动再次攻击并选中最多2个单位！");
    ASSERT_GE(one, 0);
    EXPECT_GT(two, one) << "slot order";
    EXPECT_EQ(h.Log().Lines()[static_cast<size_t>(one) + 1].text,
              "灵机阵被动技能：从2个可用单位中选择了1个单位进行额外攻击")
        << "a one-star matrix chooses exactly one";
    EXPECT_EQ(Lit(), (std::vector<int>{4, 5, 6})) << "the markers as they were";
  }
  EXPECT_EQ(first->extraData, 0);
}

TEST_F(ExtraRoundsTest, ASummonOnTheBoardRunsItsGearMatrixRoundWithTheNewUnitAmongTheCandidates) {
  Place(UnitId::GearMatrix, 2);
  // The first open, empty wheel slot takes the summon: slot 0.
  ASSERT_TRUE(Await(screen.ui->unitManager.Get()->TryPlaceUnit(UnitId::Goldhog, UnitOrigin::Summoned)));
  ASSERT_TRUE(player().CircleData[0]);
  EXPECT_TRUE(h.Log().Contains("灵机阵被动技能：从1个可用单位中选择了1个单位进行额外攻击"))
      << "the round ran inside the placement, over the summoned Goldhog";
  EXPECT_FALSE(matrix().IsPassiveSkill());
}

struct PagodaCase {
  const char* name;
  bool relicSpin;
  int gains;  // the Pagoda raises each other wheel unit gets in a spin of one OracleDisc action
};

TEST_F(ExtraRoundsTest, APagodaRaisesOncePerRoundAndAgainAtEverySequenceOfARelicSpin) {
  const std::vector<PagodaCase> cases = {
      {"normal spin", false, 1},
      {"relic spin: the spin's sequence, the round and the round's sequence", true, 3},
  };
  for (const PagodaCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshRun();
    Baseline();
    std::shared_ptr<UnitActor> pagoda = Place(UnitId::Pagoda, 0);  // +5
    std::shared_ptr<UnitActor> disc = Place(UnitId::OracleDisc, 3);
    std::shared_ptr<UnitActor> dagger = Place(UnitId::Dagger, 8);
    std::shared_ptr<UnitActor> benched = Place(UnitId::Dagger, 19);
    player().CircleGrids[12] = false, player().lockCount = 1;
    std::shared_ptr<UnitActor> locked = Place(UnitId::Dagger, 12);
    disc->_totalAttack = 0;
    if (c.relicSpin) bm->isExtraAttackRound.Begin();
    // The spin's sequence over the disc alone; its round always chooses one or both others.
    Run(bm->ExecuteUnitAttackSequence({3}));
    if (c.relicSpin) bm->isExtraAttackRound.End();
    Frames(90);
    EXPECT_EQ(disc->TotalAttack(), 5 * c.gains);
    EXPECT_EQ(dagger->TotalAttack(), 2 + 5 * c.gains);
    EXPECT_EQ(pagoda->TotalAttack(), 20) << "a Pagoda does not raise itself";
    EXPECT_EQ(benched->TotalAttack(), 2) << "nor the bench";
    EXPECT_EQ(locked->TotalAttack(), 2) << "nor a locked slot";
  }
}

}  // namespace
