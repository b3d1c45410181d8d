#include "Bot/Player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Game/Board/GameUI.h"
#include "Game/Panels/AdvUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/Matrix.h"
#include "Game/State/ShopLogic.h"
#include "engine/core/Log.h"

namespace Veltrane::Bot {

using Engine::Node;

namespace {

// The names the screens' templates give the objects the bot presses.
namespace Names {
constexpr const char* StartGame = "StartGame";
constexpr const char* SignInConfirm = "SignInConfirm";
constexpr const char* SignInCancel = "SignInCancel";
constexpr const char* LeaderboardClose = "LeaderboardClose";
constexpr const char* AdClose = "AdClose";
constexpr const char* AdVideo = "AdVideo";
constexpr const char* Yes = "Yes";
constexpr const char* No = "No";
constexpr const char* FirstBtn = "FirstBtn";
constexpr const char* RestartNext = "RestartNext";
constexpr const char* Leaderboard = "Leaderboard";
constexpr const char* Victory = "Victory";
constexpr const char* RelicCards = "Content";
constexpr const char* CoinRefresh = "CoinRefresh";
constexpr const char* AdRefresh = "AdRefresh";
constexpr const char* Close = "Close";
constexpr const char* Sale = "Sale";
constexpr const char* Confirm = "Confirm";
constexpr const char* MusicSlider = "MusicSlider";
constexpr const char* PkButton = "PkButton";
constexpr const char* EndButton = "EndButton";
constexpr const char* RefreshButton = "RefreshButton";
constexpr const char* Factions = "Factions";
constexpr const char* Setup = "Setup";
constexpr const char* RelicStrip = "RelicStrip";
constexpr const char* Hero = "One";
constexpr const char* Enemy = "Other";
constexpr const char* AvatarButton = "AvatarButton";
}  // namespace Names

std::string SlotName(int place) {
  return place < PlayerDB::FirstBenchPlace ? "Slot" + std::to_string(place)
                                           : "Bench" + std::to_string(place - PlayerDB::FirstBenchPlace);
}

std::shared_ptr<PlayerDB> Player_() { return GameLogic::Instance()->playerDB; }

int EnemyLevel() {
  const auto& e = GameLogic::Instance()->enemyDB;
  return e ? e->LevelId : 0;
}

// The active children of a node, in order.
std::vector<Node*> ActiveChildren(const Node* n) {
  std::vector<Node*> out;
  if (!n) return out;
  for (const auto& c : n->Children()) {
    if (c->ActiveInHierarchy() && !c->IsDestroyRequested()) out.push_back(c.get());
  }
  return out;
}

bool Open(const PlayerDB& p, int place) {
  return place >= PlayerDB::FirstBenchPlace ||
         (place >= 0 && place < static_cast<int>(p.CircleGrids.size()) && p.CircleGrids[place]);
}

// A rough worth of a unit for the bot's choices: its copies weighed by the price of one.
int Worth(const UnitActor& u) { return (u.oneUnit ? u.oneUnit->price : 1) * std::max(1, u.unitNumber()); }

}  // namespace

std::string PlayerResult::Line(uint64_t seed) const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "bot: seed %llu, reached level %d, %s, %lld frames, %.1f s",
                static_cast<unsigned long long>(seed), reachedLevel, end == End::Won ? "won" : "lost",
                static_cast<long long>(frames), seconds);
  return buf;
}

Player::Player(Driver& driver, PlayerOptions options) : d_(driver), o_(std::move(options)), dice_(o_.seed) {
  lastAccepted_ = lastProgress_ = d_.Frames();
  progress_ = RunProgress();
}

PlayerResult Player::Play() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const int64_t firstFrame = d_.Frames();
  PlayerResult r;
  for (;;) {
    Outcome out = Tick();
    if (out == Outcome::Playing) continue;
    r.end = out == Outcome::Won ? PlayerResult::End::Won
                                : (out == Outcome::Lost ? PlayerResult::End::Lost : PlayerResult::End::SoftLock);
    break;
  }
  r.reachedLevel = reachedLevel_;
  r.frames = d_.Frames() - firstFrame;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.why = why_;
  return r;
}

bool Player::PlayTurns(int turns) {
  const auto& g = GameLogic::Instance()->gameData;
  int begun = 0;
  int lastTurn = g ? g->turn : -1;
  const int level = EnemyLevel();
  bool stuck = false;
  PlayUntil([&] {
    const auto& now = GameLogic::Instance()->gameData;
    int turn = now ? now->turn : -1;
    if (EnemyLevel() != level) return true;
    if (turn != lastTurn) {
      lastTurn = turn;
      ++begun;
    }
    return begun >= turns;
  });
  stuck = !why_.empty();
  return !stuck;
}

bool Player::PlayUntil(const std::function<bool()>& done) {
  why_.clear();
  for (;;) {
    if (done()) return true;
    Outcome out = Tick();
    if (out != Outcome::Playing) return done();
  }
}

void Player::NoteFrame() {
  uint64_t p = RunProgress();
  if (p != progress_) {
    progress_ = p;
    lastProgress_ = d_.Frames();
  }
  reachedLevel_ = std::max(reachedLevel_, EnemyLevel());
}

std::string Player::Describe(Screen s) const {
  std::string out = std::string("screen ") + ScreenName(s) + ", flags " + DescribeMatrix();
  if (const auto& p = Player_()) {
    out += ", level " + std::to_string(EnemyLevel()) + ", coins " + std::to_string(p->Coin()) + ", health " +
           std::to_string(p->Health());
  }
  return out;
}

Player::Outcome Player::Tick() {
  NoteFrame();
  Screen s = Look();
  if (d_.Frames() - lastAccepted_ > o_.stallFrames) {
    why_ = "no press was answered for " + std::to_string(d_.Frames() - lastAccepted_) + " frames (" + Describe(s) + ")";
    return Outcome::Stuck;
  }
  if (d_.Frames() - lastProgress_ > o_.progressFrames) {
    why_ = "no new turn, level or run for " + std::to_string(d_.Frames() - lastProgress_) + " frames (" + Describe(s) +
           ")";
    return Outcome::Stuck;
  }
  if (s == Screen::Result && !o_.playOn) {
    Matrix* m = LiveMatrix();
    Node* panel = TopPanelNode();
    bool victory =
        m && m->battleResult.has_value() ? *m->battleResult : Driver::FindIn(panel, Names::Victory) != nullptr;
    if (!victory) return Outcome::Lost;
    if (EnemyLevel() >= o_.levels) return Outcome::Won;
  }
  Shoot(s);
  bool pressed = s == Screen::Game ? ActOnGame() : ActOnPanel(s);
  if (!pressed) Wait(2);
  return Outcome::Playing;
}

// ---- pressing ----

void Player::Wait(int frames) { d_.Step(frames); }

void Player::AwaitAnswer(uint64_t before) {
  for (int i = 0; i < 90; ++i) {
    if (Fingerprint(d_) != before) {
      lastAccepted_ = d_.Frames();
      return;
    }
    d_.Step();
  }
}

bool Player::Click(const Node* node) {
  uint64_t before = Fingerprint(d_);
  if (!d_.Click(node)) return false;
  AwaitAnswer(before);
  return true;
}

bool Player::Drag(const Node* from, const Node* to) {
  uint64_t before = Fingerprint(d_);
  if (!d_.Drag(from, to, Engine::kMousePointer, 6 + dice_.Below(6))) return false;
  AwaitAnswer(before);
  return true;
}

void Player::Shoot(Screen s) {
  if (o_.shots.empty()) return;
  std::string name = ScreenName(s);
  if (s == Screen::Game && Busy()) {
    Matrix* m = LiveMatrix();
    name = m && m->IsBattle() ? "game-spin" : (m && m->IsEnemyTurn() ? "game-enemy-turn" : name);
  }
  if (s == Screen::Loading || !shot_.insert(name).second) return;
  std::error_code ec;
  std::filesystem::create_directories(o_.shots, ec);
  // Let a panel finish its pop-in before it is taken.
  if (s != Screen::Game) Wait(30);
  d_.Runner().Screenshot(o_.shots / (name + ".png"));
}

// ---- panels ----

bool Player::ActOnPanel(Screen s) {
  Node* panel = TopPanelNode();
  auto press = [&](const Node* root, const char* name) { return Click(Driver::FindIn(root, name)); };
  switch (s) {
    case Screen::Loading:
    case Screen::Intro:
      return false;
    case Screen::SignIn:
      return press(panel, Names::StartGame);
    case Screen::SignInDialog:
      if (dice_.Chance(0.1)) return Click(d_.Find(Names::SignInCancel));
      return Click(d_.Find(Names::SignInConfirm));
    case Screen::Leaderboard:
      return Click(d_.Find(Names::LeaderboardClose));
    case Screen::AdVideo: {
      Node* close = d_.Find(Names::AdClose);
      if (!close) return false;
      if (dice_.Chance(0.15)) d_.Click(d_.Find(Names::AdVideo));
      return Click(close);
    }
    case Screen::AdOffer: {
      auto* offer = panel ? panel->GetComponent<AdvUI>() : nullptr;
      bool revive = offer && offer->currentAdvType == AdvType::Revive;
      bool yes = dice_.Chance(revive ? 0.9 : 0.6);
      return press(panel, yes ? Names::Yes : Names::No);
    }
    case Screen::AdOutcome:
      return press(panel, Names::FirstBtn);
    case Screen::Result:
      if (dice_.Chance(0.05) && press(panel, Names::Leaderboard)) return true;
      return press(panel, Names::RestartNext);
    case Screen::RelicChoice: {
      std::vector<Node*> cards = ActiveChildren(Driver::FindIn(panel, Names::RelicCards));
      cards.erase(std::remove_if(cards.begin(), cards.end(), [&](Node* c) { return !d_.Reachable(c); }), cards.end());
      const auto& p = Player_();
      if (p && p->Coin() >= 30 && dice_.Chance(0.15) && press(panel, Names::CoinRefresh)) return true;
      if (dice_.Chance(0.08) && press(panel, Names::AdRefresh)) return true;
      if (cards.empty() || dice_.Chance(0.03)) return press(panel, Names::Close);
      return Click(cards[dice_.Below(static_cast<int>(cards.size()))]);
    }
    case Screen::Sale: {
      bool sell = wantSale_;
      wantSale_ = false;
      if (sell && press(panel, Names::Sale)) return true;
      return press(panel, Names::Close);
    }
    case Screen::Settings: {
      if (Node* slider = Driver::FindIn(panel, Names::MusicSlider); slider && dice_.Chance(0.5)) {
        Engine::Vec2 c = Driver::CenterOf(slider);
        d_.Press(c, Engine::kMousePointer);
        d_.MoveTo({c.x + 60, c.y}, Engine::kMousePointer);
        d_.Release({c.x + 60, c.y}, Engine::kMousePointer);
      }
      return press(panel, Names::Confirm);
    }
    case Screen::Character:
    case Screen::RelicDetail:
    case Screen::OtherPanel:
      return press(panel, Names::Close);
    case Screen::Game:
      break;
  }
  return false;
}

// ---- the game screen ----

bool Player::ActOnGame() {
  if (Busy()) return false;
  Matrix* m = LiveMatrix();
  // The level is over: the result or an offer is on its way.
  if (!m || m->IsBattleEnded() || m->IsAdv() || m->IsShowingResult()) return false;
  const auto& g = GameLogic::Instance()->gameData;
  uint64_t key = RunProgress();
  if (key != turnKey_) {
    turnKey_ = key;
    movesThisTurn_ = 0;
    refreshesThisTurn_ = 0;
    wanderedThisTurn_ = false;
  }
  if (g && g->identity != Identity::MainPlayer) return false;
  if (++movesThisTurn_ > 80) return EndTurn();
  if (!wanderedThisTurn_ && dice_.Chance(0.03)) {
    wanderedThisTurn_ = true;
    if (Wander()) return true;
  }
  return MergeOnBoard() || BenchToWheel() || Buy() || Spin() || RefreshShop() || EndTurn();
}

namespace {

Node* SlotNode(int place) { return Driver::FindIn(GameScreenNode(), SlotName(place)); }

}  // namespace

bool Player::MergeOnBoard() {
  const auto& p = Player_();
  if (!p) return false;
  const auto& b = p->CircleData;
  for (int to = 0; to < PlayerDB::BoardPlaces; ++to) {
    if (!b[to] || b[to]->star >= 3) continue;
    for (int from = PlayerDB::BoardPlaces - 1; from >= 0; --from) {
      if (from == to || !b[from] || b[from]->star >= 3 || b[from]->oneUnit != b[to]->oneUnit) continue;
      // Into the wheel when one of the two stands there.
      if (to >= PlayerDB::FirstBenchPlace && from < PlayerDB::FirstBenchPlace) continue;
      return Drag(SlotNode(from), SlotNode(to));
    }
  }
  return false;
}

bool Player::BenchToWheel() {
  const auto& p = Player_();
  if (!p) return false;
  int empty = -1;
  for (int i = 0; i < PlayerDB::WheelSlots && empty < 0; ++i) {
    if (Open(*p, i) && !p->CircleData[i]) empty = i;
  }
  if (empty < 0) return false;
  for (int i = PlayerDB::FirstBenchPlace; i < PlayerDB::BoardPlaces; ++i) {
    if (p->CircleData[i]) return Drag(SlotNode(i), SlotNode(empty));
  }
  return false;
}

bool Player::Buy() {
  const auto& p = Player_();
  if (!p) return false;
  std::vector<Node*> cards = ShopCards();
  const auto& offers = ShopLogic::Instance()->ShopUnits;
  for (size_t i = 0; i < cards.size() && i < offers.size(); ++i) {
    if (!cards[i] || !offers[i] || !CardOnSale(cards[i]) || !d_.Reachable(cards[i])) continue;
    const OneUnit& offer = *offers[i];
    if (p->Coin() < offer.price) continue;
    int target = -1;
    for (int k = 0; k < PlayerDB::BoardPlaces && target < 0; ++k) {
      const auto& u = p->CircleData[k];
      if (u && u->oneUnit && u->oneUnit->unitId == offer.unitId && u->star < 3) target = k;
    }
    for (int k = 0; k < PlayerDB::BoardPlaces && target < 0; ++k) {
      if (Open(*p, k) && !p->CircleData[k]) target = k;
    }
    if (target < 0) {
      if (SellForRoom()) return true;
      continue;
    }
    return Drag(cards[i], SlotNode(target));
  }
  return false;
}

bool Player::SellForRoom() {
  const auto& p = Player_();
  if (!p) return false;
  int weakest = -1;
  for (int k = 0; k < PlayerDB::BoardPlaces; ++k) {
    const auto& u = p->CircleData[k];
    if (u && (weakest < 0 || Worth(*u) < Worth(*p->CircleData[weakest]))) weakest = k;
  }
  if (weakest < 0 || Worth(*p->CircleData[weakest]) > 3) return false;
  wantSale_ = true;
  if (Click(SlotNode(weakest))) return true;
  wantSale_ = false;
  return false;
}

bool Player::Spin() {
  GameUI* screen = GameUI::instance.Get();
  const auto& p = Player_();
  if (!screen || !p || p->Coin() < screen->pkCost) return false;
  bool anyOnWheel = false;
  for (int i = 0; i < PlayerDB::WheelSlots; ++i) anyOnWheel = anyOnWheel || p->CircleData[i] != nullptr;
  if (!anyOnWheel) return false;
  return Click(Driver::FindIn(GameScreenNode(), Names::PkButton));
}

bool Player::RefreshShop() {
  const auto& p = Player_();
  if (!p || refreshesThisTurn_ >= 2 || p->Coin() < 6) return false;
  ++refreshesThisTurn_;
  return Click(Driver::FindIn(GameScreenNode(), Names::RefreshButton));
}

bool Player::EndTurn() { return Click(Driver::FindIn(GameScreenNode(), Names::EndButton)); }

bool Player::Wander() {
  Node* screen = GameScreenNode();
  switch (dice_.Below(5)) {
    case 0: {  // a faction highlight, on and off
      std::vector<Node*> buttons = ActiveChildren(Driver::FindIn(screen, Names::Factions));
      if (buttons.empty()) return false;
      Node* b = buttons[dice_.Below(static_cast<int>(buttons.size()))];
      bool pressed = Click(b);
      if (pressed && dice_.Chance(0.5)) Click(b);
      return pressed;
    }
    case 1:
      return Click(Driver::FindIn(screen, Names::Setup));
    case 2: {  // an offer's detail
      std::vector<Node*> cards = ShopCards();
      Node* card = cards.empty() ? nullptr : cards[dice_.Below(static_cast<int>(cards.size()))];
      return card && Click(card);
    }
    case 3:  // the hero's or the enemy's card
      return Click(
          Driver::FindIn(Driver::FindIn(screen, dice_.Chance(0.5) ? Names::Hero : Names::Enemy), Names::AvatarButton));
    default: {  // an owned relic's detail
      Node* strip = Driver::FindIn(screen, Names::RelicStrip);
      std::vector<Engine::Node*> icons;
      if (Node* content = Driver::FindIn(strip, "Content")) icons = ActiveChildren(content);
      return !icons.empty() && Click(icons[dice_.Below(static_cast<int>(icons.size()))]);
    }
  }
}

}  // namespace Veltrane::Bot
