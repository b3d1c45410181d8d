// Fly texts on a test game-screen canvas, over the built templates.
#include "Game/Effects/FloatingMgr.h"

#include <gtest/gtest.h>

#include "Asset/CRC.h"
#include "Game/Effects/Floating.h"
#include "src/Game/FeedbackFixture.h"

namespace {

using namespace FeedbackTest;

using Fly = Engine::Task<void> (FloatingMgr::*)(Engine::Ref<Engine::Node>, Engine::Vec3, Engine::Ref<Engine::Node>,
                                                std::string);
// Ties a fly method to the template it clones and the name that clone must carry, so one test body
// can check each kind.
struct Kind {
  Fly fly;
  const char* path;
  const char* name;  // the template's root
};
const Kind kKinds[] = {
    {&FloatingMgr::FlyCoinText, FloatingMgr::CoinTextPath, "Floating"},
    {&FloatingMgr::FlyShieldText, FloatingMgr::ShieldTextPath, "FlyShield"},
    {&FloatingMgr::FlyHealthText, FloatingMgr::HealthTextPath, "FlyHealth"},
    {&FloatingMgr::FlyAttackText, FloatingMgr::AttackTextPath, "FlyAttack"},
    {&FloatingMgr::FlyDmgAmp, FloatingMgr::DmgAmpTextPath, "FlyDmgAmp"},
};

// A caller as the battle code writes one: await the fly, then apply the value.
Engine::Task<void> FlyThenApply(Fly fly, Engine::Ref<Engine::Node> from, Engine::Ref<Engine::Node> to,
                                std::shared_ptr<int> applied) {
  // The start offset is in the source node's local units. The first test works out the same point
  // for itself, so the two must change together.
  Engine::Task<void> flying = (Singleton<FloatingMgr>::Instance()->*fly)(from, {0, 0.5f, 0}, to, "+3");
  co_await flying;
  // Not reached if the awaited fly throws, so the count also shows that no exception came back to
  // the caller.
  ++*applied;
}

class FloatingMgrTest : public GameScreenFixture {
 protected:
  void SetUp() override {
    // The base creates the screen node that both nodes below hang from, so it has to run first.
    GameScreenFixture::SetUp();
    slot = Engine::Node::Create("UnitSlot", screen.get());
    slot->SetAnchoredPosition({-300, 200, 0});
    slot->SetLocalScale({40, 40, 1});  // 0.5 local units up is 20 canvas units
    hero = Engine::Node::Create("OnePlayer", screen.get());
    hero->SetAnchoredPosition({0, -700, 0});
    h.Step();
  }
  FloatingMgr& mgr() { return *Singleton<FloatingMgr>::Instance(); }
  std::vector<Floating*> Flying() const { return OnScreen<Floating>(); }

  std::shared_ptr<Engine::Node> slot, hero;
};

TEST_F(FloatingMgrTest, EachKindRisesFliesToItsTargetAndFadesIn800ms) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    // Without this the clone would wait for its file, and the check for one text right after the
    // call, with no frame stepped, would fail.
    Preload(kind.path);
    const Engine::Vec3 start = slot->LocalToWorld().Apply(Engine::Vec2(0, 0.5f));
    // Read before the hero is moved further down, as this is the point the text must still reach.
    const Engine::Vec3 heroAt = hero->Position();
    const double began = Now();
    auto applied = std::make_shared<int>(0);
    FlyThenApply(kind.fly, slot.get(), hero.get(), applied).Forget();
    std::vector<Floating*> texts = Flying();
    ASSERT_EQ(texts.size(), 1u);
    Floating* text = texts[0];
    // Shared ownership keeps the node readable after its destruction, for the check at the end of
    // the fade.
    std::shared_ptr<Engine::Node> node = Engine::SharedOf(text->GetNode());
    EXPECT_EQ(node->Name(), kind.name);
    EXPECT_EQ(node->Parent(), screen.get()) << "drawn on the game screen's canvas";
    EXPECT_EQ(text->textComponent->GetText(), "+3");
    EXPECT_NEAR(node->Position().x, start.x, 1e-3);
    EXPECT_NEAR(node->Position().y, start.y, 1e-3);

    // The rise: 2 units up in 0.3 s.
    h.StepUntil([&] { return Now() - began >= 0.3 - 1e-6; });
    EXPECT_NEAR(node->Position().y, start.y + Floating::floatHeight, 1e-3);
    EXPECT_NEAR(node->Position().x, start.x, 1e-3);
    // The flight to where the hero stands when it begins; a later move of the hero is not followed.
    h.Step();
    hero->SetAnchoredPosition({100, -500, 0});
    // The 1e-6 absorbs rounding in the summed frame times. Without it the loop could run one frame
    // into the fade, and the alpha would no longer be 1.
    h.StepUntil([&] { return Now() - began >= 0.6 - 1e-6; });
    EXPECT_NEAR(node->Position().x, heroAt.x, 1e-2);
    EXPECT_NEAR(node->Position().y, heroAt.y, 1e-2);
    EXPECT_FLOAT_EQ(text->textComponent->GetAlpha(), 1.0f);
    EXPECT_EQ(*applied, 0) << "nothing is applied before the text has arrived and faded";
    // Six frames are 0.1 s, which is half of the fade from 0.6 s to 0.8 s.
    h.Step(6);
    EXPECT_LT(text->textComponent->GetAlpha(), 1.0f);

    // The fade: gone, and applied, at 0.8 s.
    h.StepUntil([&] { return *applied > 0; }, 60, "the value is applied");
    // The end falls on a frame boundary, so it may come up to one frame late.
    EXPECT_NEAR(Now() - began, 0.8, 1.01 / 60);
    EXPECT_EQ(*applied, 1);
    EXPECT_TRUE(node->IsDestroyRequested() || node->IsDestroyed());
    h.Step();
    EXPECT_TRUE(Flying().empty());
    hero->SetAnchoredPosition({0, -700, 0});
  }
}

TEST_F(FloatingMgrTest, TwoFliesToTheHeroArriveTogetherAndEachIsSeen) {
  Preload(FloatingMgr::HealthTextPath);
  auto first = std::make_shared<int>(0), second = std::make_shared<int>(0);
  FlyThenApply(&FloatingMgr::FlyHealthText, slot.get(), hero.get(), first).Forget();
  FlyThenApply(&FloatingMgr::FlyHealthText, slot.get(), hero.get(), second).Forget();
  EXPECT_EQ(Flying().size(), 2u);
  const double began = Now();
  h.StepUntil([&] { return *first > 0; }, 60);
  EXPECT_NEAR(Now() - began, 0.8, 1.01 / 60);
  // Both flies began in the same frame, so the second must be done although the loop waited on the
  // first alone.
  EXPECT_EQ(*second, 1);
  EXPECT_EQ(*first, 1);
}

TEST_F(FloatingMgrTest, WithoutTemplateOrGameScreenTheValueIsAppliedAtOnce) {
  loader().BaseData->AssetArray->erase(Veltrane::Asset::CRC::PathKey(FloatingMgr::ShieldTextPath));
  auto applied = std::make_shared<int>(0);
  FlyThenApply(&FloatingMgr::FlyShieldText, slot.get(), hero.get(), applied).Forget();
  // No frame has been stepped since the call, so the fly must have completed within it.
  EXPECT_EQ(*applied, 1);
  EXPECT_TRUE(Flying().empty());

  // This template is present and loaded, which leaves the canvas as the one thing missing.
  Preload(FloatingMgr::CoinTextPath);
  GameScreenCanvas::SetLookup(nullptr);
  FlyThenApply(&FloatingMgr::FlyCoinText, slot.get(), hero.get(), applied).Forget();
  EXPECT_EQ(*applied, 2);
  h.Step();
  EXPECT_TRUE(Flying().empty());
  // Flying() looks at the screen's children, so a clone left under the source node would show up
  // only here.
  EXPECT_EQ(slot->ChildCount(), 0u) << "the clone is destroyed";
}

TEST_F(FloatingMgrTest, ATargetGoneWhenTheFlightBeginsEndsTheFlyAtOnceAndAppliesOnce) {
  Preload(FloatingMgr::AttackTextPath);
  std::shared_ptr<Engine::Node> other = Engine::Node::Create("UnitSlot2", screen.get());
  auto applied = std::make_shared<int>(0);
  FlyThenApply(&FloatingMgr::FlyAttackText, slot.get(), other.get(), applied).Forget();
  const double began = Now();
  // Three frames are 0.05 s, well inside the 0.3 s rise, so the target is gone before the flight
  // begins.
  h.Step(3);
  other->Destroy();
  h.StepUntil([&] { return *applied > 0; }, 60);
  EXPECT_NEAR(Now() - began, 0.3, 1.01 / 60) << "after the rise, without flight or fade";
  // Runs past the full 0.8 s, so a second application at the normal end would be counted.
  h.Step(60);
  EXPECT_EQ(*applied, 1);
  EXPECT_TRUE(Flying().empty());
}

TEST_F(FloatingMgrTest, TheGameScreenGoingAwayMidFlyEndsItAsCancelledAndTheCallerGoesOn) {
  Preload(FloatingMgr::DmgAmpTextPath);
  auto applied = std::make_shared<int>(0);
  FlyThenApply(&FloatingMgr::FlyDmgAmp, slot.get(), hero.get(), applied).Forget();
  // Twenty frames are about 0.33 s, just after the rise, so the screen goes away during the
  // flight.
  h.Step(20);
  screen->Destroy();
  h.StepUntil([&] { return *applied > 0; }, 10);
  EXPECT_TRUE(h.Log().Contains("Floating 被取消"));
  h.Step(60);
  EXPECT_EQ(*applied, 1);
  EXPECT_EQ(h.Log().CountLevel(Engine::LogLevel::Warning), 0);
}

}  // namespace
