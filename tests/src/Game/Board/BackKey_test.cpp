// The back key (Esc, Android's back) over the booted game: it closes the topmost popup that has a
// close or cancel button exactly as that button would (the same handler, so the popup flag is
// cleared), cancels the stand-in's sign-in dialog, and does nothing where nothing closable is open.
// It never ends the app.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/Unit.h"
#include "Game/Panels/CharacterUI.h"
#include "Game/Panels/SaleUI.h"
#include "Game/Panels/SetupUI.h"
#include "src/Game/GameScreenFixture.h"

namespace {

using namespace GameScreenTest;

class BackKeyTest : public GameScreenFixture {
 protected:
  bool Back() { return h.Ui().Back(); }
  int Panels() { return Stack()->Count(); }
  template <class T>
  bool Open() {
    return Stack()->Exists<T>();
  }
  // Clicks `node` and steps until a popup of class T is on the stack and has popped in.
  template <class T>
  void OpenBy(Engine::Node* node) {
    ASSERT_TRUE(node);
    ASSERT_TRUE(h.Click(node));
    ASSERT_TRUE(StepUntil([this] { return Open<T>(); }, "the popup"));
    h.Step(30);
  }
};

TEST_F(BackKeyTest, TheSignInDialogIsCancelledAsItsCancelButtonWould) {
  BootToSignIn();
  ASSERT_TRUE(h.Click("StartGame"));
  ASSERT_TRUE(StepUntil([this] { return h.Find("SdkSignInDialog") != nullptr; }, "the sign-in dialog"));
  EXPECT_TRUE(Back());
  ASSERT_TRUE(StepUntil([] { return StartShown(); }, "the start button again"));
  h.Step(10);
  EXPECT_EQ(h.Find("SdkSignInDialog"), nullptr);
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_FALSE(h.App().QuitRequested());
  EXPECT_FALSE(Back()) << "the sign-in panel has nothing to close";
  EXPECT_FALSE(h.App().QuitRequested());
}

TEST_F(BackKeyTest, PopupsCloseAsTheirCloseButtonWouldAndTheBareScreenStays) {
  OpenGameScreen();
  const int bare = Panels();
  EXPECT_FALSE(Back());
  h.Step(2);
  EXPECT_EQ(Panels(), bare);
  EXPECT_FALSE(h.App().QuitRequested());

  struct Case {
    const char* what;
    std::function<Engine::Node*()> opener;
    std::function<bool()> open;
    bool holdsPopupFlag;
  } cases[] = {
      {"the hero's card", [] { return Screen()->onePlayer->avatarButton->GetNode(); },
       [this] { return Open<CharacterUI>(); }, true},
      {"the enemy's card", [] { return Screen()->otherPlayer->avatarButton->GetNode(); },
       [this] { return Open<CharacterUI>(); }, true},
      {"a unit's sale popup", [] { return Board()->GetUnitSlot(0)->GetUnit()->GetNode(); },
       [this] { return Open<SaleUI>(); }, true},
      {"an offer's information popup", [this] { return h.Find("Offer0"); }, [this] { return Open<SaleUI>(); }, false},
  };
  OpenSlot(0);
  PlaceUnit(UnitId::Goldhog, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Node* opener = c.opener();
    ASSERT_TRUE(opener);
    ASSERT_TRUE(h.Click(opener));
    ASSERT_TRUE(StepUntil(c.open, "the popup"));
    h.Step(30);  // popped in
    EXPECT_EQ(Flags().isPopup, c.holdsPopupFlag);
    EXPECT_TRUE(Back());
    h.Step(2);
    EXPECT_FALSE(c.open());
    EXPECT_EQ(Panels(), bare);
    EXPECT_FALSE(Flags().isPopup) << "the flag is cleared as the close button clears it";
    EXPECT_FALSE(Back()) << "nothing left to close";
  }

  // The settings close only through their confirm button, which stores the volumes: Esc leaves them.
  OpenBy<SetupUI>(h.Find("Setup"));
  EXPECT_FALSE(Back());
  h.Step(2);
  EXPECT_TRUE(Open<SetupUI>());
  EXPECT_FALSE(h.App().QuitRequested());
}

}  // namespace
