// The phase flags: which phase each guard refuses, nesting, held phases, the milestone rule.
#include "Game/State/Matrix.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Phase = Matrix::Phase;

// Listed by hand: a phase missing here is not tried against the guards.
const Phase kPhases[] = {Phase::Adv,       Phase::FreshShop,    Phase::Battle,      Phase::Drag,         Phase::Popup,
                         Phase::EnemyTurn, Phase::PassiveSkill, Phase::BattleEnded, Phase::ShowingResult};

TEST(PhaseGuards, EachGuardRefusesExactlyItsPhases) {
  struct Guard {
    const char* name;
    bool (Matrix::*can)() const;
    std::vector<Phase> blockedBy;
  };
  // Adv and ShowingResult stand in no list, so neither blocks a guard. An open popup does not stop
  // a spin, and an ended battle still allows popups and the shop.
  const Guard guards[] = {
      {"CanBattle",
       &Matrix::CanBattle,
       {Phase::Battle, Phase::Drag, Phase::EnemyTurn, Phase::PassiveSkill, Phase::BattleEnded}},
      {"CanEnemyTurn",
       &Matrix::CanEnemyTurn,
       {Phase::EnemyTurn, Phase::Drag, Phase::Popup, Phase::Battle, Phase::FreshShop, Phase::PassiveSkill,
        Phase::BattleEnded}},
      {"CanPopup",
       &Matrix::CanPopup,
       {Phase::Popup, Phase::Drag, Phase::Battle, Phase::EnemyTurn, Phase::PassiveSkill}},
      {"CanDrag",
       &Matrix::CanDrag,
       {Phase::Drag, Phase::Popup, Phase::Battle, Phase::FreshShop, Phase::EnemyTurn, Phase::PassiveSkill,
        Phase::BattleEnded}},
      {"CanFreshShop", &Matrix::CanFreshShop, {Phase::FreshShop, Phase::Battle, Phase::EnemyTurn, Phase::PassiveSkill}},
  };
  for (const Guard& g : guards) {
    auto fresh = std::make_shared<Matrix>();
    EXPECT_TRUE((fresh.get()->*g.can)()) << g.name << " with no phase";
    for (Phase p : kPhases) {
      // A new matrix for each pair, so a phase left over from one check cannot block the next.
      auto m = std::make_shared<Matrix>();
      m->Begin(p);
      EXPECT_TRUE(m->Is(p));
      // The comparison works both ways: a listed phase must block the guard, and an unlisted one
      // must leave it open.
      bool blocked = std::find(g.blockedBy.begin(), g.blockedBy.end(), p) != g.blockedBy.end();
      EXPECT_EQ((m.get()->*g.can)(), !blocked) << g.name << " with phase " << static_cast<int>(p);
      m->End(p);
      EXPECT_FALSE(m->Is(p));
      EXPECT_TRUE((m.get()->*g.can)()) << g.name << " after phase " << static_cast<int>(p) << " ended";
    }
  }
}

TEST(PhaseFlags, TheSpinAndThePassiveWindowNestWhileTheOthersDoNot) {
  auto m = std::make_shared<Matrix>();
  for (Phase p : {Phase::Battle, Phase::PassiveSkill}) {
    // These two phases count their begins: two begins and one end leave 1, so the phase still
    // runs, and the second end brings it to 0.
    m->Begin(p);
    m->Begin(p);
    m->End(p);
    EXPECT_TRUE(m->Is(p)) << "an inner end leaves the outer phase standing";
    m->End(p);
    EXPECT_FALSE(m->Is(p));
    // One end too many. Were the count to drop to -1, the next begin would bring it to 0 and the
    // phase would seem not to run.
    m->End(p);
    m->Begin(p);
    EXPECT_TRUE(m->Is(p)) << "an end without a begin does not go below zero";
    m->End(p);
  }
  m->BeginPopup();
  m->BeginPopup();
  m->EndPopup();
  EXPECT_FALSE(m->IsPopup()) << "a plain flag clears at the first end";
}

TEST(PhaseFlags, AHeldPhaseEndsWhenItsHolderFailsAndAScopeOutlivingItsMatrixDoesNothing) {
  auto m = std::make_shared<Matrix>();
  try {
    // Both scopes are destroyed while the exception leaves the block, which ends their phases
    // without an explicit End. Otherwise a failed action would block later spins.
    PhaseScope spin = m->Hold(Phase::Battle);
    PhaseScope window = m->Hold(Phase::PassiveSkill);
    EXPECT_FALSE(m->CanBattle());
    throw std::runtime_error("a unit action failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(m->IsBattle());
  EXPECT_FALSE(m->IsPassiveSkill());
  EXPECT_TRUE(m->CanBattle());

  // The phase is begun by hand first: Adopt takes over the duty of ending a phase that already
  // runs.
  m->BeginEnemyTurn();
  {
    PhaseScope adopted = m->Adopt(Phase::EnemyTurn);
    // The duty moves with the scope, so the emptied one has nothing to end when both leave the
    // block.
    PhaseScope moved = std::move(adopted);
    EXPECT_FALSE(adopted.Holds());
    EXPECT_TRUE(m->IsEnemyTurn());
  }
  EXPECT_FALSE(m->IsEnemyTurn());

  // The scope does not keep its matrix alive, so the reset below really destroys it while the
  // phase is still held.
  PhaseScope late = m->Hold(Phase::Drag);
  m.reset();
  late.Reset();  // its matrix is gone: nothing to end, no failure
  EXPECT_FALSE(late.Holds());
}

TEST(BattleEnd, MilestoneLevelsOfferTheCoinVideo) {
  // Levels 1 and 2 offer the video as well as the multiples of five tried here; 0 does not,
  // although it divides by five, and neither does a negative level.
  const std::pair<int, bool> cases[] = {{-1, false}, {0, false},  {1, true},   {2, true},   {3, false},
                                        {9, false},  {10, true},  {11, false}, {12, false}, {15, true},
                                        {20, true},  {21, false}, {25, true}};
  for (auto [level, offer] : cases) EXPECT_EQ(Matrix::ShouldShowAdDialog(level), offer) << level;
}

TEST(BattleEnd, ADefeatCountsOnlyOnceItsResultIsKnownAndAResetClearsEverything) {
  auto m = std::make_shared<Matrix>();
  // The end flag and the result are set separately, so an ended battle may have no result yet.
  // That must not be read as a defeat.
  m->BeginBattleEnded();
  EXPECT_FALSE(m->IsBattleDefeat()) << "no result yet";
  m->SetBattleResult(true);
  EXPECT_FALSE(m->IsBattleDefeat());
  // The setter overwrites an earlier result. Keeping the first one is up to the code that settles
  // the battle, not to the matrix.
  m->SetBattleResult(false);
  EXPECT_TRUE(m->IsBattleDefeat());
  m->BeginShowingResult();
  m->ResetBattleEnd();
  EXPECT_FALSE(m->isBattleEnded);
  EXPECT_FALSE(m->isShowingResult);
  EXPECT_FALSE(m->battleResult.has_value());
  EXPECT_FALSE(m->IsBattleDefeat());
}

}  // namespace
