#pragma once
// The game screen booted for real: the start scene, the sign-in panel and the stand-in's sign-in
// dialog answered by pointer, then the game screen over the built content until its first turn has
// started. Helpers set up the run's records and board, read the markers and press the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Asset/Singleton.h"
#include "Game/Battle/BattleManager.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Effects/AudioManager.h"
#include "Game/State/GameLogic.h"
#include "Game/State/Matrix.h"
#include "Game/State/UnitMap.h"
#include "src/Game/BootFixture.h"
#include "support/Workers.h"

namespace GameScreenTest {

class GameScreenFixture : public BootTest::BootFixture {
 protected:
  // Signs in through the start button and the sign-in dialog, then waits for the game screen's
  // first turn.
  void OpenGameScreen() {
    BootToSignIn();
    ASSERT_TRUE(h.Click("StartGame"));
    ASSERT_TRUE(StepUntil([this] { return h.Find("SdkSignInDialog") != nullptr; }, "the sign-in dialog"));
    ASSERT_TRUE(h.Click("SignInConfirm"));
    ASSERT_TRUE(StepUntil([] { return Screen() != nullptr; }, "the game screen"));
    ASSERT_TRUE(StepUntil([] { return Screen() && Screen()->Started().IsCompleted(); }, "the first turn"));
    ASSERT_FALSE(Screen()->Started().IsFaulted()) << "the start sequence failed";
  }

  static GameUI* Screen() { return GameUI::instance.Get(); }
  static Matrix& Flags() { return *Screen()->matrix; }
  static BattleManager* Battle() { return Screen()->battleManager.Get(); }
  static UnitManager* Board() { return Screen()->GetUnitManager(); }
  static PlayerDB& Player() { return *GameLogic::Instance()->playerDB; }
  static EnemyDB& Enemy() { return *GameLogic::Instance()->enemyDB; }
  static GameData& Turns() { return *GameLogic::Instance()->gameData; }
  static AudioManager& Audio() { return *Veltrane::Asset::Singleton<AudioManager>::Instance(); }
  // The topmost open panel of class T, or null.
  template <class T>
  static T* Panel() {
    for (int order = Stack()->Count(); order >= 1; --order) {
      if (auto* p = dynamic_cast<T*>(Stack()->PanelAt(order))) return p;
    }
    return nullptr;
  }

  template <class T>
  T Await(Engine::Task<T> task) {
    return TestSupport::Await(h.App(), std::move(task));
  }

  // Loads the clips a spin plays, so that a spin takes the same frames every time.
  void PreloadSpinSounds() {
    Await(Audio().LoadStartBattleSound());
    Await(Audio().LoadUnitAttackSounds());
    Await(Audio().LoadEnemyAttackSounds());
    Await(Audio().PlayBoxSound());
    Await(Audio().PlayCoinAddSound());
  }

  // Opens a locked wheel slot: the record and the lock marker.
  static void OpenSlot(int slot) {
    if (Player().CircleGrids[static_cast<size_t>(slot)]) return;
    Player().CircleGrids[static_cast<size_t>(slot)] = true;
    Player().lockCount -= 1;
    Board()->DestroyLock(slot);
  }
  // Puts a new one-star unit of `id` at `place` (replacing what stands there), without the summon
  // hooks.
  void PlaceUnit(UnitId id, int place, int64_t attack = -1) {
    if (Player().CircleData[static_cast<size_t>(place)]) Board()->DestroyUnit(place);
    auto unit = std::make_shared<UnitActor>(place, UnitMap::Find(id), 1, UnitOrigin::FromPool);
    if (attack >= 0) unit->_totalAttack = attack;
    GameLogic::Instance()->SetUnitActor(place, unit, true);
    Await(Board()->CreateUnit(unit, Board()->GetUnitSlot(place)));
  }
  static std::shared_ptr<UnitActor> UnitAt(int place) { return Player().CircleData[static_cast<size_t>(place)]; }
  // A strong enemy that a spin does not kill.
  static void ToughEnemy(int64_t health = 1000) {
    Enemy().HealthMax = health;
    Enemy().SetHealth(health);
  }

  // The wheel slots whose spin-selection marker is shown.
  static std::vector<int> LitBoxes() {
    std::vector<int> lit;
    if (UnitManager* board = Board()) {
      std::vector<bool> states = board->GetCurrentBoxStates();
      for (size_t i = 0; i < states.size(); ++i)
        if (states[i]) lit.push_back(static_cast<int>(i));
    }
    return lit;
  }
  static std::string Label(const Engine::Text* text) { return text ? text->GetText() : "<none>"; }

  bool ClickSpin() { return h.Click("PkButton"); }
  bool ClickEndTurn() { return h.Click("EndButton"); }
  bool ClickRefresh() { return h.Click("RefreshButton"); }

  // No spin, enemy turn or change of turn runs.
  static bool Idle() { return !Flags().IsBattle() && !Flags().isEnemyTurn && !Flags().IsTurnChange(); }
  bool Settle(const char* what, int maxFrames = 6000) {
    return StepUntil([] { return Idle(); }, what, maxFrames);
  }
  // One spin by the button, to its end.
  void Spin() {
    ASSERT_TRUE(ClickSpin());
    ASSERT_TRUE(Settle("the spin"));
  }
  // Spins started by the button (each plays the start sound once).
  int Spins() { return h.Log().Count("播放战斗开始音效"); }
  // Unit strikes (each plays one of the unit attack sounds).
  int Strikes() { return h.Log().Count("播放单位攻击音效"); }
  // Draws the frame and saves it as <build>/screenshots/<name>.png, for a person to look at.
  void Shoot(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(VELTRANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    h.Draw();
    EXPECT_TRUE(h.Screenshot(dir / (name + ".png")));
  }
  // Enemy attacks.
  int EnemyAttacks() { return h.Log().Count("播放敌人攻击音效"); }
};

}  // namespace GameScreenTest
