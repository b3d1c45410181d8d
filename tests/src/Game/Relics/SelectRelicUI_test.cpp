// The relic choice panel on the booted game: a run made by the run controller, the panel pushed as
// the result panel pushes it, and the player's clicks; video redraws go through the ad stand-in and
// its own video screen.
#include "Game/Relics/SelectRelicUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game/Board/GameUI.h"
#include "Game/Effects/ToastG.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Panels/TopUIManager.h"
#include "Game/Relics/RelicBase.h"
#include "Game/State/GameLogic.h"
#include "Game/State/RelicMap.h"
#include "Game/State/RelicSelectionConfig.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdMediation.h"
#include "src/Game/BootFixture.h"
#include "support/Harness.h"

using namespace BootTest;
using Sdk::Ads::AdMediation;
using TestSupport::Harness;

namespace {

// Returned as a set so that a test can erase single relics from it and hand the rest to Own or to
// GetAvailableRelicsByTier as the owned ones.
std::set<RelicId> AllRelics() {
  std::vector<RelicId> ids = RelicMap::GetAllRelicIds();
  return {ids.begin(), ids.end()};
}

// Built from the tier the selection config reports for each id, so the groups follow the config
// instead of a second list kept here.
std::set<RelicId> OfTier(RelicTier tier) {
  std::set<RelicId> out;
  for (RelicId id : RelicMap::GetAllRelicIds()) {
    if (RelicSelectionConfig::GetRelicTier(id) == tier) out.insert(id);
  }
  return out;
}

// Boots the game, starts a run and holds the panel under test. Open fills `panel`; Settle, Part,
// Cards and TextOf dereference it unchecked, so Open, or an assignment of `panel` as in the
// running-draw test, must come first.
class SelectRelicUITest : public BootFixture {
 public:
  void SetUp() override {
    BootFixture::SetUp();
    BootToSignIn();
    AdMediation::SetBehaviour(Quick());
    // Counts a close whether or not the video was rewarded, so WatchVideo can also wait for the
    // outcome of a video that grants nothing.
    Base::Events::OnAdVideoClosed::AddListener(Base::Action<RewardedAdMgr::AdvID, bool>::Keyed(
        this, 1, [this](RewardedAdMgr::AdvID, bool) { ++videoCloses; }));
    GameLogic::Instance()->Init();
  }

  static PlayerDB& player() { return *GameLogic::Instance()->playerDB; }
  // Writes the list and the set together, because the run keeps owned relics in both and they must
  // agree. Nothing is gained through the game's own path, so a test can own 30 relics without
  // their effects changing coins or level.
  static void Own(const std::set<RelicId>& relics) {
    for (RelicId id : relics) {
      player().RelicData.push_back(id);
      player().RelicSet.insert(id);
    }
  }

  // Pushes the panel and waits until its opening draw and pop-in are over.
  SelectRelicUI* Open() {
    auto pushing = Stack()->PushAsync<SelectRelicUI>(SelectRelicUI::ResPath);
    StepUntil([&] { return pushing.IsCompleted(); }, "the panel is pushed");
    panel = pushing.Result();
    EXPECT_TRUE(panel);
    // A value-returning function cannot use ASSERT_TRUE, so a failed push is reported by EXPECT
    // and returned as null; callers wrap the call in ASSERT_TRUE(Open()) to stop there.
    if (!panel) return nullptr;
    Settle();
    return panel.get();
  }
  // Waits until no draw runs and the panel body stands at full size.
  void Settle() {
    // A destroyed panel ends the wait at once, before its other members are read; otherwise a
    // panel that closed meanwhile would be waited for in vain. The scale is compared with exactly
    // 1, so a pop-in that is nearly over still counts as running.
    StepUntil(
        [&] {
          return panel->IsDestroyed() ||
                 (!panel->isRefreshing && panel->selectRelic && panel->selectRelic->LocalScale().x == 1.0f);
        },
        "the panel settles");
  }
  Engine::Node* Part(const char* path) { return panel->GetNode()->Find(path); }
  // The relics shown on the cards, in card order.
  std::vector<RelicId> Cards() {
    std::vector<RelicId> out;
    for (const auto& child : panel->Content->Children()) {
      // A replaced card can still be a child while its destruction is pending; without this skip
      // it would be counted along with the new ones.
      if (child->IsDestroyRequested()) continue;
      if (auto* card = child->GetComponent<RelicBase>()) out.push_back(card->relicId);
    }
    return out;
  }
  std::string TextOf(const char* path) {
    Engine::Node* node = Part(path);
    auto* text = node ? node->GetComponent<Engine::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
  }
  std::string AdLabel() { return TextOf("Body/AdRefresh/Label"); }
  // The text toasts on screen.
  std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    std::vector<ToastG*> toasts;
    // With no toast canvas in the scene the list simply stays empty.
    if (Engine::Node* canvas = h.Find(ToastManager::CanvasName)) canvas->GetComponentsInChildren<ToastG>(toasts);
    for (ToastG* t : toasts) {
      if (!t->IsDestroyRequested() && t->info) out.push_back(t->info->GetText());
    }
    return out;
  }
  // Waits a little for a text toast to show.
  bool ToastShows(const std::string& text) {
    // Looks before it steps, so a toast already on screen is found without waiting. The whole text
    // must match, not a part of it.
    for (int i = 0; i < 30; ++i) {
      std::vector<std::string> shown = Toasts();
      if (std::find(shown.begin(), shown.end(), text) != shown.end()) return true;
      h.Step();
    }
    return false;
  }

  // Plays the relic-refresh video on the stand-in's own video screen to its end and closes it, as
  // the player does; then confirms the outcome panel when one shows. `rewarded`: whether the
  // stand-in grants the reward.
  void WatchVideo(bool rewarded) {
    Sdk::AdBehaviour b = Quick();
    b.rewarded = rewarded;
    // The reward is decided before the video is waited for and clicked. Quick leaves `rewarded` at
    // its default, so it is set here for each video.
    AdMediation::SetBehaviour(b);
    const std::string placement = RewardedAdMgr::AdvDic().at(RewardedAdMgr::AdvID::RelicRefresh);
    StepUntil([&] { return AdMediation::IsReady(placement); }, "a video is ready");
    // Read before the click and compared with `>` afterwards, since the count runs on through a
    // test that watches several videos.
    int closes = videoCloses;
    ASSERT_TRUE(h.Click(Part("Body/AdRefresh")));
    StepUntil([&] { return Hittable(h.Find("AdClose")); }, "the video's close button");
    ASSERT_TRUE(h.Click("AdClose"));
    StepUntil([&] { return videoCloses > closes; }, "the video's outcome reaches the game");
    // The outcome panel, when the game shows one, is confirmed with its one button.
    h.Step(3);
    // Looked for after a few steps and optional: no panel is not a failure here, and the caller
    // checks the redraw itself.
    if (Engine::Node* confirm = h.Find("AdvConfirmUI")) {
      if (Engine::Node* button = confirm->FindDeep("FirstBtn")) {
        StepUntil([&] { return Hittable(button); }, "the outcome panel's button");
        // The button acts once the panel's pop-in (0.3 s) has ended.
        h.Step(20);
        h.Click(button);
      }
    }
    // A rewarded video starts a redraw, so the cards and counters are read only after it has
    // ended.
    Settle();
  }
  // What a press at the node's centre would hit.
  bool Hittable(Engine::Node* node) { return node && h.HitAt(Harness::CenterOf(node)) == node; }
  // Short delays keep the waits in these tests brief; the other settings stay at their defaults.
  static Sdk::AdBehaviour Quick() {
    Sdk::AdBehaviour b;
    b.loadDelayMs = 50;
    b.countdownMs = 100;
    return b;
  }

  std::shared_ptr<SelectRelicUI> panel;
  int videoCloses = 0;
};

}  // namespace

// Each case expects the smaller of three and the number of relics left in the lowest tier that
// still has one. Owning every common but Peach and Salve leaves two, so two cards are shown and no
// rare fills the third place.
TEST_F(SelectRelicUITest, TheFreeDrawOffersTheLowestTierThatHasRelics) {
  struct Case {
    const char* what;
    std::set<RelicId> owned;
    RelicTier tier;
    size_t cards;
  };
  std::set<RelicId> allButOne = AllRelics();
  allButOne.erase(RelicId::Guillotine);
  std::set<RelicId> twoCommonsLeft = OfTier(RelicTier::T4_COMMON);
  twoCommonsLeft.erase(RelicId::Peach);
  twoCommonsLeft.erase(RelicId::Salve);
  std::set<RelicId> commonAndRare = OfTier(RelicTier::T4_COMMON);
  // Tiers do not overlap, so merge moves every rare over and the result owns both tiers in full.
  commonAndRare.merge(OfTier(RelicTier::T3_RARE));
  const std::vector<Case> cases = {
      {"nothing owned: commons", {}, RelicTier::T4_COMMON, 3},
      {"two commons left: two cards, no filling up", twoCommonsLeft, RelicTier::T4_COMMON, 2},
      {"every common owned: rares", OfTier(RelicTier::T4_COMMON), RelicTier::T3_RARE, 3},
      {"commons and rares owned: epics", commonAndRare, RelicTier::T2_EPIC, 3},
      {"29 owned: the last one", allButOne, RelicTier::T1_LEGENDARY, 1},
      {"all 30 owned: no card, the panel can still be closed", AllRelics(), RelicTier::T4_COMMON, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the relics owned in the case before, which would otherwise add to this one's.
    GameLogic::Instance()->ResetGameData();
    GameLogic::Instance()->Init();
    Own(c.owned);
    ASSERT_TRUE(Open());
    std::vector<RelicId> cards = Cards();
    EXPECT_EQ(cards.size(), c.cards);
    EXPECT_EQ(std::set<RelicId>(cards.begin(), cards.end()).size(), cards.size()) << "distinct cards";
    // With no cards this loop does not run, so the tier given in the "all 30 owned" case is never
    // compared.
    for (RelicId id : cards) {
      EXPECT_EQ(RelicSelectionConfig::GetRelicTier(id), c.tier);
      EXPECT_FALSE(c.owned.count(id));
    }
    // The panel is taken away directly, because its close button would advance the level. The
    // stack is emptied and a frame passes before the next case pushes a new panel.
    panel->GetNode()->Destroy();
    Stack()->PopAll<SelectRelicUI>();
    h.Step();
  }
}

TEST_F(SelectRelicUITest, ACardShowsItsRelic) {
  ASSERT_TRUE(Open());
  auto* card = panel->Content->Child(0)->GetComponent<RelicBase>();
  ASSERT_TRUE(card);
  // The draw is random, so the expected texts are looked up from the id the card itself reports.
  const OneRelic* relic = RelicMap::GetRelic(card->relicId);
  ASSERT_TRUE(relic);
  EXPECT_EQ(card->Name->GetText(), relic->name);
  EXPECT_EQ(card->Detail->GetText(), relic->description);
  EXPECT_TRUE(card->Icon->Enabled());
  EXPECT_TRUE(card->Icon->GetSprite());
  // These are the values of a fresh run: 10 coins, a first redraw at 8 and all three videos left.
  EXPECT_EQ(TextOf("Body/ExtraInfo"), "已拥有10金币");
  EXPECT_EQ(TextOf("Body/CoinRefresh/Number"), "8");
  EXPECT_EQ(AdLabel(), "广告刷新 (3次)");
}

// The price is 8 plus 4 for each redraw already paid: 8, 12, 16, 20. A refused redraw does not
// count, so the price stays at 16 until it is paid.
TEST_F(SelectRelicUITest, CoinRedrawsCostEightThenFourMoreEachAndNeedTheCoins) {
  player().SetCoin(8 + 12 + 15);
  ASSERT_TRUE(Open());
  struct Step {
    int coinsBefore, price;
    bool drawn;
  };
  // 35 coins: 8 and 12 are paid; 15 left is short of 16; then exactly 16 leaves 0.
  for (Step s : {Step{35, 8, true}, Step{27, 12, true}, Step{15, 16, false}}) {
    SCOPED_TRACE(s.price);
    std::vector<RelicId> before = Cards();
    ASSERT_TRUE(h.Click(Part("Body/CoinRefresh")));
    Settle();
    // 35 - 8 = 27 and 27 - 12 = 15; at a price of 16 the 15 coins stay untouched.
    EXPECT_EQ(player().Coin(), s.drawn ? s.coinsBefore - s.price : s.coinsBefore);
    if (!s.drawn) EXPECT_TRUE(ToastShows("金币不足！需要16金币，当前15金币"));
    if (!s.drawn) EXPECT_EQ(Cards(), before) << "a refused redraw leaves the cards";
    EXPECT_EQ(Cards().size(), 3u);
    EXPECT_EQ(TextOf("Body/ExtraInfo"), "已拥有" + std::to_string(player().Coin()) + "金币");
  }
  EXPECT_EQ(panel->coinRefreshCount, 2);
  EXPECT_EQ(TextOf("Body/CoinRefresh/Number"), "16");
  player().SetCoin(16);
  ASSERT_TRUE(h.Click(Part("Body/CoinRefresh")));
  Settle();
  EXPECT_EQ(player().Coin(), 0);
  // The next price is shown even though no coins are left to pay it.
  EXPECT_EQ(TextOf("Body/CoinRefresh/Number"), "20");
}

TEST_F(SelectRelicUITest, ARedrawAskedForWhileADrawRunsIsDroppedWithoutCharge) {
  player().SetCoin(100);
  auto pushing = Stack()->PushAsync<SelectRelicUI>(SelectRelicUI::ResPath);
  // Open is not used here because it waits for the opening draw to end, and this test needs the
  // moment while it still runs.
  StepUntil([&] { return pushing.IsCompleted() && pushing.Result() && pushing.Result()->isRefreshing; },
            "the opening draw runs");
  panel = pushing.Result();
  // The handler is called directly, so the test does not depend on the button being reachable
  // during the pop-in.
  panel->OnCoinRefreshClick();
  Settle();
  // Checked after the draw has ended, so a request that was merely put off and charged later would
  // fail too.
  EXPECT_EQ(player().Coin(), 100);
  EXPECT_EQ(panel->coinRefreshCount, 0);
}

TEST_F(SelectRelicUITest, WeightedDrawsPickDistinctRelicsAndStopWhenNoneIsLeft) {
  std::set<RelicId> owned = AllRelics();
  // Chariot is the only relic left. The first of three picks takes it, the second finds nothing
  // and logs a warning, and the picking stops there, so no warning for a third pick appears.
  owned.erase(RelicId::Chariot);
  SelectRelicUI::RelicsByTier byTier = SelectRelicUI::GetAvailableRelicsByTier(owned);
  Engine::LogCapture log;
  std::vector<RelicId> picked =
      SelectRelicUI::SelectRelicsWithWeights(byTier, SelectRelicUI::GetCoinRefreshWeights(), 3);
  EXPECT_EQ(picked, std::vector<RelicId>{RelicId::Chariot});
  EXPECT_TRUE(log.Contains("第2个遗迹选择失败", Engine::LogLevel::Warning));
  EXPECT_FALSE(log.Contains("第3个遗迹选择失败"));

  byTier = SelectRelicUI::GetAvailableRelicsByTier({});
  // Picks are random, so one draw proves little about duplicates; a set of three also shows that
  // three relics came back.
  for (int i = 0; i < 50; ++i) {
    picked = SelectRelicUI::SelectRelicsWithWeights(byTier, SelectRelicUI::GetAdRefreshWeights(), 3);
    ASSERT_EQ(std::set<RelicId>(picked.begin(), picked.end()).size(), 3u);
  }
  // With every relic owned the single pick answers None.
  EXPECT_EQ(SelectRelicUI::SelectSingleRelicWithWeights(SelectRelicUI::GetAvailableRelicsByTier(AllRelics()),
                                                        SelectRelicUI::GetCoinRefreshWeights(), {}),
            RelicId::None);
}

TEST_F(SelectRelicUITest, TheVideoWeightsFavourTheRarerTiers) {
  // Seeded, so the shares are fixed; the bands are wide enough for any fair generator.
  Engine::Random::Seed(99);
  SelectRelicUI::RelicsByTier byTier = SelectRelicUI::GetAvailableRelicsByTier({});
  // Each pick excludes nothing, so the 4000 picks are independent and each adds 1/4000 to its
  // tier's share.
  auto shares = [&](const SelectRelicUI::TierWeights& weights) {
    std::map<RelicTier, double> share;
    constexpr int kPicks = 4000;
    for (int i = 0; i < kPicks; ++i)
      share[RelicSelectionConfig::GetRelicTier(SelectRelicUI::SelectSingleRelicWithWeights(byTier, weights, {}))] +=
          1.0 / kPicks;
    return share;
  };
  std::map<RelicTier, double> coin = shares(SelectRelicUI::GetCoinRefreshWeights());
  std::map<RelicTier, double> video = shares(SelectRelicUI::GetAdRefreshWeights());
  // Each pair holds the coin share, then the video share; either column adds up to 1. At a share
  // of 0.40 the standard deviation over 4000 picks is about 0.008, so the tolerance of 0.025 is
  // roughly three of them.
  const std::map<RelicTier, std::pair<double, double>> expected = {{RelicTier::T1_LEGENDARY, {0.02, 0.08}},
                                                                   {RelicTier::T2_EPIC, {0.18, 0.25}},
                                                                   {RelicTier::T3_RARE, {0.40, 0.35}},
                                                                   {RelicTier::T4_COMMON, {0.40, 0.32}}};
  for (const auto& [tier, weights] : expected) {
    SCOPED_TRACE(std::string(RelicTierName(tier)));
    EXPECT_NEAR(coin[tier], weights.first, 0.025);
    EXPECT_NEAR(video[tier], weights.second, 0.025);
  }
}

TEST_F(SelectRelicUITest, TakingACardGainsTheRelicOnceAndTheLevelAdvancesOnce) {
  // A game screen with just its top bar, whose relic strip loads the new relic's icon.
  auto screenNode = Engine::Node::Create("BareGameScreen");
  screenNode->SetActive(false);
  GameUI* screen = screenNode->AddComponent<GameUI>();
  auto barNode = Engine::Node::Create("TopBar");
  TopUIManager* bar = barNode->AddComponent<TopUIManager>();
  // The returned pointer is dropped at the end of this statement, so the parent has to keep the
  // strip's node alive.
  bar->relicContent = Engine::Node::Create("RelicContent", barNode.get()).get();
  screen->topUIManager = bar;
  GameUI::instance = screen;
  ASSERT_TRUE(Open());
  // The opening draw shows commons; put Order on the first card to see its once-only effect.
  auto* first = panel->Content->Child(0)->GetComponent<RelicBase>();
  // The card's callback holds a Ref and tests it before use, so it does not keep the panel alive
  // and does nothing once the panel is gone.
  Engine::Task<void> showing = first->Init(RelicId::Order, [p = Engine::Ref<SelectRelicUI>(panel.get())](RelicId id) {
    if (SelectRelicUI* s = p.Get()) s->OnRelicSelected(id);
  });
  StepUntil([&] { return showing.IsCompleted(); }, "the card shows Order");
  // Both values are read before the click, so the later checks measure only what taking the card
  // did.
  int link = player().BaseLinkData();
  int level = player().LevelId;
  Engine::LogCapture log;
  ASSERT_TRUE(h.Click(first->GetNode()));
  // Proves that the click is still being worked off. The close and the second card that follow are
  // tried inside this gap; after it they would show nothing.
  ASSERT_EQ(player().BaseLinkData(), link) << "the relic's icon is still loading";
  // A close and another card while the choice is being taken change nothing.
  panel->OnCloseClick();
  panel->OnRelicSelected(RelicId::Salve);
  EXPECT_EQ(player().LevelId, level) << "the close did not act";
  StepUntil([&] { return !Stack()->Exists<SelectRelicUI>(); }, "the panel closes");
  // Gives a second gain or a second level advance time to show before the counts are checked.
  h.Step(10);
  EXPECT_EQ(player().RelicData, std::vector<RelicId>{RelicId::Order});
  EXPECT_EQ(bar->relicContent->ChildCount(), 1u) << "one icon in the strip";
  EXPECT_EQ(player().BaseLinkData(), link + 1);
  EXPECT_EQ(player().LevelId, level + 1);
  EXPECT_TRUE(log.Contains("选择了遗迹: 号令"));
  EXPECT_TRUE(log.Contains("玩家选择了遗迹: 号令"));
  // The static pointer must not outlive the bare screen, whose node is a local of this test.
  GameUI::instance = nullptr;
}

TEST_F(SelectRelicUITest, ClosingSkipsTheRelicAndAdvancesTheLevelOnce) {
  ASSERT_TRUE(Open());
  int level = player().LevelId;
  ASSERT_TRUE(h.Click(Part("Body/Close")));
  // A second close in the same frame (two fingers lifted together) changes nothing.
  panel->OnCloseClick();
  StepUntil([&] { return !Stack()->Exists<SelectRelicUI>(); }, "the panel closes");
  // The extra steps would let a level advance from the second close come through.
  h.Step(10);
  EXPECT_TRUE(player().RelicData.empty());
  EXPECT_EQ(player().LevelId, level + 1);
}

TEST_F(SelectRelicUITest, AWatchedVideosRedrawWaitsForTheRunningDrawAndThenRuns) {
  player().SetCoin(100);
  ASSERT_TRUE(Open());
  Engine::LogCapture log;
  // The coin redraw raises isRefreshing before the call returns, so the video's redraw that
  // follows surely meets a running draw. A coin request would be dropped in that state, but a
  // watched video has been earned and waits its turn.
  panel->OnCoinRefreshClick();
  ASSERT_TRUE(panel->isRefreshing);
  Engine::Task<void> video = panel->RefreshRelicUI(RefreshType::Adv);
  EXPECT_FALSE(video.IsCompleted());
  StepUntil([&] { return video.IsCompleted(); }, "the video's redraw");
  Settle();
  EXPECT_EQ(panel->coinRefreshCount, 1);
  EXPECT_EQ(panel->adRefreshCount, 1);
  // Only the coin redraw costs coins: 100 - 8 = 92.
  EXPECT_EQ(player().Coin(), 92);
  EXPECT_EQ(AdLabel(), "广告刷新 (2次)");
  std::vector<Engine::LogLine> lines = log.Lines();
  auto at = [&](const std::string& text) {
    // Matches lines that begin with the text; comparing the iterators then compares the order in
    // which the lines were logged.
    return std::find_if(lines.begin(), lines.end(), [&](const Engine::LogLine& l) { return l.text.find(text) == 0; });
  };
  EXPECT_LT(at("刷新类型Coin生成了3个遗迹选项"), at("广告刷新成功，剩余次数：2"));
  EXPECT_EQ(Cards().size(), 3u);
}

TEST_F(SelectRelicUITest, NothingIsDrawnOrChargedOnceTheChoiceIsMade) {
  player().SetCoin(100);
  ASSERT_TRUE(Open());
  // From here the choice counts as made, though the panel may still be open; both kinds of redraw
  // are then asked for directly, past the buttons.
  panel->OnRelicSelected(panel->currentRelicOptions.at(0));
  panel->OnCoinRefreshClick();
  Engine::Task<void> video = panel->RefreshRelicUI(RefreshType::Adv);
  h.Step(5);
  EXPECT_EQ(player().Coin(), 100);
  EXPECT_EQ(panel->coinRefreshCount, 0);
  EXPECT_EQ(panel->adRefreshCount, 0);
}

TEST_F(SelectRelicUITest, AVideoRedrawsOnlyWhenWatchedToItsEndAtMostThreeTimes) {
  ASSERT_TRUE(Open());
  struct Watch {
    bool rewarded;
    int redraws;  // counted after this video
    const char* label;
  };
  // The label shows 3 minus the redraws so far. An unrewarded video leaves both as they were,
  // first at 0 and again at 2, so a broken-off video does not use up one of the three.
  for (Watch w : {Watch{false, 0, "广告刷新 (3次)"}, Watch{true, 1, "广告刷新 (2次)"}, Watch{true, 2, "广告刷新 (1次)"},
                  Watch{false, 2, "广告刷新 (1次)"}, Watch{true, 3, "广告刷新 (0次)"}}) {
    SCOPED_TRACE(w.redraws);
    // Captured anew for each video, so a draw logged for an earlier one cannot satisfy the check
    // below.
    Engine::LogCapture log;
    WatchVideo(w.rewarded);
    EXPECT_EQ(panel->adRefreshCount, w.redraws);
    EXPECT_EQ(log.Contains("刷新类型Adv生成了3个遗迹选项"), w.rewarded);
    EXPECT_EQ(AdLabel(), w.label);
    EXPECT_EQ(Cards().size(), 3u);
  }
  auto* button = Part("Body/AdRefresh")->GetComponent<Engine::Button>();
  EXPECT_FALSE(button->Interactable());
  // The disabled button takes no click, so the handler is called directly to show that it refuses
  // a fourth video by itself.
  panel->OnAdRefreshClick();
  EXPECT_TRUE(ToastShows("广告刷新次数已用完！本关最多3次"));
  EXPECT_EQ(panel->adRefreshCount, 3);
}
