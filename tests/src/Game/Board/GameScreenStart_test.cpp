// The game screen as a player first sees it after signing in: every frame in which any of the screen
// shows already shows it whole (board with its locks, hero, enemy, shop offers and buttons); until
// then a cover shows only the screen's background and takes the pointer. The start sequence keeps
// its order: the level intro comes after the screen is whole.
#include <gtest/gtest.h>

#include <string>

#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Panels/StartUI.h"
#include "Utils/GameFormat.h"
#include "src/Game/GameScreenFixture.h"

namespace {

using namespace GameScreenTest;

class GameScreenStartTest : public GameScreenFixture {
 protected:
  // What is still missing of the whole screen; empty when it is whole.
  std::string Missing() {
    GameUI* screen = Screen();
    if (!screen->onePlayer) return "the hero";
    if (!screen->otherPlayer || !screen->otherPlayer->avatar) return "the enemy";
    for (const char* offer : {"Offer0", "Offer1", "Offer2"}) {
      Engine::Node* n = h.Find(offer);
      if (!n || n->Children().empty()) return offer;
    }
    for (int slot = 0; slot < 20; ++slot) {
      UnitSlot* view = Board() ? Board()->GetUnitSlot(slot) : nullptr;
      if (!view) return "board slot " + std::to_string(slot);
    }
    for (const char* button : {"PkButton", "EndButton", "RefreshButton", "ExitButton"}) {
      Engine::Node* n = h.Find(button);
      if (!n || !n->ActiveInHierarchy()) return button;
    }
    return "";
  }
};

TEST_F(GameScreenStartTest, TheFirstFrameOfTheGameScreenShowsItWhole) {
  BootToSignIn();
  ASSERT_TRUE(h.Click("StartGame"));
  ASSERT_TRUE(StepUntil([this] { return h.Find("SdkSignInDialog") != nullptr; }, "the sign-in dialog"));
  ASSERT_TRUE(h.Click("SignInConfirm"));
  ASSERT_TRUE(StepUntil([] { return Screen() != nullptr; }, "the game screen"));
  int covered = 0;
  bool introSeen = false;
  for (int frame = 0; frame < 3000 && !Screen()->Started().IsCompleted(); ++frame) {
    if (Screen()->Covered()) {
      ++covered;
      EXPECT_FALSE(Stack()->Exists<StartUI>()) << "the intro waits for the whole screen";
      Engine::Node* hit = h.HitAt({540, 1170});
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->Name(), GameUI::CoverName) << "the cover hides and holds the screen";
    } else {
      EXPECT_EQ(Missing(), "") << "frame " << frame;
      if (Stack()->Exists<StartUI>() && !introSeen) {
        introSeen = true;
        Shoot("GameScreen_FirstWhole");
      }
    }
    StepUntil([] { return true; }, "a frame", 1);
    h.Step();
  }
  EXPECT_TRUE(Screen()->Started().IsCompleted());
  EXPECT_FALSE(Screen()->Covered());
  EXPECT_GT(covered, 0);
  EXPECT_TRUE(introSeen);
}

// What the screen shows up to the level intro is loaded while the sign-in panel waits for the
// player, so once the admission has opened the screen it is whole in the next frame; the panel then
// lets go of what it held for it (from then on the screen's own views hold it).
TEST_F(GameScreenStartTest, LoadedAheadTheScreenIsWholeTheFrameAfterItOpens) {
  BootToSignIn();
  ASSERT_NE(h.Find("GameScreenPreload"), nullptr) << "the sign-in panel holds what it loads ahead";
  ASSERT_TRUE(h.Click("StartGame"));
  ASSERT_TRUE(StepUntil([this] { return h.Find("SdkSignInDialog") != nullptr; }, "the sign-in dialog"));
  ASSERT_TRUE(h.Click("SignInConfirm"));
  ASSERT_TRUE(StepUntil([] { return Screen() != nullptr; }, "the game screen"));
  int frames = 0;
  while (Screen()->Covered() && frames < 100) {
    h.Step();
    ++frames;
  }
  EXPECT_LE(frames, 1) << "frames under the cover";
  EXPECT_EQ(Missing(), "");
  // The first frame drawn without the cover: the views' own first updates run before it is drawn.
  h.Step();
  const std::string health = GameFormat::FormatNumber(Enemy().Health());
  ASSERT_TRUE(Screen()->otherPlayer->barLabel);
  EXPECT_EQ(Screen()->otherPlayer->barLabel->GetText(), health + " / " + health);
  Shoot("GameScreen_LoadedAhead");
  EXPECT_EQ(h.Find("GameScreenPreload"), nullptr);
  ASSERT_TRUE(StepUntil([] { return Screen()->Started().IsCompleted(); }, "the first turn"));
  EXPECT_FALSE(Screen()->Started().IsFaulted());
}

}  // namespace
