// The hero and the enemy views from their real templates on a stand-in game screen: the enemy's
// attack through the shield, the labels, the monster of each level, and (with VELTRANE_SHOT_DIR
// set) a screenshot of the board with both cards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/ui/Image.h"

#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "src/Game/Board/BoardViewFixture.h"

namespace BoardTest {
namespace {

class CharacterViewsTest : public BoardViewFixture {
 protected:
  void SetUp() override {
    BoardViewFixture::SetUp();
    BuildBoard();
    hero = MakeCard<OnePlayer>(OnePlayer::ResPath, {0, -30});
    enemy = MakeCard<OtherPlayer>(OtherPlayer::ResPath, {0, 700});
    ui->onePlayer = hero;
    ui->otherPlayer = enemy;
    Await(enemy->UpdateAvatar());
    h.Step(2);
  }
  template <class C>
  C* MakeCard(const std::string& path, Engine::Vec2 at) {
    std::shared_ptr<Engine::Node> card = Await(loader().Clone_Async(path));
    EXPECT_TRUE(card) << path;
    if (!card) return nullptr;
    card->SetParent(screen.get(), false);
    card->SetAnchoredPosition({at.x, at.y, 0});
    return card->GetComponent<C>();
  }
  OnePlayer* hero = nullptr;
  OtherPlayer* enemy = nullptr;
};

// A hit shows alike on every part of a figure: throughout the hit animation every picture of the
// avatar has the same share of its resting alpha (no part fades while another stays solid).
TEST_F(CharacterViewsTest, AHitFadesEveryPartOfTheFigureAlike) {
  struct Case {
    const char* who;
    Engine::Node* avatar;
    std::function<Engine::Task<void>()> hit;
  } cases[] = {
      {"hero", hero->avatar->GetNode(), [this] { return hero->PlayHit(); }},
      {"enemy", enemy->avatar->GetNode(), [this] { return enemy->PlayHit(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    std::vector<Engine::Image*> parts;
    c.avatar->GetComponentsInChildren<Engine::Image>(parts);
    ASSERT_GE(parts.size(), 4u);
    std::vector<float> rest;
    for (Engine::Image* p : parts) rest.push_back(p->GetAlpha());
    Engine::Task<void> hit = c.hit();
    bool faded = false;
    for (int frame = 0; frame < 40 && !hit.IsCompleted(); ++frame) {
      h.Step();
      float share = parts[0]->GetAlpha() / rest[0];
      faded = faded || share < 0.9f;
      for (size_t i = 1; i < parts.size(); ++i) {
        EXPECT_NEAR(parts[i]->GetAlpha() / rest[i], share, 1e-3f)
            << parts[i]->GetNode()->Name() << " at frame " << frame;
      }
    }
    EXPECT_TRUE(hit.IsCompleted());
    EXPECT_TRUE(faded) << "the hit shows";
  }
}

TEST_F(CharacterViewsTest, TheEnemyAttackSpendsTheShieldFirstAndAnswersTheHealthLost) {
  struct Case {
    int shield, attack, answer, shieldAfter, healthAfter;
  };
  for (const Case& c : {Case{10, 8, 0, 2, 80}, Case{3, 8, 5, 0, 75}}) {
    SCOPED_TRACE(c.shield);
    player().SetHealth(80);
    player().SetShield(c.shield);
    Engine::Node* root = enemy->avatarRoot.Get();
    Engine::Node* home = root->Parent();
    const int answer = Await(enemy->PlayAttack(c.attack));
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(player().Shield(), c.shieldAfter);
    EXPECT_EQ(player().Health(), c.healthAfter);
    EXPECT_EQ(hero->barLabel->GetText(), std::to_string(c.healthAfter) + " / 80");
    EXPECT_EQ(hero->shieldLabel->GetText(), std::to_string(c.shieldAfter));
    // The monster is back in its card and the popup hidden.
    EXPECT_EQ(root->Parent(), home);
    EXPECT_FALSE(hero->Damage->GetNode()->ActiveSelf());
  }
}

TEST_F(CharacterViewsTest, AHeroDestroyedDuringTheHitTakesNoDamageAndTheAttackAnswersZero) {
  player().SetShield(0);
  Engine::Task<int> attack = enemy->PlayAttack(8);
  // Let the lunge arrive and the hero's hit animation begin, then the hero goes.
  h.StepUntil(
      [&] {
        auto entry = hero->avatar->State() ? hero->avatar->State()->GetCurrent(0) : nullptr;
        return entry && entry->Name() == "hit";
      },
      300, "the hero's hit");
  hero->GetNode()->Destroy();
  EXPECT_EQ(Await(std::move(attack)), 0);
  EXPECT_EQ(player().Health(), 80);
  EXPECT_TRUE(h.Log().Contains("PlayDamage 被取消"));
}

TEST_F(CharacterViewsTest, TheEnemyCardShowsItsNumbersAndTheMonsterOfItsLevel) {
  EnemyDB& e = *logic->enemyDB;
  e.HealthMax = 25000;
  e.SetHealth(12500);
  EXPECT_EQ(enemy->barLabel->GetText(), "12.5K / 25K");
  e.SetDmgAmp(0);
  EXPECT_FALSE(enemy->DmgAmp->ActiveSelf());
  e.SetDmgAmp(15);
  EXPECT_TRUE(enemy->DmgAmp->ActiveSelf());
  EXPECT_EQ(enemy->DmgAmpLabel->GetText(), "15");
  for (auto [level, number] : {std::pair{1, 1}, {10, 10}, {11, 11}, {25, 11}}) {
    EXPECT_EQ(OtherPlayer::MonsterPath(level),
              "Assets/Pellmont/Res/Prefabs/Character/Monster" + std::to_string(number) + ".prefab");
  }
  e.LevelId = 10;
  Await(enemy->UpdateAvatar());
  h.Step();
  ASSERT_TRUE(enemy->avatar);
  EXPECT_EQ(enemy->avatar->GetNode()->Name(), "Monster10");
  EXPECT_EQ(enemy->avatarRoot->ChildCount(), 1u);
}

TEST_F(CharacterViewsTest, Screenshot) {
  const char* dir = std::getenv("VELTRANE_SHOT_DIR");
  if (!dir) GTEST_SKIP() << "VELTRANE_SHOT_DIR not set";
  Place(16, UnitId::Dagger, 2);
  Place(5, UnitId::Flamehammer, 3);
  board->SetBoxActive(3, true);
  Base::Events::FactionSelect::Fire(Faction::MysticRelics);
  logic->enemyDB->SetDmgAmp(15);
  h.Step(30);
  EXPECT_TRUE(h.Screenshot(std::string(dir) + "/board.png"));
  // Mid-drag, with the enemy's hit popup.
  h.Press(PictureAt(16));
  h.MoveSmoothly(TestSupport::Harness::CenterOf(SlotNode(12)) + Engine::Vec2{30, 40}, 6);
  Engine::Task<void> popup = enemy->PlayDamage(37);
  h.Step(28);
  EXPECT_TRUE(h.Screenshot(std::string(dir) + "/board_drag.png"));
  h.Release();
  Await(std::move(popup));
}

}  // namespace
}  // namespace BoardTest
