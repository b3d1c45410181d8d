// A seeded run from its start to its second turn, through the state's own steps in the order the
// game screen takes them: the first offers, the first turn's start, a spin's selection and its
// Goldhogs' coins, the enemy's attack, the turn's end (interest, locks opened), the next turn's free
// refresh and start, and that turn's spin selection. The same seed gives the same run.
#include <gtest/gtest.h>

#include "Game/State/ShopLogic.h"
#include "Game/State/UnitDetailMgr.h"
#include "engine/core/Random.h"
#include "src/Game/State/StateFixture.h"

namespace {

using namespace StateTest;

class SeededRunTest : public StateFixture {
 protected:
  std::string Offers() {
    std::string s;
    for (const auto& offer : ShopLogic::Instance()->ShopUnits)
      s += std::string(s.empty() ? "" : ",") + ToString(offer->unitId);
    return s;
  }
  template <class Slots>
  static std::string List(const Slots& v) {
    std::string s;
    for (int i : v) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
  }
  // One spin's state steps: the cost, the selection, then each selected unit's coins.
  std::string Spin(int cost) {
    PlayerDB& p = player();
    p.SubCoin(cost);
    SlotList picked = p.SelectUnitList(p.CalculateLinkData(p.GetFaction2UnitIdDic()));
    for (int slot : picked) {
      const auto& unit = p.CircleData[static_cast<size_t>(slot)];
      if (unit) Await(p.AddCoin(UnitDetailMgr::SpawnCoin(*unit)));
    }
    return "spin " + List(picked) + " coins " + std::to_string(p.Coin());
  }
  std::vector<std::string> Run(uint64_t seed) {
    Engine::Random::Seed(seed);
    logic().ResetGameData();
    logic().Init();
    std::vector<std::string> trace;
    ShopLogic::Instance()->Refresh();
    trace.push_back("offers " + Offers());
    Await(logic().gameData->BeginTurn());
    trace.push_back(Spin(0));
    trace.push_back(Spin(2));
    // The enemy's turn and the turn's end.
    logic().gameData->identity = Identity::EnemyPlayer;
    int hurt = player().TakeDamage(enemy().Attack());
    logic().gameData->identity = Identity::MainPlayer;
    logic().gameData->EndTurn();
    Await(logic().PayInterest());
    std::vector<int> opened = player().lockCount > 0 ? player().SelectLockOpenList() : std::vector<int>{};
    trace.push_back("hurt " + std::to_string(hurt) + " health " + std::to_string(player().Health()) + " coins " +
                    std::to_string(player().Coin()) + " opened " + List(opened));
    // The second turn.
    ShopLogic::Instance()->Refresh();
    trace.push_back("offers " + Offers());
    Await(logic().gameData->BeginTurn());
    trace.push_back("turn " + std::to_string(logic().gameData->turn) + " enemy attack " +
                    std::to_string(enemy().Attack()));
    trace.push_back(Spin(0));
    return trace;
  }
};

TEST_F(SeededRunTest, ASeededRunRepeatsStepForStep) {
  std::vector<std::string> first = Run(20240611);
  const std::vector<std::string> pinned = {
      "offers Goldhog,TwinAxes,Wolfbane",
      "spin 11 coins 11",
      "spin 11 coins 10",
      "hurt 1 health 79 coins 11 opened 1,6",
      "offers Scimitar,Scimitar,Scimitar",
      "turn 1 enemy attack 3",
      "spin 3 coins 12",
  };
  EXPECT_EQ(first, pinned);
  EXPECT_EQ(Run(20240611), first);
  EXPECT_NE(Run(7), first) << "another seed, another run";
}

}  // namespace
