// The shop on the booted game screen, played by pointer: buying an offer onto an empty place, onto a
// unit of its kind (a merge) and onto another kind (an exchange with the bench), too few coins, a
// full bench, cancelled drags, a second pointer, selling, and what the refresh does to a drag and to
// the open unit popups. The pool's copies are conserved throughout.
#include "Game/Shop/ShopManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Game/Board/Unit.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Panels/CharacterUI.h"
#include "Game/Panels/RelicUI.h"
#include "Game/Panels/SaleUI.h"
#include "Game/Shop/Shop.h"
#include "Game/State/OneUnit.h"
#include "Game/State/RankMap.h"
#include "Game/State/RelicMap.h"
#include "Game/State/UnitDetailMgr.h"
#include "Game/State/UnitMap.h"
#include "Game/State/UnitPool.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"
#include "src/Game/GameScreenFixture.h"

using namespace GameScreenTest;

namespace {

class ShopTest : public GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    OpenGameScreen();
  }
  static ShopManager& Shops() { return *Screen()->shopManager.Get(); }
  static Shop* Card(int i) { return Shops().shopList[static_cast<size_t>(i)].Get(); }
  static const OneUnit& Offer(int i) { return *Card(i)->oneUnit; }
  static Engine::Node* SlotNode(int place) { return Board()->GetUnitSlot(place)->GetNode(); }
  static int Pool(UnitId id) { return UnitPool::Instance()->GetUnitCount(id); }
  // Shown: everything visible and taking hits; otherwise only the rank background, no hits.
  static bool Shown(Shop* card) { return card->avatar->GetNode()->ActiveSelf() && card->canvasGroup->BlocksRaycasts(); }
  static bool OnlyBackground(Shop* card) {
    return card->rankBg->GetNode()->ActiveSelf() && !card->avatar->GetNode()->ActiveSelf() &&
           !card->faction->GetNode()->ActiveSelf() && !card->attack->GetNode()->Parent()->ActiveSelf() &&
           !card->coin->GetNode()->Parent()->ActiveSelf() && !card->canvasGroup->BlocksRaycasts();
  }
  // A place outside the board (over the top bar's background).
  static Engine::Vec2 Outside() { return {60, 2340 - 190}; }
  void DragCardTo(int card, Engine::Node* target) {
    ASSERT_TRUE(h.Drag(Card(card)->GetNode(), target));
    h.Step(2);
  }
  void DragCardToPoint(int card, Engine::Vec2 point) {
    h.Press(Card(card)->GetNode());
    h.MoveSmoothly(point, 8);
    h.Release();
    h.Step(2);
  }
  void Empty(int place) {
    if (UnitAt(place)) Board()->DestroyUnit(place);
  }
  static bool Toasted(const std::string& message) {
    for (const auto& toast : ToastManager::Instance()->activeToasts) {
      if (ToastG* t = toast.Get(); t && t->info && t->info->GetText() == message) return true;
    }
    return false;
  }
  // Draws the frame and saves it as <build>/screenshots/<name>.png.
  void Shoot(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(VELTRANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    h.Draw();
    EXPECT_TRUE(h.Screenshot(dir / (name + ".png")));
  }
  static bool NoDragLeft() {
    return !Flags().isDraging && !Card(0)->IsDragging() && !Card(1)->IsDragging() && !Card(2)->IsDragging();
  }
};

TEST_F(ShopTest, AnOfferDraggedOntoAnEmptyPlaceIsBoughtAndTheCardKeepsOnlyItsBackground) {
  OpenSlot(1);
  Player().SetCoin(10);
  const OneUnit offer = Offer(0);
  const int pool = Pool(offer.unitId);
  DragCardTo(0, SlotNode(1));
  ASSERT_TRUE(UnitAt(1));
  EXPECT_EQ(UnitAt(1)->oneUnit->unitId, offer.unitId);
  EXPECT_EQ(UnitAt(1)->star, 1);
  EXPECT_EQ(Player().Coin(), 10 - offer.price);
  ASSERT_TRUE(Board()->GetUnitSlot(1)->GetUnit()) << "the dragged view stands on the slot";
  EXPECT_EQ(Board()->GetUnitSlot(1)->GetUnit()->slotIndex, 1);
  EXPECT_TRUE(OnlyBackground(Card(0)));
  EXPECT_TRUE(Card(0)->IsBought());
  EXPECT_EQ(Pool(offer.unitId), pool) << "the bought copy was taken when the offer was drawn";
  EXPECT_TRUE(NoDragLeft());
  // A bought card takes no more drags: the press reaches what lies under it.
  h.Drag(Card(0)->GetNode(), SlotNode(16));
  h.Step(2);
  EXPECT_FALSE(UnitAt(16));
  Shoot("Shop_Bought");
}

TEST_F(ShopTest, AnOfferDraggedOntoItsKindMergesAndOntoAnotherKindExchangesWithTheBench) {
  Player().SetCoin(30);
  // A merge: a two-star of the offer's kind becomes three stars.
  const OneUnit first = Offer(0);
  PlaceUnit(first.unitId, 3);
  UnitAt(3)->star = 2;
  const int coins = Player().Coin();
  DragCardTo(0, SlotNode(3));
  EXPECT_EQ(UnitAt(3)->star, 3);
  EXPECT_EQ(Player().Coin(), coins - first.price);
  EXPECT_TRUE(Card(0)->IsBought());
  EXPECT_FALSE(Card(0)->unitGo) << "the merge took the dragged view";

  // A three-star of the same kind cannot merge: it moves to the first free bench place instead.
  const OneUnit second = Offer(1);
  PlaceUnit(second.unitId, 8);
  UnitAt(8)->star = 3;
  Empty(16);
  DragCardTo(1, SlotNode(8));
  ASSERT_TRUE(UnitAt(16));
  EXPECT_EQ(UnitAt(16)->star, 3) << "the occupant went to the bench";
  EXPECT_EQ(UnitAt(8)->star, 1) << "the offer took its place";
  EXPECT_EQ(Board()->GetUnitSlot(16)->GetUnit()->slotIndex, 16);

  // Another kind: the occupant (a Goldhog) moves to the next free bench place.
  const OneUnit third = Offer(2);
  if (third.unitId != UnitId::Goldhog) {
    DragCardTo(2, SlotNode(11));
    EXPECT_EQ(UnitAt(11)->oneUnit->unitId, third.unitId);
    ASSERT_TRUE(UnitAt(17));
    EXPECT_EQ(UnitAt(17)->oneUnit->unitId, UnitId::Goldhog);
  }
}

TEST_F(ShopTest, RefusedPurchasesCancelAndReturnTheCardTakingNothing) {
  struct Case {
    const char* what;
    int coins;
    bool fillBench;
    int target;         // a place, or -1 for outside the board, -2 for a locked wheel slot
    const char* toast;  // the toast the refusal shows, or null
  } cases[] = {
      {"too few coins onto an empty place", 0, false, 16, "金币不足，无法购买该单位"},
      {"another kind with a full bench", 50, true, 0, nullptr},
      {"outside the board", 50, false, -1, nullptr},
      {"a locked wheel slot", 50, false, -2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int place = 16; place < 20; ++place) {
      if (c.fillBench && !UnitAt(place)) PlaceUnit(UnitId::Goldhog, place);
      if (!c.fillBench) Empty(place);
    }
    Player().SetCoin(c.coins);
    const OneUnit offer = Offer(1);
    // The target place holds a unit of another kind than the offer.
    if (c.target >= 0 && UnitAt(c.target)) {
      PlaceUnit(offer.unitId == UnitId::Goldhog ? UnitId::JadeDisc : UnitId::Goldhog, c.target);
    }
    const int pool = Pool(offer.unitId);
    const auto before = Player().CircleData;
    if (c.target == -1) {
      DragCardToPoint(1, Outside());
    } else if (c.target == -2) {
      DragCardTo(1, SlotNode(15));
    } else {
      DragCardTo(1, SlotNode(c.target));
    }
    EXPECT_EQ(Player().Coin(), c.coins);
    EXPECT_EQ(Player().CircleData, before) << "the board is as it was";
    EXPECT_EQ(Pool(offer.unitId), pool) << "a cancelled drag returns no copy: the offer still holds it";
    EXPECT_TRUE(Shown(Card(1))) << "the card is on sale again";
    EXPECT_FALSE(Card(1)->unitGo);
    EXPECT_TRUE(NoDragLeft());
    if (c.toast) EXPECT_TRUE(StepUntil([&] { return Toasted(c.toast); }, c.toast));
  }
}

TEST_F(ShopTest, ASecondPointerCanNeitherDragAnotherCardNorDropTheFirst) {
  OpenSlot(1);
  Player().SetCoin(10);
  const OneUnit offer = Offer(0);
  h.Press(Card(0)->GetNode(), 0);
  h.MoveSmoothly(TestSupport::Harness::CenterOf(SlotNode(16)), 6, 0);
  ASSERT_TRUE(Card(0)->IsDragging());
  // The second finger drags another card onto slot 1 and lets go there.
  h.Press(Card(2)->GetNode(), 1);
  h.MoveSmoothly(TestSupport::Harness::CenterOf(SlotNode(1)), 6, 1);
  h.Release(1);
  EXPECT_FALSE(Card(2)->IsDragging());
  EXPECT_TRUE(Shown(Card(2)));
  EXPECT_FALSE(UnitAt(1)) << "the second pointer bought nothing";
  EXPECT_TRUE(Flags().isDraging) << "nor ended the first drag";
  // The first finger drops on its own target.
  h.MoveSmoothly(TestSupport::Harness::CenterOf(SlotNode(1)), 4, 0);
  h.Release(0);
  h.Step(2);
  ASSERT_TRUE(UnitAt(1));
  EXPECT_EQ(UnitAt(1)->oneUnit->unitId, offer.unitId);
  EXPECT_TRUE(NoDragLeft());
}

TEST_F(ShopTest, ARefreshEndsADragOfTheCardItReplacesAndClosesEveryOpenUnitPopup) {
  Player().SetCoin(20);
  h.Press(Card(1)->GetNode(), 0);
  h.MoveSmoothly(TestSupport::Harness::CenterOf(SlotNode(16)), 6, 0);
  ASSERT_TRUE(Card(1)->IsDragging());
  Engine::Ref<Engine::Node> dragged = Card(1)->unitGo;
  ASSERT_TRUE(dragged);
  // Two unit popups: an offer's information and a board unit's sale popup that holds the flag.
  h.Click(Card(0)->GetNode(), 1);
  StepUntil([] { return Stack()->Exists<SaleUI>(); }, "the information popup");
  Flags().BeginPopup();
  Await(Stack()->PushAsync<SaleUI>(SaleUI::ResPath));
  Engine::Task<bool> refreshing = Shops().ShopRefresh();
  ASSERT_TRUE(Await(std::move(refreshing)));
  h.Step(2);
  EXPECT_FALSE(Stack()->Exists<SaleUI>()) << "every unit popup closed, not only the topmost";
  EXPECT_FALSE(Flags().isDraging) << "the drag of a replaced card ended";
  EXPECT_FALSE(dragged) << "its dragged view went with it";
  h.Release(0);
  h.Step(2);
  EXPECT_FALSE(UnitAt(16)) << "the old drag's drop buys nothing";
  EXPECT_TRUE(Shown(Card(1)));
}

TEST_F(ShopTest, APaidRefreshChargesWhatIsThereAndARefusedOneNothing) {
  Player().SetCoin(1);
  Engine::Task<bool> shortRefresh = Shops().ShopRefresh(2);
  EXPECT_FALSE(Await(std::move(shortRefresh)));
  EXPECT_EQ(Player().Coin(), 1);
  Player().SetCoin(2);
  Flags().BeginBattle();
  Engine::Task<bool> duringSpin = Shops().ShopRefresh(2);
  EXPECT_FALSE(Await(std::move(duringSpin))) << "refused during a spin";
  Flags().EndBattle();
  EXPECT_EQ(Player().Coin(), 2);
  ASSERT_TRUE(ClickRefresh());
  ASSERT_TRUE(StepUntil([] { return Player().Coin() == 0; }, "the paid refresh"));
  EXPECT_TRUE(StepUntil([] { return !Flags().isFreshShop; }, "the refresh's end"));
}

TEST_F(ShopTest, SellingPaysOneCoinOrTwoWithSilverNoteAndGivesBackWhatTheUnitsOriginAllows) {
  for (bool silverNote : {false, true}) {
    SCOPED_TRACE(silverNote ? "with SilverNote" : "without");
    if (silverNote) {
      Player().RelicData.push_back(RelicId::SilverNote);
      Player().RelicSet.insert(RelicId::SilverNote);
    }
    PlaceUnit(UnitId::Goldhog, 16);
    UnitAt(16)->originDetail = UnitOriginDetail(UnitOrigin::FromPool, 2);
    UnitAt(16)->originDetail.AddUnits(UnitOrigin::Summoned, 1);
    UnitAt(16)->star = 3;
    UnitAt(16)->extraData = 4;
    const int pool = Pool(UnitId::Goldhog);
    const int coins = Player().Coin();
    const int price = silverNote ? 2 : 1;
    Flags().BeginPopup();  // as the board unit's click does
    std::shared_ptr<SaleUI> panel = Await(Stack()->PushAsync<SaleUI>(SaleUI::ResPath));
    ASSERT_TRUE(panel);
    Await(panel->Init(16));
    EXPECT_EQ(panel->salePriceLabel->GetText(), std::to_string(price));
    EXPECT_TRUE(panel->extra->ActiveSelf()) << "a counter of 4 shows its row";
    EXPECT_EQ(panel->extraLabel->GetText(), "4");
    EXPECT_FALSE(panel->attack->ActiveSelf()) << "a Goldhog's attack of 0 shows no row";
    if (!silverNote) Shoot("SaleUI_Sale");
    ASSERT_TRUE(h.Click(panel->sale->GetNode()));
    ASSERT_TRUE(StepUntil([&] { return Player().Coin() == coins + price; }, "the sale's coins"));
    EXPECT_FALSE(UnitAt(16));
    EXPECT_EQ(Pool(UnitId::Goldhog), pool + 2) << "the two pool copies return, the summoned one does not";
    h.Step(2);
    EXPECT_FALSE(Stack()->Exists<SaleUI>());
    EXPECT_FALSE(Flags().isPopup);
  }
}

// With every rank up to the level's cap empty the shop offers Goldhogs it takes from nowhere: bought
// on their own or merged into a Goldhog from the pool, their sale gives back only the copies the
// pool gave.
TEST_F(ShopTest, GoldhogsOfAnExhaustedPoolAreSoldWithoutAddingCopies) {
  for (UnitId id : RankMap::Dic().at(0)) UnitPool::Instance()->unitCounts[id] = 0;
  ASSERT_TRUE(Await(Shops().ShopRefresh()));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Offer(i).unitId, UnitId::Goldhog) << "offer " << i;
  Player().SetCoin(10);
  auto sell = [this](int place) {
    const int coins = Player().Coin();
    Screen()->SaleUnit(place, 1);
    ASSERT_TRUE(StepUntil([&] { return !UnitAt(place) && Player().Coin() == coins + 1; }, "the sale"));
  };
  // Bought onto an empty place, then sold: nothing comes back.
  OpenSlot(1);
  DragCardTo(0, SlotNode(1));
  ASSERT_TRUE(UnitAt(1));
  EXPECT_EQ(UnitAt(1)->originDetail.GetRecyclableCount(), 0);
  sell(1);
  EXPECT_EQ(Pool(UnitId::Goldhog), 0);
  // Merged into one of the starting Goldhogs, then sold: only that one's copy comes back.
  DragCardTo(1, SlotNode(0));
  ASSERT_EQ(UnitAt(0)->star, 2);
  sell(0);
  EXPECT_EQ(Pool(UnitId::Goldhog), 1);
  // An ordinary offer is still bought as the pool's copy.
  UnitPool::Instance()->InitializePool();
  ASSERT_TRUE(Await(Shops().ShopRefresh()));
  const OneUnit offer = Offer(2);
  const int pool = Pool(offer.unitId);
  DragCardTo(2, SlotNode(1));
  ASSERT_TRUE(UnitAt(1));
  sell(1);
  EXPECT_EQ(Pool(offer.unitId), pool + 1);
}

TEST_F(ShopTest, ASpinClosesEveryOpenUnitPopup) {
  PreloadSpinSounds();
  ToughEnemy();
  h.Click(Card(0)->GetNode());
  ASSERT_TRUE(StepUntil([] { return Stack()->Exists<SaleUI>(); }, "the information popup"));
  Flags().BeginPopup();
  std::shared_ptr<SaleUI> sale = Await(Stack()->PushAsync<SaleUI>(SaleUI::ResPath));
  ASSERT_TRUE(sale);
  Await(sale->Init(0));
  Spin();
  EXPECT_FALSE(Stack()->Exists<SaleUI>()) << "both popups closed, not only the topmost";
  EXPECT_FALSE(Flags().isPopup);
}

// The unit popup, the character card and the relic detail dim the screen and hold the pointer, but
// the spin, the shop refresh and a click on an offer act through them as without them (none of
// their handlers tests the popup flag): a spin and a paid refresh close a sale popup and leave the
// card and the detail open; an offer's click opens its information popup over any of them. The
// end-turn button, the board and the hero stay behind the backdrop.
TEST_F(ShopTest, ThePopupsLetTheSpinTheRefreshAndAnOfferClickThroughAndHoldTheRest) {
  PreloadSpinSounds();
  ToughEnemy(1000000);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Engine::Component>()> open;
    bool closedBySpinAndRefresh;
  } cases[] = {
      {"the sale popup",
       [this]() -> std::shared_ptr<Engine::Component> {
         Flags().BeginPopup();
         std::shared_ptr<SaleUI> panel = Await(Stack()->PushAsync<SaleUI>(SaleUI::ResPath));
         if (panel) Await(panel->Init(0));
         return panel;
       },
       true},
      {"the character card",
       [this]() -> std::shared_ptr<Engine::Component> {
         Flags().isPopup = true;
         std::shared_ptr<CharacterUI> panel = Await(Stack()->PushAsync<CharacterUI>(CharacterUI::ResPath));
         if (panel) Await(panel->Init(0));
         return panel;
       },
       false},
      {"the relic detail",
       [this]() -> std::shared_ptr<Engine::Component> {
         std::shared_ptr<RelicUI> panel = Await(Stack()->PushAsync<RelicUI>(RelicUI::ResPath));
         if (panel) Await(panel->Init(RelicMap::GetAllRelicIds().front()));
         return panel;
       },
       false},
  };
  const auto inside = [](Engine::Node* hit, const Engine::Node* target) {
    for (; hit; hit = hit->Parent())
      if (hit == target) return true;
    return false;
  };
  const auto centre = [](const Engine::Node* n) {
    Engine::Rect r = Engine::RectLayout::WorldBounds(*n);
    return Engine::Vec2{r.x + r.w / 2, r.y + r.h / 2};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player().SetCoin(100);
    std::shared_ptr<Engine::Component> popup = c.open();
    ASSERT_TRUE(popup);
    h.Step();
    ASSERT_TRUE(popup->GetNode()->Find("Blocker"));
    Engine::Node* spin = h.Find("PkButton");
    Engine::Node* refresh = h.Find("RefreshButton");
    for (Engine::Node* through : {spin, refresh, Card(0)->GetNode(), Card(2)->GetNode()})
      EXPECT_TRUE(inside(h.HitAt(centre(through)), through)) << through->Name() << " is reached";
    for (Engine::Node* held : {h.Find("EndButton"), SlotNode(0), Screen()->onePlayer->GetNode()})
      EXPECT_FALSE(inside(h.HitAt(centre(held)), held)) << held->Name() << " stays behind the popup";

    // An offer's click opens its information popup over this one.
    const int before = Stack()->Count();
    ASSERT_TRUE(h.Click(Card(1)->GetNode()));
    ASSERT_TRUE(StepUntil([&] { return Stack()->Count() == before + 1; }, "the information popup"));
    auto* info = dynamic_cast<SaleUI*>(Stack()->PanelAt(Stack()->Count()));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->isSale);
    EXPECT_TRUE(Stack()->Pop<SaleUI>());
    h.Step();

    // A paid refresh.
    const int64_t coins = Player().Coin();
    ASSERT_TRUE(h.Click(refresh));
    ASSERT_TRUE(StepUntil([] { return !Flags().isFreshShop; }, "the refresh"));
    h.Step();
    EXPECT_LT(Player().Coin(), coins) << "the refresh was paid for";
    EXPECT_EQ(popup->GetNode() && !popup->IsDestroyed(), !c.closedBySpinAndRefresh);
    if (c.closedBySpinAndRefresh) {
      popup = c.open();
      h.Step();
    }

    // A spin.
    Spin();
    EXPECT_EQ(!popup->IsDestroyed(), !c.closedBySpinAndRefresh);
    if (!popup->IsDestroyed()) {
      popup->GetNode()->Destroy();
      h.Step();
    }
    Flags().isPopup = false;
    Screen()->ResetCost();
  }
}

TEST_F(ShopTest, AClickOnAnOfferShowsItsOneStarDescriptionWithoutASaleAndHoldsNoFlag) {
  const OneUnit offer = Offer(2);
  ASSERT_TRUE(h.Click(Card(2)->GetNode()));
  ASSERT_TRUE(StepUntil([] { return Stack()->Exists<SaleUI>(); }, "the information popup"));
  SaleUI* panel = nullptr;
  for (int order = Stack()->Count(); order >= 1 && !panel; --order)
    panel = dynamic_cast<SaleUI*>(Stack()->PanelAt(order));
  ASSERT_TRUE(panel);
  StepUntil([&] { return panel->saleBg->LocalScale().x == 1.0f; }, "the pop-in");
  EXPECT_FALSE(panel->isSale);
  EXPECT_FALSE(panel->sale->GetNode()->ActiveSelf()) << "no sale button";
  EXPECT_FLOAT_EQ(panel->saleBg->AnchoredPosition().y, SaleUI::InfoY);
  EXPECT_EQ(panel->title->GetText(), offer.showName);
  EXPECT_EQ(panel->factionName->GetText(), "(" + SaleUI::GetFactionName(offer) + ")");
  EXPECT_EQ(panel->detail->GetText(), UnitDetailMgr::GetDetailStr(offer));
  EXPECT_EQ(panel->attack->ActiveSelf(), offer.attack != 0);
  EXPECT_FALSE(Flags().isPopup);
  Shoot("SaleUI_Info");
  // Without the popup flag a refresh leaves it open.
  Engine::Task<bool> refreshing = Shops().ShopRefresh();
  ASSERT_TRUE(Await(std::move(refreshing)));
  h.Step(2);
  EXPECT_TRUE(Stack()->Exists<SaleUI>());
  ASSERT_TRUE(h.Click(panel->close->GetNode()));
  h.Step(2);
  EXPECT_FALSE(Stack()->Exists<SaleUI>());
}

}  // namespace
