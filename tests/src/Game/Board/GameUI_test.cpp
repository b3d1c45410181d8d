// The game screen booted for real and played by pointer: a whole turn, the spin's costs, and the
// guards of the spin button and of the change of turn.
#include "Game/Board/GameUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/UnitSlot.h"
#include "Game/Effects/ToastG.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Panels/StartUI.h"
#include "Game/Shop/Shop.h"
#include "Game/Shop/ShopManager.h"
#include "Game/State/RelicId.h"
#include "engine/ui/Text.h"
#include "src/Game/GameScreenFixture.h"

using namespace GameScreenTest;

namespace {

class GameUITest : public GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    OpenGameScreen();
  }
  // The starting Goldhogs earn coins when a spin selects them: tests of the coins a spin costs take
  // them off the wheel.
  static void RemoveStartingGoldhogs() {
    for (int slot : {0, 3, 8, 11}) {
      if (UnitAt(slot) && UnitAt(slot)->oneUnit->unitId == UnitId::Goldhog) Board()->DestroyUnit(slot);
    }
  }
  // Whether a text toast with this message shows within a few frames (its view may still load).
  bool ToastShows(const std::string& message) {
    for (int i = 0; i < 60; ++i) {
      for (const auto& toast : ToastManager::Instance()->activeToasts)
        if (ToastG* t = toast.Get(); t && t->info && t->info->GetText() == message) return true;
      h.Step();
    }
    return false;
  }
};

TEST_F(GameUITest, TheFirstTurnShowsTheButtonsAndTheStartingCosts) {
  for (const char* button : {"PkButton", "EndButton", "RefreshButton", "ExitButton"}) {
    Engine::Node* node = h.Find(button);
    ASSERT_TRUE(node) << button;
    EXPECT_TRUE(node->ActiveInHierarchy()) << button;
  }
  EXPECT_EQ(Screen()->pkCost, 0);
  EXPECT_EQ(Screen()->shopRefreshCost, 2);
  EXPECT_EQ(Label(Screen()->pkLabel.Get()), "0");
  EXPECT_EQ(Label(Screen()->freshLabel.Get()), "2");
  EXPECT_EQ(Turns().turn, 0);
  EXPECT_TRUE(Flags().CanBattle());
  EXPECT_TRUE(Flags().CanEnemyTurn());
  EXPECT_TRUE(Screen()->onePlayer) << "the hero view";
  EXPECT_TRUE(Screen()->otherPlayer) << "the enemy view";
  EXPECT_FALSE(Stack()->Exists<StartUI>()) << "the level intro has gone";
  Shoot("GameUI-first-turn");
}

TEST_F(GameUITest, AWholeTurnByPointer) {
  PreloadSpinSounds();
  ToughEnemy();
  RemoveStartingGoldhogs();
  PlaceUnit(UnitId::JadeDisc, 0, 4);
  Player().SetCoin(25);
  Player().SetShield(3);
  Enemy().SetAttack(5);
  Enemy().SetDmgAmp(50);
  const std::vector<bool> openBefore = Player().CircleGrids;

  // The spin: free, the unit on the wheel strikes for 4 + 4 x 50 / 100 = 6 if it is selected.
  Spin();
  EXPECT_EQ(Player().Coin(), 25);
  EXPECT_EQ(Screen()->pkCost, 2);
  EXPECT_EQ(Label(Screen()->pkLabel.Get()), "2");
  EXPECT_TRUE(Enemy().Health() == 1000 || Enemy().Health() == 994) << Enemy().Health();
  EXPECT_TRUE(LitBoxes().empty());

  // End of turn: the enemy's 5 takes the shield's 3 and 2 health; interest 25 / 10 = 2; two locked
  // slots open, their lock markers gone.
  std::vector<Engine::Ref<Shop>> offersBefore = Screen()->shopManager->shopList;
  ASSERT_EQ(offersBefore.size(), 3u);
  for (const auto& offer : offersBefore) ASSERT_TRUE(offer) << "the run's first offers";
  ASSERT_TRUE(ClickEndTurn());
  EXPECT_TRUE(Flags().isEnemyTurn);
  EXPECT_EQ(Turns().identity, Identity::EnemyPlayer);
  ASSERT_TRUE(Settle("the change of turn"));
  EXPECT_EQ(EnemyAttacks(), 1);
  EXPECT_EQ(Player().Shield(), 0);
  EXPECT_EQ(Player().Health(), 78);
  EXPECT_EQ(Player().Coin(), 27);
  EXPECT_EQ(Player().lockCount, 10);
  int opened = 0;
  for (int slot = 0; slot < 16; ++slot) {
    const bool open = Player().CircleGrids[static_cast<size_t>(slot)];
    UnitSlot* view = Board()->GetUnitSlot(slot);
    EXPECT_EQ(view->lockGo.Get() == nullptr, open) << "slot " << slot;
    if (open && !openBefore[static_cast<size_t>(slot)]) ++opened;
  }
  EXPECT_EQ(opened, 2);

  // The next turn: the costs start over, the enemy grows by level 1's increase for turn 1 (2).
  EXPECT_EQ(Turns().turn, 1);
  EXPECT_EQ(Turns().identity, Identity::MainPlayer);
  EXPECT_EQ(Screen()->pkCost, 0);
  EXPECT_EQ(Label(Screen()->pkLabel.Get()), "0");
  EXPECT_EQ(Screen()->shopRefreshCost, 2);
  EXPECT_EQ(Label(Screen()->freshLabel.Get()), "2");
  EXPECT_TRUE(Screen()->IsFirstRefreshThisTurn);
  EXPECT_EQ(Enemy().Attack(), 7);
  EXPECT_TRUE(Flags().CanBattle());
  // The new turn's free refresh: three new offers, no coins taken (27 after the interest).
  for (size_t i = 0; i < offersBefore.size(); ++i) {
    EXPECT_FALSE(offersBefore[i]) << "offer " << i << " was replaced";
    EXPECT_TRUE(Screen()->shopManager->shopList[i]) << "offer " << i;
  }
  Spin();
  EXPECT_EQ(Player().Coin(), 27) << "the new turn's first spin is free again";
}

TEST_F(GameUITest, EachButtonSpinOfATurnCostsMore) {
  PreloadSpinSounds();
  ToughEnemy();
  RemoveStartingGoldhogs();
  struct Row {
    bool waterwheel;
    std::vector<int> costs;
  };
  for (const Row& row : {Row{false, {0, 2, 4, 6}}, Row{true, {0, 1, 2, 3}}}) {
    if (row.waterwheel) {
      Player().RelicSet.insert(RelicId::Waterwheel);
      Screen()->ResetCost();
    }
    Player().SetCoin(100);
    int coins = 100;
    for (int cost : row.costs) {
      EXPECT_EQ(Label(Screen()->pkLabel.Get()), std::to_string(cost));
      Spin();
      EXPECT_EQ(coins - Player().Coin(), cost) << (row.waterwheel ? "with" : "without") << " Waterwheel";
      coins = Player().Coin();
    }
  }
  // Too few coins for the next spin (4 with Waterwheel): a toast, nothing taken, no spin.
  Player().SetCoin(3);
  const int spins = Spins();
  ASSERT_TRUE(ClickSpin());
  EXPECT_TRUE(ToastShows("金币不足，无法开始战斗"));
  EXPECT_EQ(Player().Coin(), 3);
  EXPECT_EQ(Spins(), spins);
  EXPECT_FALSE(Flags().IsBattle());
}

TEST_F(GameUITest, ARelicSpinLeavesTheCostAlone) {
  PreloadSpinSounds();
  ToughEnemy();
  RemoveStartingGoldhogs();
  Spin();
  ASSERT_EQ(Screen()->pkCost, 2);
  const int coins = Player().Coin();
  Engine::Task<void> relicSpin = Screen()->AutoPKByRelicWait();
  EXPECT_TRUE(Battle()->isExtraAttackRound.IsSet());
  Await(relicSpin);
  EXPECT_FALSE(Battle()->isExtraAttackRound.IsSet()) << "cleared when the relic spin's body has ended";
  EXPECT_EQ(Screen()->pkCost, 2);
  EXPECT_EQ(Label(Screen()->pkLabel.Get()), "2");
  EXPECT_EQ(Player().Coin(), coins);
}

TEST_F(GameUITest, ASecondPressWhileTheStartSoundLoadsStartsNoSecondSpin) {
  // The start sound is not loaded yet: the first press waits for it.
  ToughEnemy();
  ASSERT_TRUE(ClickSpin());
  ASSERT_TRUE(ClickSpin());
  ASSERT_TRUE(ClickEndTurn());
  ASSERT_TRUE(Settle("the spin"));
  EXPECT_EQ(Spins(), 1);
  EXPECT_EQ(Screen()->pkCost, 2) << "one spin's cost rise";
  EXPECT_EQ(EnemyAttacks(), 0) << "no end of turn during the spin's handler";
  EXPECT_EQ(Turns().turn, 0);
}

TEST_F(GameUITest, NothingComesInDuringTheChangeOfTurn) {
  // The interest's coin sound is loaded on first use, so the turn's end takes a few frames.
  Await(Audio().LoadStartBattleSound());
  Await(Audio().LoadEnemyAttackSounds());
  ToughEnemy();
  Player().SetCoin(30);
  ASSERT_TRUE(ClickEndTurn());
  // The spin button pressed during the enemy's attack and released after it, while the turn ends
  // (interest) and the next one starts.
  h.Press(h.Require("PkButton"));
  ASSERT_TRUE(StepUntil([] { return !Flags().isEnemyTurn; }, "the enemy's attack"));
  ASSERT_TRUE(Flags().IsTurnChange());
  EXPECT_FALSE(Flags().CanBattle());
  EXPECT_FALSE(Flags().CanEnemyTurn());
  EXPECT_FALSE(Flags().CanDrag());
  EXPECT_FALSE(Flags().CanPopup());
  EXPECT_TRUE(Flags().CanFreshShop()) << "the new turn's free refresh must run";
  Screen()->OnEndTurnClick();
  h.Release();
  ASSERT_TRUE(Settle("the change of turn"));
  EXPECT_EQ(Spins(), 0);
  EXPECT_EQ(EnemyAttacks(), 1);
  EXPECT_EQ(Turns().turn, 1);
  EXPECT_TRUE(Flags().CanBattle());
}

TEST_F(GameUITest, TheExitButtonOnlyClicks) {
  const int coins = Player().Coin();
  ASSERT_TRUE(h.Click("ExitButton"));
  h.Step(5);
  EXPECT_EQ(Player().Coin(), coins);
  EXPECT_TRUE(Screen());
  EXPECT_TRUE(Idle());
}

}  // namespace

namespace {

TEST_F(GameUITest, ASpinClearsTheFactionHighlightAfterTakingItsCost) {
  PreloadSpinSounds();
  ToughEnemy();
  Spin();  // the next one costs 2
  Base::Events::FactionSelect::Fire(Faction::MysticRelics);
  ASSERT_TRUE(Board()->currentHighlightedFaction.has_value());
  // The first coin change is the cost (the Goldhogs' coins may follow).
  struct Watcher {
    bool seen = false;
    bool highlightedAtCost = false;
    void OnCoin(int, int) {
      if (seen) return;
      seen = true;
      highlightedAtCost = GameUI::instance->GetUnitManager()->currentHighlightedFaction.has_value();
    }
  } watcher;
  Base::Events::CoinChange::AddListener(&watcher, &Watcher::OnCoin);
  Spin();
  Base::Events::CoinChange::RemoveListener(&watcher, &Watcher::OnCoin);
  EXPECT_TRUE(watcher.highlightedAtCost) << "the cost is taken first";
  EXPECT_FALSE(Board()->currentHighlightedFaction.has_value());
}

}  // namespace

namespace {

class RefreshButtonTest : public GameUITest {
 protected:
  static std::vector<Engine::Ref<Shop>> Offers() { return Screen()->shopManager->shopList; }
  static bool Replaced(const std::vector<Engine::Ref<Shop>>& before) {
    for (const auto& offer : before)
      if (offer) return false;
    return true;
  }
  // Presses the refresh button and waits until no refresh runs.
  void Refresh() {
    ASSERT_TRUE(ClickRefresh());
    ASSERT_TRUE(StepUntil([] { return !Flags().isFreshShop; }, "the refresh"));
    h.Step(2);
  }
};

TEST_F(RefreshButtonTest, APaidRefreshTakesTwoAndFreeTokenMakesTheTurnsFirstFree) {
  struct Row {
    bool freeToken;
    std::vector<int> taken;  // per press
  };
  for (const Row& row : {Row{false, {2, 2}}, Row{true, {0, 2}}}) {
    if (row.freeToken) {
      Player().RelicData.push_back(RelicId::FreeToken);
      Player().RelicSet.insert(RelicId::FreeToken);
    }
    Screen()->ResetCost();  // as at a turn's start
    Player().SetCoin(10);
    int coins = 10;
    for (int taken : row.taken) {
      EXPECT_EQ(Label(Screen()->freshLabel.Get()), std::to_string(taken)) << "the label shows the price";
      const std::vector<Engine::Ref<Shop>> before = Offers();
      Refresh();
      EXPECT_TRUE(Replaced(before));
      EXPECT_EQ(coins - Player().Coin(), taken) << (row.freeToken ? "with" : "without") << " FreeToken";
      EXPECT_FALSE(Screen()->IsFirstRefreshThisTurn);
      coins = Player().Coin();
    }
    EXPECT_EQ(Label(Screen()->freshLabel.Get()), "2");
  }
}

TEST_F(RefreshButtonTest, ARefusedRefreshTakesNothingAndKeepsTheTurnsFreeOne) {
  // Too few coins: a toast.
  Player().SetCoin(1);
  std::vector<Engine::Ref<Shop>> before = Offers();
  ASSERT_TRUE(ClickRefresh());
  EXPECT_TRUE(ToastShows("金币不足，无法刷新商店"));
  EXPECT_EQ(Player().Coin(), 1);
  EXPECT_FALSE(Replaced(before));

  // During a spin the shop refuses; the FreeToken refresh is still there afterwards.
  PreloadSpinSounds();
  ToughEnemy();
  Player().RelicData.push_back(RelicId::FreeToken);
  Player().RelicSet.insert(RelicId::FreeToken);
  Player().SetCoin(10);
  ASSERT_TRUE(ClickSpin());
  ASSERT_TRUE(Flags().IsBattle());
  before = Offers();
  ASSERT_TRUE(ClickRefresh());
  h.Step(3);
  EXPECT_EQ(Player().Coin(), 10);
  EXPECT_FALSE(Replaced(before));
  EXPECT_TRUE(Screen()->IsFirstRefreshThisTurn);
  ASSERT_TRUE(Settle("the spin"));
  const int coins = Player().Coin();  // the Goldhogs may have earned some
  Refresh();
  EXPECT_TRUE(Replaced(before));
  EXPECT_EQ(Player().Coin(), coins) << "the turn's free refresh";
}

}  // namespace
