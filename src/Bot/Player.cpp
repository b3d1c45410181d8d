/*
 * Plays the game by touch alone, reading the state to choose its moves. Play() and PlayUntil()
 * repeat Tick(), which finds the screen on top, gives up if the game has stalled, and otherwise
 * makes at most one decision through ActOnGame() or ActOnPanel(). Most presses go through Click()
 * or Drag(), which wait for an answer and remember a named move that got none, so that ActOnGame()
 * falls through to its next idea. That memory and the per-turn counters are cleared when
 * RunProgress() changes. Some decisions span ticks: SellForRoom() opens a unit's panel and leaves
 * wantSale_ for ActOnPanel() to act on.
 */
#include "Bot/Player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "Game/Board/GameUI.h"
#include "Game/Panels/AdvUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/Matrix.h"
#include "Game/State/ShopLogic.h"
#include "engine/app/StopSignals.h"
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
// The relic strip's list goes by the same name, so look it up under its panel and not in the whole
// tree.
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

// The bot plays with one finger, as on the phone: a touch is gone once lifted.
constexpr int kFinger = 0;

// Wheel slots use the place number itself, while the bench starts again from zero: place
// FirstBenchPlace is "Bench0".
std::string SlotName(int place) {
  return place < PlayerDB::FirstBenchPlace ? "Slot" + std::to_string(place)
                                           : "Bench" + std::to_string(place - PlayerDB::FirstBenchPlace);
}

// Returns its own shared pointer. Callers bind it to a const reference, which extends its life, so
// the player they are reading stays alive to the end of their scope even if a press starts another
// run.
std::shared_ptr<PlayerDB> Player_() { return GameLogic::Instance()->playerDB; }

int EnemyLevel() {
  const auto& e = GameLogic::Instance()->enemyDB;
  return e ? e->LevelId : 0;
}

// The active children of a node, in order.
std::vector<Node*> ActiveChildren(const Node* n) {
  // The result holds plain pointers, to be used before further frames are stepped.
  std::vector<Node*> out;
  if (!n) return out;
  for (const auto& c : n->Children()) {
    // A child that has been asked to go may still be in the list, so it is left out here.
    if (c->ActiveInHierarchy() && !c->IsDestroyRequested()) out.push_back(c.get());
  }
  return out;
}

// Bench places count as open; a wheel place is open only if its grid flag is set. Negative places
// and those beyond the flags are closed.
bool Open(const PlayerDB& p, int place) {
  return place >= PlayerDB::FirstBenchPlace ||
         (place >= 0 && place < static_cast<int>(p.CircleGrids.size()) && p.CircleGrids[place]);
}

// A rough worth of a unit for the bot's choices: its copies weighed by the price of one.
// What a unit is worth to the bot: its attack, or for the units that earn rather than strike
// (attack 0: the Goldhog, the chests) a few points a copy.
int64_t Worth(const UnitActor& u) { return u.TotalAttack() > 0 ? u.TotalAttack() : 3 * std::max(1, u.unitNumber()); }
// An offer is one copy, so it gets the same 3 points as a single copy on the board, where 4 copies
// without attack make 12. Both overloads have to stay on one scale, because Buy() and
// SellForRoom() compare them directly.
int64_t Worth(const OneUnit& u) { return u.attack > 0 ? u.attack : 3; }

}  // namespace

std::string PlayerResult::Line(uint64_t seed) const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "bot: seed %llu, reached level %d, %s, %lld frames, %.1f s",
                static_cast<unsigned long long>(seed), reachedLevel,
                end == End::Won ? "won" : (end == End::Interrupted ? "interrupted" : "lost"),
                static_cast<long long>(frames), seconds);
  return buf;
}

// Losing is a normal end and exits with 0 like a win; only a bot that got stuck makes the exit
// code 1.
int PlayerResult::ExitCode() const {
  if (end == End::Interrupted) return Engine::StopSignals::ExitCode(signal);
  return end == End::SoftLock ? 1 : 0;
}

Player::Player(Driver& driver, PlayerOptions options) : d_(driver), o_(std::move(options)), dice_(o_.seed) {
  const char* trace = std::getenv("VELTRANE_BOT_TRACE");
  // Tracing is off when the variable is unset, empty or starts with 0.
  trace_ = trace && *trace && *trace != '0';
  // Both clocks start from the driver's present frame, which need not be 0.
  lastAccepted_ = lastProgress_ = d_.Frames();
  progress_ = RunProgress();
}

PlayerResult Player::Play() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const int64_t firstFrame = d_.Frames();
  PlayerResult r;
  try {
    for (;;) {
      Outcome out = Tick();
      if (out == Outcome::Playing) continue;
      r.end = out == Outcome::Won ? PlayerResult::End::Won
                                  : (out == Outcome::Lost ? PlayerResult::End::Lost : PlayerResult::End::SoftLock);
      break;
    }
  } catch (const Interrupted& stop) {
    // Unlike PlayTurns(), which lets the exception pass to its caller, Play() turns an
    // interruption into a result.
    r.end = PlayerResult::End::Interrupted;
    r.signal = stop.signal;
  }
  r.reachedLevel = reachedLevel_;
  r.frames = d_.Frames() - firstFrame;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.why = why_;
  return r;
}

// Counts changes of the turn number: asked for 1 turn during turn 4, it stops when turn 5 shows. A
// change of level ends it at once, however many turns were asked for.
bool Player::PlayTurns(int turns) {
  const auto& g = GameLogic::Instance()->gameData;
  int begun = 0;
  int lastTurn = g ? g->turn : -1;
  const int level = EnemyLevel();
  PlayUntil([&] {
    // Fetched again on each call, since a new run may bring new game data; -1 stands for none.
    const auto& now = GameLogic::Instance()->gameData;
    int turn = now ? now->turn : -1;
    if (EnemyLevel() != level) return true;
    if (turn != lastTurn) {
      lastTurn = turn;
      ++begun;
    }
    return begun >= turns;
  });
  // Only a stuck Tick() fills in why_, so a win or a loss also counts as being able to go on.
  return why_.empty();
}

bool Player::PlayUntil(const std::function<bool()>& done) {
  why_.clear();
  // The bot takes over from here: what happened while it was not playing is not its stall.
  lastAccepted_ = lastProgress_ = d_.Frames();
  for (;;) {
    // Asked before the first tick, so a condition that already holds costs no press.
    if (done()) return true;
    Outcome out = Tick();
    if (out != Outcome::Playing) return done();
  }
}

void Player::NoteFrame() {
  uint64_t p = RunProgress();
  // Any difference counts as progress, not just an increase, because a restarted run goes back to
  // lower numbers.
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
  // Two clocks are needed. This one runs out when presses change nothing; the next one when
  // presses are answered but lead nowhere, as when a panel is opened and closed over and over.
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
    // The recorded result decides; without one, the panel's own victory object does.
    bool victory =
        m && m->battleResult.has_value() ? *m->battleResult : Driver::FindIn(panel, Names::Victory) != nullptr;
    // Only a result that ends the play is waited for and pictured here; a win below the target
    // level falls through to ActOnPanel().
    if (!victory || EnemyLevel() >= o_.levels) {
      if (d_.Frames() - panelSince_ < 24 || panel != panel_.Get()) {
        // Its picture, once the panel has popped in.
        if (panel != panel_.Get()) panel_ = panel, panelSince_ = d_.Frames();
        Wait(2);
        return Outcome::Playing;
      }
      Shoot(ShotName(s));
    }
    if (!victory) {
      Trace("the run is lost");
      return Outcome::Lost;
    }
    if (EnemyLevel() >= o_.levels) {
      Trace("level " + std::to_string(EnemyLevel()) + " is won");
      return Outcome::Won;
    }
  }
  if (s == Screen::Game || s == Screen::SignIn) Shoot(ShotName(s));
  bool pressed = s == Screen::Game ? ActOnGame() : ActOnPanel(s);
  // Frames must pass even when there is nothing to press, or the loop would look at the same frame
  // for good and neither stall clock would advance.
  if (!pressed) Wait(2);
  return Outcome::Playing;
}

// ---- pressing ----

void Player::Wait(int frames) { d_.Step(frames); }

// Gives up after 120 frames and needs 6 unchanged ones to call the screen still. `before` must be
// taken ahead of the press, or the press's own effect would be part of it.
bool Player::AwaitAnswer(uint64_t before) {
  // Answered: what the screen shows once it holds still (or stays busy) is not what it showed
  // before the press. A change that comes and goes (a cancelled drag) is no answer.
  uint64_t last = Fingerprint(d_);
  int still = 0;
  for (int i = 0; i < 120 && still < 6; ++i) {
    d_.Step();
    uint64_t now = Fingerprint(d_);
    still = now == last ? still + 1 : 0;
    last = now;
    // A spin keeps the picture moving, so waiting for stillness would use up all the frames; being
    // busy and different is answer enough.
    if (Busy() && now != before) break;
  }
  if (last == before) return false;
  lastAccepted_ = d_.Frames();
  return true;
}

void Player::Trace(const std::string& what) const {
  if (trace_)
    std::fprintf(stderr, "bot %lld [%s]: %s\n", static_cast<long long>(d_.Frames()), Describe(Look()).c_str(),
                 what.c_str());
}

// True means that the press was made, not that it worked. An unanswered named move is put in
// refused_, so the next attempt returns false and the caller can try something else. A press
// without a name can be repeated freely.
bool Player::Click(const Node* node, const std::string& move) {
  if (!move.empty() && refused_.count(move)) return false;
  if (!d_.Reachable(node)) return false;
  uint64_t before = Fingerprint(d_);
  Trace("click " + node->Path());
  d_.Click(node, kFinger);
  if (!AwaitAnswer(before) && !move.empty()) refused_.insert(move);
  return true;
}

bool Player::Drag(const Node* from, const Node* to, const std::string& move) {
  if (!move.empty() && refused_.count(move)) return false;
  // Only the start has to be reachable by the finger; the end merely has to exist.
  if (!d_.Reachable(from) || !to) return false;
  uint64_t before = Fingerprint(d_);
  Trace("drag " + from->Path() + " -> " + to->Path());
  // Takes 6 to 11 steps; the callback takes the picture while the unit is in the air.
  d_.Drag(from, to, kFinger, 6 + dice_.Below(6), [this] { Shoot("game-drag"); });
  if (!AwaitAnswer(before) && !move.empty()) refused_.insert(move);
  return true;
}

std::string Player::ShotName(Screen s) const {
  std::string name = ScreenName(s);
  Node* panel = TopPanelNode();
  switch (s) {
    case Screen::Loading:
      // An empty name makes Shoot() do nothing.
      return {};
    case Screen::Game:
      // A spin early on, and one on the grown board of a later level.
      if (Matrix* m = LiveMatrix(); m && m->IsBattle()) return EnemyLevel() >= 6 ? "game-spin-late" : "game-spin";
      if (Matrix* m = LiveMatrix(); m && m->IsEnemyTurn()) return "game-enemy-turn";
      return name;
    case Screen::AdOffer: {
      auto* offer = panel ? panel->GetComponent<AdvUI>() : nullptr;
      return name + (offer && offer->currentAdvType == AdvType::Revive ? "-revive" : "-coin-reward");
    }
    case Screen::Result: {
      Matrix* m = LiveMatrix();
      return name + (m && m->battleResult.value_or(false) ? "-victory" : "-defeat");
    }
    case Screen::Sale:
      return name + (Driver::FindIn(panel, Names::Sale) ? "-sale" : "-info");
    default:
      return name;
  }
}

void Player::Shoot(const std::string& name) {
  // One picture per name for the life of this Player. The name is marked last in the test, so
  // nothing is marked while pictures are switched off.
  if (o_.shots.empty() || name.empty() || !shot_.insert(name).second) return;
  std::error_code ec;
  std::filesystem::create_directories(o_.shots, ec);
  d_.Runner().Screenshot(o_.shots / (name + ".png"));
}

// ---- panels ----

bool Player::ActOnPanel(Screen s) {
  Node* panel = TopPanelNode();
  // A panel takes its presses once its pop-in is over: give it a moment first.
  if (panel != panel_.Get()) {
    panel_ = panel;
    panelSince_ = d_.Frames();
  }
  // Returning false makes Tick() wait 2 frames and come back, about 12 times before the first
  // press on a new panel.
  if (panel && d_.Frames() - panelSince_ < 24) return false;
  Shoot(ShotName(s));
  auto press = [&](const Node* root, const char* name) { return Click(Driver::FindIn(root, name)); };
  switch (s) {
    case Screen::Loading:
    case Screen::Intro:  // the level's banner goes by itself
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
      // Pressed directly and not through Click(), so no answer is awaited before the close button
      // is tried.
      if (dice_.Chance(0.15)) d_.Click(d_.Find(Names::AdVideo), kFinger);
      return Click(close);
    }
    case Screen::AdOffer: {
      auto* offer = panel ? panel->GetComponent<AdvUI>() : nullptr;
      bool revive = offer && offer->currentAdvType == AdvType::Revive;
      // A revive is turned down far less often than a coin reward, since refusing it gives up the
      // run: about 3 times in 100 against 15.
      bool yes = dice_.Chance(revive ? 0.97 : 0.85);
      return press(panel, yes ? Names::Yes : Names::No);
    }
    case Screen::AdOutcome:
      return press(panel, Names::FirstBtn);
    case Screen::Result:
      // If the leaderboard button cannot be pressed, the ordinary button below is used in the same
      // tick.
      if (dice_.Chance(0.05) && press(panel, Names::Leaderboard)) return true;
      return press(panel, Names::RestartNext);
    case Screen::RelicChoice: {
      std::vector<Node*> cards = ActiveChildren(Driver::FindIn(panel, Names::RelicCards));
      // Cards the finger cannot reach are dropped before the roll, so the choice falls on one that
      // can be pressed.
      cards.erase(std::remove_if(cards.begin(), cards.end(), [&](Node* c) { return !d_.Reachable(c); }), cards.end());
      const auto& p = Player_();
      if (p && p->Coin() >= 30 && dice_.Chance(0.15) && press(panel, Names::CoinRefresh)) return true;
      if (dice_.Chance(0.08) && press(panel, Names::AdRefresh)) return true;
      // With no card to press the panel has to be closed, or the bot would stay here until it
      // counts as stalled.
      if (cards.empty() || dice_.Chance(0.03)) return press(panel, Names::Close);
      return Click(cards[dice_.Below(static_cast<int>(cards.size()))]);
    }
    case Screen::Sale: {
      bool sell = wantSale_;
      // Cleared before the press, so the wish covers one panel only; a panel that Wander() opens
      // later is closed without a sale.
      wantSale_ = false;
      if (sell && press(panel, Names::Sale)) return true;
      return press(panel, Names::Close);
    }
    case Screen::Settings: {
      if (Node* slider = Driver::FindIn(panel, Names::MusicSlider); slider && dice_.Chance(0.5)) {
        Engine::Vec2 c = Driver::CenterOf(slider);
        // A 60-unit pull to the right from the slider's middle, sent as raw touches; the Confirm
        // press then leaves the panel.
        d_.Press(c, kFinger);
        d_.MoveTo({c.x + 60, c.y}, kFinger);
        d_.Release({c.x + 60, c.y}, kFinger);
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
  // A new turn, level or run gives every move another chance, since a move refused on the old
  // board may work on the new one.
  if (key != turnKey_) {
    turnKey_ = key;
    movesThisTurn_ = 0;
    refreshesThisTurn_ = 0;
    wanderedThisTurn_ = false;
    refused_.clear();
  }
  // During the enemy's turn the bot only lets time pass.
  if (g && g->identity != Identity::MainPlayer) return false;
  // Answered moves could follow one another without end; from the 81st attempt in a turn, the only
  // thing tried is the end button.
  if (++movesThisTurn_ > 80) return EndTurn();
  if (!wanderedThisTurn_ && dice_.Chance(0.03)) {
    // Marked before trying, so a wander that finds nothing to press is not rolled for again this
    // turn.
    wanderedThisTurn_ = true;
    if (Wander()) return true;
  }
  // The order is the strategy, and the first function that makes a press ends the tick, because
  // board, coins and nodes may all differ afterwards. Merges come first as they free places for
  // what follows, and the turn ends only when nothing else is left to do.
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
    // Three stars is the top, so such a unit neither takes nor gives a merge.
    if (!b[to] || b[to]->star >= 3) continue;
    // Targets run upwards from the wheel and sources downwards from the bench, so bench copies are
    // drawn into the wheel first.
    for (int from = PlayerDB::BoardPlaces - 1; from >= 0; --from) {
      if (from == to || !b[from] || b[from]->star >= 3 || b[from]->oneUnit != b[to]->oneUnit) continue;
      // Into the wheel when one of the two stands there.
      if (to >= PlayerDB::FirstBenchPlace && from < PlayerDB::FirstBenchPlace) continue;
      if (Drag(SlotNode(from), SlotNode(to), "merge " + std::to_string(from) + ">" + std::to_string(to))) return true;
    }
  }
  return false;
}

bool Player::BenchToWheel() {
  const auto& p = Player_();
  if (!p) return false;
  // The strongest bench unit goes onto a free wheel slot, or in exchange for a weaker wheel unit.
  int best = -1;
  for (int i = PlayerDB::FirstBenchPlace; i < PlayerDB::BoardPlaces; ++i) {
    const auto& u = p->CircleData[i];
    if (u && (best < 0 || Worth(*u) > Worth(*p->CircleData[best]))) best = i;
  }
  if (best < 0) return false;
  int target = -1;
  for (int i = 0; i < PlayerDB::WheelSlots && target < 0; ++i) {
    if (Open(*p, i) && !p->CircleData[i]) target = i;
  }
  for (int i = 0; i < PlayerDB::WheelSlots && target < 0; ++i) {
    const auto& u = p->CircleData[i];
    // The first weaker unit will do, not the weakest. A unit of the same kind is passed over, as
    // that would be a merge and not an exchange. Equal worth is no reason to swap, which stops two
    // units from changing places back and forth.
    if (u && u->oneUnit != p->CircleData[best]->oneUnit && Worth(*u) < Worth(*p->CircleData[best])) target = i;
  }
  return target >= 0 &&
         Drag(SlotNode(best), SlotNode(target), "place " + std::to_string(best) + ">" + std::to_string(target));
}

bool Player::Buy() {
  const auto& p = Player_();
  if (!p) return false;
  std::vector<Node*> cards = ShopCards();
  const auto& offers = ShopLogic::Instance()->ShopUnits;
  // With an empty wheel this stays at the maximum, so no offer counts as better than the weakest
  // and the bench is left alone.
  int64_t weakestOnWheel = INT64_MAX;
  for (int k = 0; k < PlayerDB::WheelSlots; ++k) {
    if (const auto& u = p->CircleData[k]) weakestOnWheel = std::min(weakestOnWheel, Worth(*u));
  }
  // The faction with the most kinds on the wheel: every five kinds of one faction add a link (one
  // more slot a spin selects), so a new kind of it is worth more.
  std::map<Faction, std::set<UnitId>> kinds;
  for (int k = 0; k < PlayerDB::WheelSlots; ++k) {
    if (const auto& u = p->CircleData[k]; u && u->oneUnit) kinds[u->oneUnit->faction].insert(u->oneUnit->unitId);
  }
  Faction main = Faction::None;
  size_t mainKinds = 0;
  for (const auto& [f, ids] : kinds) {
    // On a tie the faction that comes first in the map's order stays the main one.
    if (f != Faction::MysticRelics && ids.size() > mainKinds) main = f, mainKinds = ids.size();
  }
  // The best card the coins allow: a merge into the wheel, into the bench, a free wheel slot, and
  // the bench only for a unit better than the weakest on the wheel; the higher rank first.
  int bestCard = -1, bestTarget = -1, bestScore = -1;
  bool wanted = false;
  // Cards and offers are paired by index, so the loop stops at the end of the shorter list.
  for (size_t i = 0; i < cards.size() && i < offers.size(); ++i) {
    if (!cards[i] || !offers[i] || !CardOnSale(cards[i]) || !d_.Reachable(cards[i])) continue;
    const OneUnit& offer = *offers[i];
    int target = -1, score = -1;
    // Wheel places have the lower numbers, so a merge there is found before one on the bench.
    for (int k = 0; k < PlayerDB::BoardPlaces && target < 0; ++k) {
      const auto& u = p->CircleData[k];
      if (u && u->oneUnit && u->oneUnit->unitId == offer.unitId && u->star < 3) {
        target = k, score = k < PlayerDB::FirstBenchPlace ? 400 : 300;
      }
    }
    for (int k = 0; k < PlayerDB::BoardPlaces && target < 0; ++k) {
      if (!Open(*p, k) || p->CircleData[k]) continue;
      if (k < PlayerDB::FirstBenchPlace) {
        target = k, score = 200;
      } else if (Worth(offer) > weakestOnWheel) {
        target = k, score = 100;
      }
    }
    if (target < 0) {
      // No place for it, but good enough and affordable: this is what lets SellForRoom() run when
      // no other card can be bought.
      wanted = wanted || (Worth(offer) > weakestOnWheel && p->Coin() >= offer.price);
      continue;
    }
    if (p->Coin() < offer.price) continue;
    // The cases lie 100 apart, so rank and faction order the offers within a case as long as rank
    // * 10 + 15 stays below 100. A wheel merge of rank 2 scores 420; a free wheel slot for a new
    // main-faction kind of rank 3 scores 200 + 30 + 15 = 245.
    score += offer.rank * 10;
    if (offer.faction == main && !kinds[main].count(offer.unitId)) score += 15;
    // Equal scores keep the earlier card.
    if (score > bestScore) bestCard = static_cast<int>(i), bestTarget = target, bestScore = score;
  }
  if (bestCard >= 0) {
    // Card and target are both in the move's name, so a refusal blocks just this pairing for the
    // turn, and ActOnGame() goes on to Spin().
    return Drag(cards[bestCard], SlotNode(bestTarget),
                "buy " + std::to_string(bestCard) + ">" + std::to_string(bestTarget));
  }
  return wanted && SellForRoom();
}

bool Player::SellForRoom() {
  const auto& p = Player_();
  if (!p) return false;
  // Room is made for the best offer the coins allow, by selling the weakest unit worth less.
  int64_t bestOffer = -1;
  std::vector<Node*> cards = ShopCards();
  const auto& offers = ShopLogic::Instance()->ShopUnits;
  for (size_t i = 0; i < cards.size() && i < offers.size(); ++i) {
    if (cards[i] && offers[i] && CardOnSale(cards[i]) && p->Coin() >= offers[i]->price) {
      bestOffer = std::max(bestOffer, Worth(*offers[i]));
    }
  }
  int weakest = -1;
  // Going down from the last place with a strict comparison means that, among equals, the bench
  // unit is sold before the wheel unit.
  for (int k = PlayerDB::BoardPlaces - 1; k >= 0; --k) {
    const auto& u = p->CircleData[k];
    if (u && (weakest < 0 || Worth(*u) < Worth(*p->CircleData[weakest]))) weakest = k;
  }
  // With nothing affordable on sale bestOffer is still -1, and as every unit's worth is above
  // that, nothing is sold.
  if (weakest < 0 || Worth(*p->CircleData[weakest]) >= bestOffer) return false;
  // The click only opens the unit's panel; ActOnPanel() reads the flag there and presses Sale. If
  // no press is made the flag is taken back, or the next unit panel would sell its unit.
  wantSale_ = true;
  if (Click(SlotNode(weakest), "sell " + std::to_string(weakest))) return true;
  wantSale_ = false;
  return false;
}

bool Player::Spin() {
  GameUI* screen = GameUI::instance.Get();
  const auto& p = Player_();
  if (!screen || !p || p->Coin() < screen->pkCost) return false;
  // The free spin always; a paid one while 16 coins stay for the next turn's buys and interest,
  // unless the enemy's next two blows would end the hero: then every coin goes into spins.
  const auto& e = GameLogic::Instance()->enemyDB;
  // Health 10 and shield 4 against an attack of 7 is danger, since 14 is not more than 2 * 7.
  bool danger = e && p->Health() + p->Shield() <= 2 * e->Attack();
  // At a cost of 3, 19 coins leave 16 and the spin goes ahead; 18 leave 15 and it does not.
  if (screen->pkCost > 0 && !danger && p->Coin() - screen->pkCost < 16) return false;
  bool anyOnWheel = false;
  for (int i = 0; i < PlayerDB::WheelSlots; ++i) anyOnWheel = anyOnWheel || p->CircleData[i] != nullptr;
  if (!anyOnWheel) return false;
  // The price is part of the name, so a refusal at one price does not rule out a spin at another.
  return Click(Driver::FindIn(GameScreenNode(), Names::PkButton), "spin " + std::to_string(screen->pkCost));
}

bool Player::RefreshShop() {
  const auto& p = Player_();
  // New offers only when there is money to buy them: up to two refreshes a turn, from 20 coins.
  if (!p || refreshesThisTurn_ >= 2 || p->Coin() < 20) return false;
  // Counted before the press, so a button that cannot be reached still uses up one of the two
  // tries. The number in the name lets the second try go ahead after the first was refused.
  ++refreshesThisTurn_;
  return Click(Driver::FindIn(GameScreenNode(), Names::RefreshButton), "refresh " + std::to_string(refreshesThisTurn_));
}

// Has no move name, so it is not put in refused_: the way out of a turn has to stay open however
// often it goes unanswered.
bool Player::EndTurn() { return Click(Driver::FindIn(GameScreenNode(), Names::EndButton)); }

// Does something a curious player might, with no gain in play. Panels opened here are closed by
// ActOnPanel() in later ticks; false means that nothing was pressed and the normal moves follow.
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
      // The button's name is the same on both sides, so the side's own node is found first and
      // searched.
      return Click(
          Driver::FindIn(Driver::FindIn(screen, dice_.Chance(0.5) ? Names::Hero : Names::Enemy), Names::AvatarButton));
    default: {  // an owned relic's detail
      Node* strip = Driver::FindIn(screen, Names::RelicStrip);
      std::vector<Engine::Node*> icons;
      if (Node* content = Driver::FindIn(strip, "Content")) icons = ActiveChildren(content);
      // No relics means no icons, and the tick goes on to a real move.
      return !icons.empty() && Click(icons[dice_.Below(static_cast<int>(icons.size()))]);
    }
  }
}

}  // namespace Veltrane::Bot
