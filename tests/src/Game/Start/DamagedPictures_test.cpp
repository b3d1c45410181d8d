// Pictures of a damaged install that do not decode (the sign-in background, the game screen's
// background, a top-bar and a board picture): each is one error line naming it, its template
// builds with that image empty, and the game opens and plays its first turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "src/Game/GameScreenFixture.h"

using namespace GameScreenTest;

namespace {

const std::vector<std::string> kDamaged = {
    "Res/Sprite/Login/LoginBg.png",
    "Res/Sprite/GameUI/GameBg.png",
    "Res/Sprite/Top/LinkIcon.png",
    "Res/Sprite/Board/Slot.png",
};

class DamagedPicturesTest : public GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    for (const std::string& path : kDamaged) DamageAsset(path);
  }
};

}  // namespace

TEST_F(DamagedPicturesTest, EachIsOneErrorLineAndTheGameOpensWithoutIt) {
  OpenGameScreen();
  ASSERT_TRUE(Screen() && Screen()->Started().IsCompleted());
  for (int i = 0; i < 30; ++i) {
    h.App().GetWorkers().WaitIdle();
    h.Step();
  }
  for (const std::string& path : kDamaged) {
    SCOPED_TRACE(path);
    EXPECT_EQ(h.Log().Count("Assets/Pellmont/" + path, Engine::LogLevel::Error), 1);
  }
  EXPECT_FALSE(h.Log().Contains("no open bundle holds"));
  EXPECT_EQ(h.Log().CountLevel(Engine::LogLevel::Error), static_cast<int>(kDamaged.size()));
  // The images that named a damaged picture are empty.
  for (Engine::Node* panel : {SignInPanel()->GetNode(), Screen()->GetNode()}) {
    Engine::Node* background = panel->Find("Background");
    ASSERT_TRUE(background);
    ASSERT_TRUE(background->GetComponent<Engine::Image>());
    EXPECT_FALSE(background->GetComponent<Engine::Image>()->GetSprite()) << panel->Name();
  }
}
