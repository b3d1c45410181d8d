// A unit's attack changes: at once with an icon toast over its slot, or from another place with a
// fly text that lands its value once, when it arrives.
#include "Game/State/UnitActor.h"

#include <gtest/gtest.h>

#include <climits>

#include "Game/Effects/Floating.h"
#include "src/Game/State/StateFixture.h"

namespace {

using namespace StateTest;

class UnitActorTest : public StateFixture {
 protected:
  // The fly texts on the screen now.
  std::vector<std::string> Flying() const {
    std::vector<std::string> out;
    for (const auto& child : screen.root->Children()) {
      Floating* f = child->GetComponent<Floating>();
      if (f && !child->IsDestroyRequested() && f->textComponent) out.push_back(f->textComponent->GetText());
    }
    return out;
  }
};

TEST_F(UnitActorTest, AnAttackChangeAtOnceShowsItsToastOverTheSlot) {
  auto spikes = Place(UnitId::GroundSpikes, 3);
  EXPECT_EQ(spikes->TotalAttack(), 5);
  spikes->AddAttack(4);
  EXPECT_EQ(spikes->TotalAttack(), 9);
  spikes->SetTotalAttack(9);
  spikes->AddAttack(0);
  EXPECT_EQ(spikes->TotalAttack(), 9);
  spikes->SetTotalAttack(2);
  EXPECT_EQ(spikes->TotalAttack(), 2);
  EXPECT_EQ(WaitForToasts(3, 120), (std::vector<std::string>{"+4", "-7"})) << "no toast for a change of 0";

  // A unit lifted off the board, or on a place without a view, keeps its attack.
  logic().SetUnitActorNull(3);
  spikes->AddAttack(10);
  EXPECT_EQ(spikes->TotalAttack(), 2);
  spikes->posIndex = 25;
  spikes->AddAttack(10);
  EXPECT_EQ(spikes->TotalAttack(), 2);
}

TEST_F(UnitActorTest, AGiftFromAnotherPlaceLandsOnceWhenItsFlyTextArrives) {
  auto target = Place(UnitId::Scimitar, 8);
  target->AddAttack(0, 3);
  h.Step();
  EXPECT_TRUE(Flying().empty()) << "nothing flies for 0";
  target->AddAttack(6, 3);
  target->AddAttack(-5, 11);
  EXPECT_EQ(target->TotalAttack(), 2) << "nothing lands while the texts fly";
  h.StepUntil([&] { return Flying().size() == 2; }, 300, "both texts flying");
  std::vector<std::string> texts = Flying();
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"+6", "-5"}));
  h.StepUntil([&] { return target->TotalAttack() == 3; }, 600, "both landed");
  h.Step(120);
  EXPECT_EQ(target->TotalAttack(), 3);
}

TEST_F(UnitActorTest, AGiftStillLandsOnItsUnitWhenTheUnitLeftTheBoardMeanwhile) {
  auto target = Place(UnitId::Scimitar, 8);
  target->AddAttack(6, 3);
  logic().SetUnitActorNull(8);  // lifted by a drag while the text flies
  h.StepUntil([&] { return target->TotalAttack() == 8; }, 600, "landed on the record");
  EXPECT_EQ(player().CircleData[8], nullptr);
}

TEST_F(UnitActorTest, AttackStopsAtItsBounds) {
  auto hammer = Place(UnitId::MeteorHammer, 0);
  hammer->AddAttack(INT64_MAX);
  EXPECT_EQ(hammer->TotalAttack(), INT64_MAX);
  hammer->SetTotalAttack(INT64_MIN);
  EXPECT_EQ(hammer->TotalAttack(), INT64_MIN) << "a difference beyond the range still sets the value";
}

}  // namespace
