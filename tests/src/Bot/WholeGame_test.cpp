// The whole game played on the booted game by its own players, in this build (the sanitizers'
// in ./test): the seeded bot plays two levels of a run through the real screens by pointer and
// never meets a soft lock; the seeded monkey's random input, mid-spin and mid-turn too, never
// breaks what must always hold; and the monkey's checks do catch the faults they are there for.
#include <gtest/gtest.h>

#include <regex>

#include "Bot/Driver.h"
#include "Bot/Look.h"
#include "Bot/Monkey.h"
#include "Bot/Player.h"
#include "Game/Board/GameUI.h"
#include "Game/State/UnitPool.h"
#include "engine/core/Random.h"
#include "src/Game/BootFixture.h"

namespace {

using namespace Veltrane::Bot;

class WholeGame : public BootTest::BootFixture, public ::testing::WithParamInterface<uint64_t> {
 protected:
  WholeGame() { Engine::Random::Seed(GetParam()); }
};

using BotRun = WholeGame;
using MonkeyRun = WholeGame;

TEST_P(BotRun, PlaysTwoLevelsThroughTheScreensWithoutASoftLock) {
  BootToSignIn();
  Driver d(h.Runner());
  PlayerOptions o;
  o.seed = GetParam();
  o.levels = 2;
  Player bot(d, o);
  PlayerResult r = bot.Play();
  EXPECT_NE(r.end, PlayerResult::End::SoftLock) << r.why;
  EXPECT_EQ(r.ExitCode(), 0);
  EXPECT_GE(r.reachedLevel, 1);
  const std::string line = r.Line(GetParam());
  EXPECT_TRUE(
      std::regex_match(line, std::regex(R"(bot: seed \d+, reached level \d+, (won|lost), \d+ frames, \d+\.\d s)")))
      << line;
}
INSTANTIATE_TEST_SUITE_P(Seeds, BotRun, ::testing::Values(1, 2, 3));

TEST_P(MonkeyRun, RandomInputBreaksNothingAndTheBotGoesOn) {
  BootToSignIn();
  Driver d(h.Runner());
  MonkeyOptions o;
  o.seed = GetParam();
  o.events = 400;
  Monkey monkey(d, o);
  // The monkey draws now and then, and whenever the screen on top changes: frames nobody reads are
  // not drawn otherwise, and what only drawing does (layout, text) would never meet its states.
  int64_t longestUndrawn = 0, undrawn = 0, changes = 0, changesDrawn = 0;
  uint64_t drawn = h.Ui().FramesDrawn();
  std::pair<Screen, const void*> top{Look(), TopPanelNode()};
  d.OnFrame([&] {
    const bool draw = h.Ui().FramesDrawn() != drawn;
    drawn = h.Ui().FramesDrawn();
    undrawn = draw ? 0 : undrawn + 1;
    longestUndrawn = std::max(longestUndrawn, undrawn);
    std::pair<Screen, const void*> now{Look(), TopPanelNode()};
    if (now != top) {
      ++changes;
      changesDrawn += draw;
    }
    top = now;
  });
  MonkeyReport r = monkey.Run();
  for (const std::string& v : r.violations) ADD_FAILURE() << v;
  EXPECT_EQ(r.events, 400);
  EXPECT_GT(r.botTurns, 0);
  EXPECT_GT(r.checkpoints, 10);
  EXPECT_LT(longestUndrawn, o.drawEvery);
  EXPECT_GT(changes, 10);
  EXPECT_EQ(changesDrawn, changes);
  EXPECT_GE(r.framesDrawn, r.frames / o.drawEvery);
}
INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyRun, ::testing::Values(1, 2));

class MonkeyChecks : public BootTest::BootFixture {};

// Faults planted on an idle game screen: each one is reported, naming what is wrong.
TEST_F(MonkeyChecks, ReportTheFaultsTheyAreThereFor) {
  BootToSignIn();
  Driver d(h.Runner());
  PlayerOptions po;
  po.playOn = true;
  Player bot(d, po);
  ASSERT_TRUE(bot.PlayTurns(1)) << bot.Why();
  ASSERT_TRUE(bot.PlayUntil([] { return Look() == Screen::Game && !Busy() && MatrixBits() == 0; })) << bot.Why();
  MonkeyOptions mo;
  Monkey monkey(d, mo);
  monkey.Check();
  ASSERT_TRUE(monkey.Report().Ok()) << monkey.Report().violations.front();
  struct Case {
    const char* fault;
    std::function<void()> plant;
    const char* reported;
  } cases[] = {
      {"a popup flag nobody clears", [] { GameUI::instance->matrix->isPopup = true; }, "isPopup"},
      {"a shop refresh flag left set", [] { GameUI::instance->matrix->isFreshShop = true; }, "did not settle"},
      {"a copy returned from nowhere", [] { UnitPool::Instance()->ReturnToPool(UnitId::Goldhog); }, "unit copies"},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    c.plant();
    monkey.Check();
    const auto& v = monkey.Report().violations;
    ASSERT_EQ(v.size(), seen + 1) << c.fault;
    EXPECT_NE(v.back().find(c.reported), std::string::npos) << c.fault << ": " << v.back();
    seen = v.size();
    GameUI::instance->matrix->isPopup = false;
    GameUI::instance->matrix->isFreshShop = false;
  }
}

}  // namespace
