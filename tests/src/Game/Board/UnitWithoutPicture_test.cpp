// A unit whose picture the install lacks: its board view and the view a shop drag makes show the
// unit's own stars and attack, not the template's, and the game goes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/Board/Unit.h"
#include "Game/Shop/Shop.h"
#include "Game/Shop/ShopManager.h"
#include "Game/State/PathMgr.h"
#include "src/Game/GameScreenFixture.h"

using namespace GameScreenTest;

namespace {

// Takes one record through both ways of getting a view, the board's CreateUnit and a shop card's
// CreateUnit, at one, two and three stars. The fixture drops the picture from the catalogue before
// the screen opens; the test then compares what the two views show with the record they were made
// from.
constexpr UnitId kKind = UnitId::Dagger;

class UnitWithoutPictureTest : public GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    const std::string path = PathMgr::GetUnitAvatarPath(*UnitMap::Find(kKind));
    // RemoveAsset puts the "Assets/Pellmont/" prefix back itself, so it is cut off here. It just
    // notes the path for the catalogue written at boot, so the screen has to open afterwards.
    RemoveAsset(path.substr(std::string("Assets/Pellmont/").size()));
    OpenGameScreen();
  }
  static int StarsShown(const Unit& view) {
    int n = 0;
    for (const auto& s : view.star) n += s && s->ActiveSelf();
    return n;
  }
  static bool AttackShown(const Unit& view, const std::string& text) {
    return view.attackParent && view.attackParent->ActiveSelf() && view.attack && view.attack->GetText() == text;
  }
};

}  // namespace

TEST_F(UnitWithoutPictureTest, StarsAndAttackAreTheUnitsOwn) {
  const std::string path = PathMgr::GetUnitAvatarPath(*UnitMap::Find(kKind));
  for (int stars : {1, 2, 3}) {
    SCOPED_TRACE(stars);
    // The load error expected below must come from this round, not from the one before.
    h.Log().Clear();
    auto record = std::make_shared<UnitActor>(0, UnitMap::Find(kKind), stars, UnitOrigin::FromPool);
    // Gives 41, 42 and 43 in turn, so a text left over from another round cannot match.
    record->_totalAttack = 40 + stars;
    // From the second round on, slot 0 still holds the previous round's unit.
    if (UnitAt(0)) Board()->DestroyUnit(0);
    GameLogic::Instance()->SetUnitActor(0, record, true);
    Await(Board()->CreateUnit(record, Board()->GetUnitSlot(0)));
    Unit* view = Board()->GetUnitSlot(0)->unit.Get();
    ASSERT_TRUE(view);
    EXPECT_EQ(StarsShown(*view), stars) << "on the board";
    EXPECT_TRUE(AttackShown(*view, std::to_string(40 + stars))) << "on the board";
    EXPECT_TRUE(h.Log().Contains("Failed to load sprite: " + path, Engine::LogLevel::Error));

    Shop* card = Screen()->shopManager->shopList[0].Get();
    ASSERT_TRUE(card);
    Engine::Node* made = card->CreateUnit(record, Screen()->canvas->GetNode());
    ASSERT_TRUE(made);
    Unit* dragged = made->GetComponent<Unit>();
    ASSERT_TRUE(dragged);
    EXPECT_EQ(StarsShown(*dragged), stars) << "the shop's view";
    EXPECT_TRUE(AttackShown(*dragged, std::to_string(40 + stars))) << "the shop's view";
    made->Destroy();
  }
}
