// The top bar on the booted game screen: the link count and faction badges follow the wheel (the
// bench counts for neither) through the coalesced rebuild, coins follow at once, the relic strip
// grows with each relic gained and opens its detail, and the settings button opens the settings.
#include "Game/Panels/TopUIManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game/Panels/RelicUI.h"
#include "Game/Panels/SetupUI.h"
#include "Game/State/UnitId.h"
#include "Game/State/UnitMap.h"
#include "src/Game/GameScreenFixture.h"

using namespace GameScreenTest;

namespace {

class TopBarTest : public GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    OpenGameScreen();
  }
  static TopUIManager& Top() { return *Screen()->topUIManager.Get(); }
  // The live badges: (faction number from the template's name, the count label).
  static std::vector<std::pair<std::string, std::string>> Badges() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& child : Top().factions->Children()) {
      if (child->IsDestroyRequested()) continue;
      Engine::Node* label = child->Find("Label");
      auto* text = label ? label->GetComponent<Engine::Text>() : nullptr;
      out.emplace_back(child->Name(), text ? text->GetText() : "?");
    }
    return out;
  }
  bool Settled() { return !Top().isRefreshing; }
  // A unit's record on a place (the event fires; no view is made).
  static void Place(UnitId id, int place) {
    GameLogic::Instance()->SetUnitActor(
        place, std::make_shared<UnitActor>(place, UnitMap::Find(id), 1, UnitOrigin::FromPool), true);
  }
  int RelicIcons() {
    int n = 0;
    for (const auto& child : Top().relicContent->Children()) n += child->IsDestroyRequested() ? 0 : 1;
    return n;
  }
  static float RightOffset(Engine::Node* n) { return n->AnchoredPosition().x + n->SizeDelta().x * (1 - n->Pivot().x); }
  void Shoot(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(VELTRANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    h.Draw();
    EXPECT_TRUE(h.Screenshot(dir / (name + ".png")));
  }
};

TEST_F(TopBarTest, FiveKindsOfOneFactionOnTheWheelRaiseTheLinkAndTheBenchCountsForNothing) {
  for (int slot : {1, 2, 4, 5, 6, 7}) OpenSlot(slot);
  // The start: four Goldhogs on the wheel, one kind of faction 1.
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, "the bar"));
  const int base = Player().BaseLinkData();
  EXPECT_EQ(Label(Top().link.Get()), std::to_string(base));
  // Five distinct kinds of faction 2 on the wheel, a sixth one on the bench.
  const UnitId rangers[] = {UnitId::ThrowingKnife, UnitId::Dagger, UnitId::GroundSpikes, UnitId::SoftWhip,
                            UnitId::HookedSickle};
  int slot = 1;
  for (UnitId id : rangers) {
    PlaceUnit(id, slot);
    slot = slot == 2 ? 4 : slot + 1;
  }
  PlaceUnit(UnitId::IronFan, 16);
  ASSERT_TRUE(StepUntil([&] { return Settled() && Badges().size() == 2; }, "the rebuild"));
  EXPECT_EQ(Label(Top().link.Get()), std::to_string(base + 1));
  EXPECT_EQ(Badges()[0], (std::pair<std::string, std::string>{"Faction1", "1"}));
  EXPECT_EQ(Badges()[1], (std::pair<std::string, std::string>{"Faction2", "5"}))
      << "the bench's IronFan does not count";
  Player().SetCoin(12345);
  EXPECT_EQ(Label(Top().coinLabel.Get()), "12.3K");
}

TEST_F(TopBarTest, AChangeDuringARebuildIsShownByOneMoreRebuildAndTheBusyFlagIsReleased) {
  OpenSlot(1);
  OpenSlot(2);
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, "the bar"));
  // A unit of faction 5: its badge's template is not loaded yet, so the rebuild waits for it.
  Place(UnitId::FlyingClaw, 1);
  ASSERT_TRUE(Top().isRefreshing);
  // Meanwhile a unit of faction 4 arrives, and another change: one more rebuild shows both.
  Place(UnitId::JadeDisc, 2);
  Top().OnCircleDataChange();
  EXPECT_TRUE(Top().needRefreshAgain);
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, "the rebuilds"));
  EXPECT_FALSE(Top().needRefreshAgain);
  std::vector<std::string> names;
  for (const auto& badge : Badges()) names.push_back(badge.first);
  EXPECT_EQ(names, (std::vector<std::string>{"Faction1", "Faction4", "Faction5"}));
  // A rebuild that finds no run ends too: the flag never stays set.
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  GameLogic::Instance()->playerDB = nullptr;
  Top().OnCircleDataChange();
  h.Step(5);
  EXPECT_FALSE(Top().isRefreshing);
  GameLogic::Instance()->playerDB = player;
}

TEST_F(TopBarTest, EachRelicGainedWidensTheStripByAnIconAndItsIconOpensTheDetail) {
  struct Case {
    int relics;
    float right;
  } widths[] = {{0, -703.676f}, {1, 100 - 703.676f}, {2, 202 - 703.676f}};
  EXPECT_NEAR(RightOffset(Top().relicContent.Get()), widths[0].right, 0.01f);
  const RelicId gains[] = {RelicId::Salve, RelicId::Waterwheel};
  for (int i = 0; i < 2; ++i) {
    Engine::Task<void> adding = Top().AddRelic(gains[i]);
    Await(std::move(adding));
    EXPECT_NEAR(RightOffset(Top().relicContent.Get()), widths[i + 1].right, 0.01f);
    EXPECT_EQ(RelicIcons(), widths[i + 1].relics);
  }
  EXPECT_EQ(Player().RelicData, (std::vector<RelicId>{RelicId::Salve, RelicId::Waterwheel}));
  EXPECT_TRUE(Player().RelicSet.count(RelicId::Waterwheel));
  h.Step(2);
  Shoot("TopBar_Relics");
  Engine::Node* second = Top().relicContent->Child(1);
  ASSERT_TRUE(h.Click(second));
  ASSERT_TRUE(StepUntil([] { return Stack()->Exists<RelicUI>(); }, "the relic detail"));
}

TEST_F(TopBarTest, TheSettingsButtonOpensTheSettingsAtAnyTime) {
  Flags().BeginBattle();  // also during a spin
  ASSERT_TRUE(h.Click(Top().Setup->GetNode()));
  ASSERT_TRUE(StepUntil([] { return Stack()->Exists<SetupUI>(); }, "the settings"));
  Flags().EndBattle();
}

}  // namespace
