// The relics that spin again (Scroll inside a big hurt, WarManual after a spin), on the game screen
// booted for real. A spin's start is seen through Salve, which heals 3 at the start of every spin,
// button or relic spin alike.
#include <gtest/gtest.h>

#include <vector>

#include "Base/Events.h"
#include "Game/State/RelicManager.h"
#include "src/Game/GameScreenFixture.h"

using namespace GameScreenTest;

namespace {

class RelicSpinsTest : public GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    OpenGameScreen();
    PreloadSpinSounds();
    ToughEnemy(1000000);
    Give(RelicId::Salve);
    // Every heal during a spin, with the turn it came in.
    Base::Events::HealthChange::AddListener(Base::Action<int, int>::Keyed(this, 1, [this](int before, int after) {
      if (after > before && Flags().IsBattle()) healTurns.push_back(Turns().turn);
    }));
  }
  void TearDown() override {
    Base::Events::HealthChange::RemoveListener(Base::Action<int, int>::Keyed(this, 1, [](int, int) {}));
    GameScreenFixture::TearDown();
  }
  static void Give(RelicId id) {
    Player().RelicData.push_back(id);
    Player().RelicSet.insert(id);
  }
  std::vector<int> healTurns;
};

TEST_F(RelicSpinsTest, ScrollSpinsAgainInsideAHurtOfMoreThan50AndTheTurnWaitsForIt) {
  Give(RelicId::Scroll);
  struct Case {
    int attack;
    bool spins;
  };
  for (Case c : {Case{50, false}, Case{51, true}}) {
    SCOPED_TRACE(c.attack);
    Player().SetHealthMax(1000);
    Player().SetHealth(500);
    Player().SetShield(0);
    Enemy().SetAttack(c.attack);
    healTurns.clear();
    const int turn = Turns().turn;
    ASSERT_TRUE(ClickEndTurn());
    ASSERT_TRUE(Settle("the change of turn"));
    ASSERT_EQ(Turns().turn, turn + 1);
    if (c.spins) {
      // The relic spin ran inside the enemy's attack, before the turn ended.
      EXPECT_EQ(healTurns, std::vector<int>{turn});
    } else {
      EXPECT_TRUE(healTurns.empty());
    }
  }
}

TEST_F(RelicSpinsTest, WarManualSpinsAgainAfterSomeSpinsAndItsSpinsChain) {
  Give(RelicId::WarManual);
  for (int slot = 0; slot < 16; ++slot) OpenSlot(slot);  // short wheel walks
  Player().SetHealthMax(100000);
  Player().SetHealth(1000);
  healTurns.clear();
  Engine::LogCapture log;
  constexpr int kSpins = 30;
  for (int i = 0; i < kSpins; ++i) {
    Await(Screen()->DoOnePK());
    ASSERT_TRUE(Settle("the spin and its relic spins"));
  }
  const int triggers = log.Count("WarManual触发：再次旋转！");
  EXPECT_GT(triggers, 0);
  EXPECT_LT(triggers, kSpins);
  EXPECT_EQ(static_cast<int>(healTurns.size()), kSpins + triggers) << "each trigger is one more spin";
}

}  // namespace
