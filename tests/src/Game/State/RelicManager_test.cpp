// The relic effects on their hooks, on a run made by the run controller (seeded, manual clock), with
// a bare game screen standing in for the phase flags. Attack raises need the board's slot views:
// RelicAttackRaises_test.
#include "Game/State/RelicManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/Board/GameUI.h"
#include "Game/Board/GameUIFace.h"
#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/RelicMap.h"
#include "Game/State/RelicSelectionConfig.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "support/Workers.h"

namespace {

// The values a relic can change, read at one moment.
struct Values {
  // The zero defaults matter: a case names only the fields it expects to move, and each field it
  // leaves out must then stay unchanged.
  int health = 0, healthMax = 0, shield = 0, coin = 0, link = 0;
  int64_t enemyHealth = 0;
  int enemyAttack = 0, dmgAmp = 0;

  // The initialisers are matched by position, so they must keep the order in which the fields are
  // declared. Two swapped int fields would still compile and report the wrong value under each
  // name.
  static Values Of(const PlayerDB& p, const EnemyDB& e) {
    return {p.Health(), p.HealthMax(), p.Shield(), p.Coin(), p.BaseLinkData(), e.Health(), e.Attack(), e.DmgAmp()};
  }
  // Gives the change when called as after minus before: health 53 after and 50 before is {health
  // 3}. It is positional like Of, so a new field has to be added in both.
  Values operator-(const Values& o) const {
    return {health - o.health, healthMax - o.healthMax,     shield - o.shield,           coin - o.coin,
            link - o.link,     enemyHealth - o.enemyHealth, enemyAttack - o.enemyAttack, dmgAmp - o.dmgAmp};
  }
  // Compares every field, so a relic that also touches a value its case doesn't list fails that
  // case.
  bool operator==(const Values&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Values. Without it a failed comparison would print raw bytes instead of named values.
void PrintTo(const Values& v, std::ostream* os) {
  *os << "{health " << v.health << ", max " << v.healthMax << ", shield " << v.shield << ", coin " << v.coin
      << ", link " << v.link << ", enemy health " << v.enemyHealth << ", enemy attack " << v.enemyAttack << ", dmgAmp "
      << v.dmgAmp << "}";
}

// The members are public because the case tables hold lambdas that reach the running test through
// a RelicManagerTest&. A TEST_F body is a derived class and could not use protected members
// through that base reference.
class RelicManagerTest : public ::testing::Test {
 public:
  void SetUp() override {
    Engine::Random::Seed(20240607);
    screenNode = Engine::Node::Create("BareGameScreen");
    screenNode->SetActive(false);  // no start sequence: only its flags and per-turn values are used
    screen = screenNode->AddComponent<GameUI>();
    LiveScreen::Install(*screen, std::make_shared<GameUIFace>(screen));
    NewRun();
  }
  // Pairs with the Install in SetUp, so that the next test does not find this test's screen still
  // live. The FreeToken test has already removed the screen by then, so a second Remove must do no
  // harm.
  void TearDown() override { LiveScreen::Remove(*screen); }

  // A fresh run: 50 of 80 health (heals show), 10 coins, the four starting Goldhogs; an enemy attack
  // of 20 (lowerings show).
  void NewRun() {
    // The reset drops the previous run with its relics and Init builds the next one, so Give has
    // to come after NewRun. Health and enemy attack are set last, over the values Init gave them.
    GameLogic::Instance()->ResetGameData();
    GameLogic::Instance()->Init();
    player().SetHealth(50);
    enemy().SetAttack(20);
  }
  // Looks the run's data up again on each call, so it follows the run NewRun has just made. Don't
  // keep the reference across a NewRun.
  static PlayerDB& player() { return *GameLogic::Instance()->playerDB; }
  static EnemyDB& enemy() { return *GameLogic::Instance()->enemyDB; }
  static bool Owns(RelicId id) { return player().RelicSet.count(id) > 0; }
  // Puts the relic straight into the list and the set, which must agree. No gain step runs here,
  // so a once-only effect such as a pill's still has to be triggered by its hook. A second call
  // for the same id would leave two entries in the list and one in the set.
  static void Give(RelicId id) {
    player().RelicData.push_back(id);
    player().RelicSet.insert(id);
  }
  // For the hooks that return a task: it is awaited to its end, so the effects are in place before
  // the values are read again.
  void Run(Engine::Task<void> task) { TestSupport::Await(app, std::move(task), 600); }
  // Records the defeat first and then marks the battle as ended. The start hooks stay quiet from
  // here until ResetBattleEnd is called on the matrix.
  void Lose() {
    screen->matrix->SetBattleResult(false);
    screen->matrix->BeginBattleEnded();
  }

  Engine::App app;
  // Owns the node and, through it, the component that the raw pointer below refers to.
  std::shared_ptr<Engine::Node> screenNode;
  GameUI* screen = nullptr;
};

}  // namespace

// Each case plays one hook on a fresh run with a single relic and compares the whole set of
// values, so both the expected effect and the lack of side effects are checked.
TEST_F(RelicManagerTest, EachRelicActsOnItsHook) {
  using Hook = std::function<void(RelicManagerTest&)>;
  auto turnStart = [](RelicManagerTest& t) { t.Run(RelicManager::OnTurnStart()); };
  auto firstTurnStart = [](RelicManagerTest&) { RelicManager::OnFirstTurnStart(); };
  // The inner lambda copies id because it is called long after this one has returned.
  auto execute = [](RelicId id) { return [id](RelicManagerTest&) { RelicManager::OnOneExecute(id); }; };
  // Calls the hurt hook directly, without dealing damage, so no health is lost: the CopperZhu case
  // changes only coins, and Peach's +5 health is its heal alone. Each hurt is awaited before the
  // next, which keeps the count in order.
  auto hurt = [](int value, int times) {
    return [value, times](RelicManagerTest& t) {
      for (int i = 0; i < times; ++i) t.Run(RelicManager::OnPlayerIsHurt(value));
    };
  };
  struct Case {
    const char* what;
    RelicId relic;
    Hook hook;
    Values change;
    // Null means the log is not checked. TigerTally and Whetstone raise unit attack, which Values
    // doesn't hold, so for them this line is the only sign that the relic acted.
    const char* logLine = nullptr;
  };
  // Read from a new run because Guillotine's share depends on the health the enemy starts with.
  int64_t fullEnemy = 0;
  {
    NewRun();
    fullEnemy = enemy().Health();
  }
  // Multiplied as float and then cut to a whole number, so an enemy of 104 would lose 20, not
  // 20.8. The effect has to round in the same way for its case to match.
  const int64_t guillotine = static_cast<int64_t>(static_cast<float>(fullEnemy) * 0.2f);
  // A few cases rest on small details. AddCoin(0) signals a coin gain while the coins stay as they
  // are, so only LightArmor's shield shows. Four hurts pay CopperZhu's 2 coins once, and three pay
  // nothing.
  const std::vector<Case> cases = {
      {"Chariot links 3 more at a level's first turn", RelicId::Chariot, firstTurnStart, {.link = 3}},
      {"and gives them back when that turn ends",
       RelicId::Chariot,
       [](RelicManagerTest&) {
         // Start and end run back to back: +3 and then -3, so the expected change is empty.
         RelicManager::OnFirstTurnStart();
         RelicManager::OnFirstTurnEnd();
       },
       {}},
      {"Salve heals 3 at every spin",
       RelicId::Salve,
       [](RelicManagerTest&) { RelicManager::OnOnePKStart(); },
       {.health = 3}},
      {"Order links one more, once",
       RelicId::Order,
       [](RelicManagerTest&) {
         // Three chances to apply the same effect, two by id and one through the general call, and
         // the link count still rises by just 1.
         RelicManager::OnOneExecute(RelicId::Order);
         RelicManager::OnOneExecute(RelicId::Order);
         RelicManager::ExecuteOnlyOnce();
       },
       {.link = 1}},
      {"CopperZhu pays 2 coins on the 4th hurt", RelicId::CopperZhu, hurt(1, 4), {.coin = 2}},
      {"but nothing on the 3rd", RelicId::CopperZhu, hurt(1, 3), {}},
      {"GinsengFruit", RelicId::GinsengFruit, execute(RelicId::GinsengFruit), {.health = 40, .healthMax = 40}},
      {"HealthPill", RelicId::HealthPill, execute(RelicId::HealthPill), {.health = 60, .healthMax = 60}},
      {"LongevityPill", RelicId::LongevityPill, execute(RelicId::LongevityPill), {.health = 80, .healthMax = 80}},
      {"MinorPill", RelicId::MinorPill, execute(RelicId::MinorPill), {.health = 20, .healthMax = 20}},
      {"HolySigil takes the larger half of 50", RelicId::HolySigil, turnStart, {.health = -25}},
      {"Gauze heals 4 on a sale",
       RelicId::Gauze,
       [](RelicManagerTest&) { RelicManager::OnUnitSold(1); },
       {.health = 4}},
      {"WarNotice heals 4 on a purchase",
       RelicId::WarNotice,
       [](RelicManagerTest&) { RelicManager::OnUnitBought(); },
       {.health = 4}},
      {"Horn heals 4 on a summon",
       RelicId::Horn,
       [](RelicManagerTest&) { RelicManager::OnUnitSummoned(); },
       {.health = 4}},
      {"Potion heals 8 at a turn start", RelicId::Potion, turnStart, {.health = 8}},
      {"MedicinalWine heals 10 at a level's start", RelicId::MedicinalWine, firstTurnStart, {.health = 10}},
      {"Guillotine takes a fifth of the enemy", RelicId::Guillotine, firstTurnStart, {.enemyHealth = -guillotine}},
      {"Armor shields 15 at a level's start", RelicId::Armor, firstTurnStart, {.shield = 15}},
      {"CopperBell pays a coin at a turn start", RelicId::CopperBell, turnStart, {.coin = 1}},
      {"LightArmor shields 2 on a coin gain",
       RelicId::LightArmor,
       [](RelicManagerTest& t) { t.Run(player().AddCoin(0)); },
       {.shield = 2}},
      {"Helmet shields 3 at a turn start", RelicId::Helmet, turnStart, {.shield = 3}},
      {"TigerTally acts on a 3-star sale",
       RelicId::TigerTally,
       [](RelicManagerTest&) { RelicManager::OnUnitSold(3); },
       {},
       "TigerTally遗迹触发：出售3星单位，轮盘内单位攻击力+5"},
      {"WarBoots shields 3 on a merge",
       RelicId::WarBoots,
       [](RelicManagerTest&) { RelicManager::OnUnitUpgrade(); },
       {.shield = 3},
       "WarBoots遗迹触发：单位升级，+3护盾"},
      {"BattleFlag raises the enemy's damage taken by 20",
       RelicId::BattleFlag,
       firstTurnStart,
       {.dmgAmp = 20},
       "BattleFlag遗迹触发：战斗开始，敌人受到伤害提升+20%"},
      {"Whetstone acts on a summon",
       RelicId::Whetstone,
       [](RelicManagerTest&) { RelicManager::OnUnitSummoned(); },
       {},
       "Whetstone 遗迹触发：召唤单位，轮盘内单位攻击力+2"},
      {"BattleMap lowers the enemy's attack by 5",
       RelicId::BattleMap,
       turnStart,
       {.enemyAttack = -5},
       "BattleMap遗迹触发：回合开始，敌人攻击力-5"},
      {"Peach: a hurt of 30 is not enough", RelicId::Peach, hurt(30, 1), {}},
      {"Peach: 31 raises the maximum by 5 and heals 5", RelicId::Peach, hurt(31, 1), {.health = 5, .healthMax = 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    Give(c.relic);
    // Starts after the run is made and the relic given, so only lines written by the hook are
    // counted.
    Engine::LogCapture log;
    Values before = Values::Of(player(), enemy());
    c.hook(*this);
    EXPECT_EQ(Values::Of(player(), enemy()) - before, c.change);
    // Exactly one line: a relic that fired twice on one hook would fail here even if its values
    // looked right.
    if (c.logLine) EXPECT_EQ(log.Count(c.logLine), 1);
  }
}

// The counterpart of the table above: a near miss in star count, hook or ownership must leave
// every value alone.
TEST_F(RelicManagerTest, EffectsStayOnTheirOwnHooksAndConditions) {
  struct Case {
    const char* what;
    RelicId relic;
    std::function<void(RelicManagerTest&)> hook;
  };
  const std::vector<Case> cases = {
      {"a 2-star sale is no TigerTally sale", RelicId::TigerTally,
       [](RelicManagerTest&) { RelicManager::OnUnitSold(2); }},
      {"a turn start is no battle start for Armor", RelicId::Armor,
       [](RelicManagerTest& t) { t.Run(RelicManager::OnTurnStart()); }},
      {"a battle start is no turn start for Helmet", RelicId::Helmet,
       [](RelicManagerTest&) { RelicManager::OnFirstTurnStart(); }},
      {"Salve is no once-only effect", RelicId::Salve,
       [](RelicManagerTest&) { RelicManager::OnOneExecute(RelicId::Salve); }},
      {"a relic not owned does nothing", RelicId::None,
       [](RelicManagerTest& t) {
         t.Run(RelicManager::OnTurnStart());
         RelicManager::OnFirstTurnStart();
         RelicManager::OnOnePKStart();
         RelicManager::OnUnitBought();
         RelicManager::OnUnitSold(3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    // None stands for owning no relic at all; that case then runs several hooks in a row.
    if (c.relic != RelicId::None) Give(c.relic);
    Engine::LogCapture log;
    Values before = Values::Of(player(), enemy());
    c.hook(*this);
    EXPECT_EQ(Values::Of(player(), enemy()) - before, Values{});
    // This text is part of each trigger line expected in the table above. It catches an attack
    // raise that Values cannot show, such as TigerTally wrongly firing on a 2-star sale.
    EXPECT_FALSE(log.Contains("遗迹触发"));
  }
}

TEST_F(RelicManagerTest, AfterADefeatTheTurnAndBattleStartRelicsDoNothing) {
  // The first five act at a level's first turn and the other five at a turn start, so both hooks
  // below have something to hold back.
  for (RelicId id : {RelicId::Chariot, RelicId::MedicinalWine, RelicId::Guillotine, RelicId::Armor, RelicId::BattleFlag,
                     RelicId::HolySigil, RelicId::Potion, RelicId::CopperBell, RelicId::Helmet, RelicId::BattleMap})
    Give(id);
  // Comes before the first reading, so anything the defeat itself changes is not counted as a
  // relic's effect.
  Lose();
  Values before = Values::Of(player(), enemy());
  RelicManager::OnFirstTurnStart();
  Run(RelicManager::OnTurnStart());
  EXPECT_EQ(Values::Of(player(), enemy()) - before, Values{});
}

// Chariot's +3 lasts a level's first turn: the end of that turn takes back only what its start
// added, level after level, so the base link count never falls below where it was.
TEST_F(RelicManagerTest, ChariotTakesBackOnlyTheLinksThisLevelsStartAdded) {
  // Goes through the turn's own begin and end instead of calling the relic hooks, so the rule for
  // what counts as a level's first turn is tested too.
  auto firstTurn = [this](const std::function<void()>& during) {
    GameData& data = *GameLogic::Instance()->gameData;
    Run(data.BeginTurn());
    during();
    data.EndTurn();
  };
  auto nextLevel = [] { GameLogic::Instance()->ResetForNextLevel(); };
  struct Case {
    const char* what;
    std::function<void(RelicManagerTest&)> play;
    // The base count is 1, so a Chariot that acted at the start gives 1 + 3 = 4 during the turn.
    int linkDuring, linkAfter;  // base link count in the first turn and after it
  };
  // In the second and third cases the start adds nothing although Chariot is owned by the turn's
  // end. Taking 3 back regardless would leave 1 - 3 = -2 instead of 1.
  const std::vector<Case> cases = {
      {"owned when the level starts", [](RelicManagerTest&) { Give(RelicId::Chariot); }, 4, 1},
      {"gained during the first turn (a chest, a Crossbow)", [](RelicManagerTest&) {}, 1, 1},
      {"owned while the battle is lost at the start",
       [](RelicManagerTest& t) {
         Give(RelicId::Chariot);
         t.Lose();
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    c.play(*this);
    int during = 0;
    firstTurn([&] {
      during = player().BaseLinkData();
      // Runs after the count was read and before the turn ends. The check avoids a duplicate entry
      // where the case already gave Chariot; from here on every case owns it.
      if (!Owns(RelicId::Chariot)) Give(RelicId::Chariot);
    });
    EXPECT_EQ(during, c.linkDuring);
    EXPECT_EQ(player().BaseLinkData(), c.linkAfter);
    // The later turns of the level add and take nothing.
    GameData& data = *GameLogic::Instance()->gameData;
    Run(data.BeginTurn());
    data.EndTurn();
    EXPECT_EQ(player().BaseLinkData(), c.linkAfter);
    // Every later level, with the battle going on, has its +3 for its first turn only.
    screen->matrix->ResetBattleEnd();
    // Two levels show that nothing piles up: the count goes 1, 4, 1, 4, 1.
    for (int level = 2; level <= 3; ++level) {
      nextLevel();
      firstTurn([&] { EXPECT_EQ(player().BaseLinkData(), c.linkAfter + 3) << "level " << level; });
      EXPECT_EQ(player().BaseLinkData(), c.linkAfter) << "level " << level;
    }
    // Checks the count where it is used: the link data built from the base count and the factions
    // selects a single slot again.
    EXPECT_EQ(player().SelectUnitList(player().CalculateLinkData(player().GetFaction2UnitIdDic())).size(), 1u)
        << "a spin after the first turns selects one slot";
  }
}

// The hurt is half of health and shield together, rounded up: 81 + 0 gives 41 and 40 + 60 gives
// 50. Peach then adds 5 to what is left in the first case, 40 + 5 = 45.
TEST_F(RelicManagerTest, HolySigilHurtsThroughTheShieldAndBoostsTheWheelForTheTurn) {
  struct Case {
    int health, shield;
    int healthAfter, shieldAfter;
    // In the second case the hurt of 50 is also above 30, but the shield absorbs it, no health is
    // lost and Peach stays quiet.
    bool peach;  // the hurt chain ran with a hurt above 30
  };
  // 81 + 0: 41 damage, 40 left, Peach sees the hurt of 41; 40 + 60: the shield takes all 50.
  for (Case c : {Case{81, 0, 45, 0, true}, Case{40, 60, 40, 10, false}}) {
    SCOPED_TRACE(c.health);
    NewRun();
    // The maximum is raised first, because 81 would be more than the 80 a new run allows.
    player().SetHealthMax(100);
    player().SetHealth(c.health);
    player().SetShield(c.shield);
    Give(RelicId::HolySigil);
    Give(RelicId::Peach);
    // Place 16 is the first one past the wheel's 0 to 15. The unit is of the same kind as the one
    // in slot 0, so only its place sets it apart.
    auto bench = std::make_shared<UnitActor>(16, player().CircleData[0]->oneUnit, 1, UnitOrigin::FromPool);
    GameLogic::Instance()->SetUnitActor(16, bench, false);
    std::vector<int64_t> attacks;
    // Read before the hook runs, in the same slot order as the check below, which walks this list
    // with its own index.
    for (int slot : {0, 3, 8, 11}) attacks.push_back(player().CircleData[slot]->TotalAttack());
    Run(RelicManager::OnTurnStart());
    EXPECT_EQ(player().Health(), c.healthAfter);
    EXPECT_EQ(player().Shield(), c.shieldAfter);
    EXPECT_EQ(player().HealthMax(), c.peach ? 105 : 100);
    // The turn boost keeps the attack before it on every wheel unit; the bench is left alone.
    for (int i = 0; int slot : {0, 3, 8, 11})
      EXPECT_EQ(player().CircleData[slot]->originalAttack, attacks[i++]) << slot;
    // The boost stores the earlier attack in this field, so a 0 shows that the bench unit was
    // never boosted.
    EXPECT_EQ(bench->originalAttack, 0);
  }
}

// Six hurts on each of two levels: the 4th pays in the first, the 8th and 12th in the second, 3 x
// 2 = 6 coins. A count that restarted with the level would pay only twice, for 4.
TEST_F(RelicManagerTest, CopperZhuCountsHurtsAcrossLevelsUntilANewRun) {
  Give(RelicId::CopperZhu);
  int coins = player().Coin();
  for (int i = 0; i < 6; ++i) Run(RelicManager::OnPlayerIsHurt(5));
  GameLogic::Instance()->InitializeEnemyForLevel(2);
  GameLogic::Instance()->ResetForNextLevel();
  for (int i = 0; i < 6; ++i) Run(RelicManager::OnPlayerIsHurt(5));
  EXPECT_EQ(player().Coin() - coins, 6) << "the 4th, 8th and 12th hurt pay";
  NewRun();
  // The count is a static member of RelicManager and not part of the player's data, so starting a
  // run has to clear it explicitly.
  EXPECT_EQ(RelicManager::MainPlayerHurtCount, 0);
}

// Works out the expected number by drawing the same seeded sequence first and then replaying it
// through the hook. This matches only while the hook draws exactly one Value per call and compares
// it with the same 0.15f; an extra draw would shift all later ones.
TEST_F(RelicManagerTest, WarManualSpinsAgainOnFifteenPercentOfTheSpins) {
  constexpr int kSpins = 400;
  Engine::Random::Seed(77);
  int expected = 0;
  for (int i = 0; i < kSpins; ++i) expected += Engine::Random::Value() < 0.15f;
  Give(RelicId::WarManual);
  // Rewinds the generator to where the prediction began.
  Engine::Random::Seed(77);
  Engine::LogCapture log;
  for (int i = 0; i < kSpins; ++i) RelicManager::OnOnePKEnd();
  EXPECT_EQ(log.Count("WarManual触发：再次旋转！"), expected);
  // Between 40 and 80 of 400 spins, around the mean of 60. This keeps the equality above from
  // passing on a count of zero.
  EXPECT_GT(expected, kSpins / 10);
  EXPECT_LT(expected, kSpins / 5);
}

// The refresh is free only with the relic owned, the screen's first-refresh flag still set and a
// live game screen.
TEST_F(RelicManagerTest, FreeTokenMakesOnlyTheFirstRefreshOfATurnFree) {
  EXPECT_FALSE(RelicManager::IsShopRefreshFree()) << "without FreeToken";
  Give(RelicId::FreeToken);
  EXPECT_TRUE(RelicManager::IsShopRefreshFree());
  // Set by hand, as no real refresh happens in this test.
  screen->IsFirstRefreshThisTurn = false;
  EXPECT_FALSE(RelicManager::IsShopRefreshFree());
  LiveScreen::Remove(*screen);
  EXPECT_FALSE(RelicManager::IsShopRefreshFree()) << "without a game screen";
}

TEST_F(RelicManagerTest, WithoutARunEveryHookDoesNothing) {
  // A reset without Init leaves no run. The calls below pass by returning at all, and the awaited
  // tasks must also finish.
  GameLogic::Instance()->ResetGameData();
  RelicManager::ExecuteOnlyOnce();
  RelicManager::OnOneExecute(RelicId::Order);
  RelicManager::OnFirstTurnStart();
  RelicManager::OnFirstTurnEnd();
  RelicManager::OnOnePKStart();
  RelicManager::OnOnePKEnd();
  RelicManager::OnUnitBought();
  RelicManager::OnUnitSummoned();
  RelicManager::OnUnitUpgrade();
  RelicManager::OnUnitSold(3);
  Run(RelicManager::OnTurnStart());
  Run(RelicManager::OnPlayerIsHurt(99));
  Run(RelicManager::OnCoinChangeAdd());
  EXPECT_FALSE(RelicManager::IsShopRefreshFree());
}

TEST_F(RelicManagerTest, TheCatalogueAndItsTiers) {
  std::vector<RelicId> ids = RelicMap::GetAllRelicIds();
  // Asserted, because the checks below rely on the full list.
  ASSERT_EQ(ids.size(), 30u);
  // The ids run without a gap from 101 to 130, which makes 131, looked up below, the first one
  // with no relic.
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(static_cast<int>(ids[i]), 101 + static_cast<int>(i));
  // Both calls must return a reference to the same list, not build a new one each time.
  EXPECT_EQ(&RelicManager::RelicList(), &RelicManager::RelicList());
  EXPECT_EQ(RelicManager::RelicList(), ids);
  EXPECT_EQ(RelicMap::GetRelic(RelicId::Peach)->name, "仙桃");
  EXPECT_EQ(RelicMap::GetRelic(RelicId::None), nullptr);
  EXPECT_EQ(RelicMap::GetRelic(static_cast<RelicId>(131)), nullptr);
  // The four counts add up to the 30 relics: 3 + 4 + 6 + 17.
  std::map<RelicTier, int> perTier;
  for (RelicId id : ids) ++perTier[RelicSelectionConfig::GetRelicTier(id)];
  EXPECT_EQ(
      perTier,
      (std::map<RelicTier, int>{
          {RelicTier::T1_LEGENDARY, 3}, {RelicTier::T2_EPIC, 4}, {RelicTier::T3_RARE, 6}, {RelicTier::T4_COMMON, 17}}));
  // An id without a tier falls back to common, so a relic left out of the tier table would raise
  // the count of 17 above.
  EXPECT_EQ(RelicSelectionConfig::GetRelicTier(static_cast<RelicId>(999)), RelicTier::T4_COMMON);
}
