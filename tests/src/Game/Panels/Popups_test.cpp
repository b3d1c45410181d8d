// The level intro banner, the character card and the relic detail popup, opened over the booted
// game with a live game screen's flags: what each shows for the level and who it is about, and the
// popup flag the character card holds until it is closed.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Game/Board/GameUI.h"
#include "Game/Panels/AdvConfirmUI.h"
#include "Game/Panels/AdvUI.h"
#include "Game/Panels/CharacterUI.h"
#include "Game/Panels/RelicUI.h"
#include "Game/Panels/ResultUI.h"
#include "Game/Panels/SaleUI.h"
#include "Game/Panels/SetupUI.h"
#include "Game/Panels/StartUI.h"
#include "Game/Relics/SelectRelicUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/RelicMap.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "src/Game/Panels/PanelFixture.h"

namespace {

using namespace PanelTest;

class PopupsTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    // A game screen object for its flags (no template: nothing else of the screen is needed).
    screen = Engine::Node::Create("Screen");
    screen->AddComponent<GameUI>()->SetEnabled(false);  // its start sequence never runs
    GameLogic::Instance()->Init();
  }
  void TearDown() override {
    GameLogic::Instance()->ResetGameData();
    PanelFixture::TearDown();
  }
  static Matrix& Flags() { return *GameUI::instance->matrix; }
  static void SetLevel(int level) { GameLogic::Instance()->InitializeEnemyForLevel(level); }
  static std::string SpriteName(Engine::Image* image) {
    return image && image->GetSprite() ? image->GetSprite()->Name() : "";
  }

  std::shared_ptr<Engine::Node> screen;
};

TEST_F(PopupsTest, TheIntroShowsTheLevelsEnemyAndEndlessLevelsSharePicture11) {
  struct Case {
    int level;
    int picture;
    const char* info;
  } cases[] = {{1, 1, "第1关"}, {10, 10, "第10关"}, {11, 11, "第11关"}, {27, 11, "第27关"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    SetLevel(c.level);
    std::shared_ptr<StartUI> banner = Push<StartUI>();
    ASSERT_TRUE(banner);
    Await(banner->Init());
    EXPECT_TRUE(banner->avatar->Enabled());
    EXPECT_EQ(SpriteName(banner->avatar.Get()), StartUI::AvatarPath(c.picture));
    EXPECT_EQ(SpriteName(banner->monsterName.Get()), StartUI::NamePath(c.picture));
    EXPECT_EQ(banner->info->GetText(), c.info);
    EXPECT_FLOAT_EQ(banner->startBg->LocalScale().y, 1.0f) << "the banner has popped in";
    if (c.level == 1) Shoot("StartUI");
    Stack()->PopAll<StartUI>();
    h.Step();
  }
}

TEST_F(PopupsTest, TheCharacterCardNamesInterestForTheHeroAndTheLevelsRewardForTheEnemy) {
  struct Case {
    int characterId;  // 0 the hero, else the level the enemy's click passes
    int level;
    std::string picture;
    std::string text;
    float y;
  } cases[] = {
      {0, 3, CharacterUI::HeroPicture, CharacterUI::HeroText, CharacterUI::HeroY},
      {3, 3, StartUI::NamePath(3), "打败我，你将获得<color=#00AA00>7</color>金币", CharacterUI::EnemyY},
      {12, 12, StartUI::NamePath(11), "打败我，你将获得<color=#00AA00>5</color>金币", CharacterUI::EnemyY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.characterId);
    SetLevel(c.level);
    Flags().BeginPopup();  // as the avatar's click does before it pushes the card
    std::shared_ptr<CharacterUI> card = Push<CharacterUI>();
    ASSERT_TRUE(card);
    Await(card->Init(c.characterId));
    EXPECT_EQ(SpriteName(card->Name.Get()), c.picture);
    EXPECT_EQ(card->Content->GetText(), c.text);
    EXPECT_FLOAT_EQ(card->characterBg->AnchoredPosition().y, c.y);
    if (c.characterId == 0) Shoot("CharacterUI_Hero");
    if (c.characterId == 3) Shoot("CharacterUI_Enemy");
    EXPECT_TRUE(Flags().isPopup);
    ASSERT_TRUE(h.Click(card->Close->GetNode()));
    h.Step();
    EXPECT_FALSE(IsOpen<CharacterUI>());
    EXPECT_FALSE(Flags().isPopup) << "closing the card clears the popup flag";
  }
}

TEST_F(PopupsTest, ACardWhosePictureIsMissingShowsItsTextAndStillCloses) {
  SetLevel(0);  // no such level: no picture, no reward
  Flags().BeginPopup();
  std::shared_ptr<CharacterUI> card = Push<CharacterUI>();
  ASSERT_TRUE(card);
  Await(card->Init(99));
  EXPECT_FALSE(card->Name->Enabled()) << "the name image stays as the template has it";
  EXPECT_EQ(card->Content->GetText(), "");
  ASSERT_TRUE(h.Click(card->Close->GetNode()));
  h.Step();
  EXPECT_FALSE(Flags().isPopup);
}

TEST_F(PopupsTest, TheRelicDetailShowsTheRelicAndClosesByItsButton) {
  const RelicId relic = RelicId::SilverNote;
  std::shared_ptr<RelicUI> panel = Push<RelicUI>();
  ASSERT_TRUE(panel);
  Await(panel->Init(relic));
  const OneRelic* record = RelicMap::GetRelic(relic);
  ASSERT_TRUE(record);
  EXPECT_EQ(panel->Name->GetText(), record->name);
  EXPECT_EQ(panel->Detail->GetText(), record->description);
  EXPECT_EQ(SpriteName(panel->Icon.Get()), RelicUI::PicturePath(relic));
  EXPECT_TRUE(panel->Icon->Enabled());
  Shoot("RelicUI");
  ASSERT_TRUE(h.Click(panel->Close->GetNode()));
  h.Step();
  EXPECT_FALSE(IsOpen<RelicUI>());
}

// Every popup that takes the pointer looks alike: the board behind it is dimmed the same way by a
// backdrop over the whole screen, which also keeps a second popup from being opened through it.
TEST_F(PopupsTest, EveryPopupDimsTheScreenAlikeAndHoldsThePointer) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Engine::Component>()> push;
  } cases[] = {
      {"SaleUI", [this] { return Push<SaleUI>(); }},     {"CharacterUI", [this] { return Push<CharacterUI>(); }},
      {"RelicUI", [this] { return Push<RelicUI>(); }},   {"SetupUI", [this] { return Push<SetupUI>(); }},
      {"AdvUI", [this] { return Push<AdvUI>(); }},       {"AdvConfirmUI", [this] { return Push<AdvConfirmUI>(); }},
      {"ResultUI", [this] { return Push<ResultUI>(); }}, {"SelectRelicUI", [this] { return Push<SelectRelicUI>(); }},
      {"StartUI", [this] { return Push<StartUI>(); }},
  };
  std::optional<Engine::Color> dim;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Engine::Component> panel = c.push();
    ASSERT_TRUE(panel);
    h.Step();
    Engine::Node* root = panel->GetNode();
    ASSERT_FALSE(root->Children().empty());
    Engine::Node* backdrop = root->Children().front().get();
    auto* image = backdrop->GetComponentOf<Engine::Image>();
    ASSERT_TRUE(image) << "a backdrop first";
    EXPECT_TRUE(image->RaycastTarget());
    Engine::Rect r = Engine::RectLayout::WorldBounds(*backdrop);
    EXPECT_LE(r.x, 0);
    EXPECT_LE(r.y, 0);
    EXPECT_GE(r.x + r.w, 1080);
    EXPECT_GE(r.y + r.h, 2340);
    if (!dim) dim = image->GetColor();
    EXPECT_EQ(image->GetColor(), *dim) << "dimmed as the others are";
    EXPECT_EQ(h.HitAt({20, 20}), backdrop) << "the pointer goes no further";
    root->Destroy();
    h.Step();
  }
}

}  // namespace
