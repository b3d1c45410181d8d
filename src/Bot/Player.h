#pragma once
// The seeded bot: plays the game through its real screens by pointer only, as a player would (signs
// in through the stand-ins, buys by dragging offers onto the board, merges, sells, spins while the
// coins allow, ends turns, takes relics, accepts and declines videos), headless at unlimited speed.
//
// It reads what a player reads (the panels shown, the coins, the board and the offers) and decides
// with its own seeded dice. It notices a soft lock: when for a long stretch of frames none of its
// presses changes anything on screen, or the run makes no progress at all (no new turn, level or
// run), it stops and says what it saw.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "Bot/Driver.h"
#include "Bot/Look.h"

namespace Veltrane::Bot {

struct PlayerOptions {
  uint64_t seed = 1;
  // The bot stops once this level is won (or the run is lost).
  int levels = 10;
  // Never done: after a defeat a new run, and no last level (the monkey's bot).
  bool playOn = false;
  // Each screen and panel met is saved here once, as <screen>.png (nothing when empty).
  std::filesystem::path shots;
  // A soft lock: this many frames without a press that changed anything ...
  int64_t stallFrames = 7200;
  // ... or without a new turn, level or run.
  int64_t progressFrames = 90000;
};

struct PlayerResult {
  enum class End { Won, Lost, SoftLock, Interrupted };
  End end = End::SoftLock;
  // For an interrupted run: the signal that stopped it.
  int signal = 0;
  int reachedLevel = 0;
  int64_t frames = 0;
  double seconds = 0;
  // For a soft lock: what was on screen and which flags were set.
  std::string why;

  // "bot: seed S, reached level L, won|lost|interrupted, F frames, T s" (a soft lock reads "lost").
  std::string Line(uint64_t seed) const;
  // 0 when the bot played to its end, 1 for a soft lock, 128 + the signal for an interrupted run.
  int ExitCode() const;
};

class Player {
 public:
  Player(Driver& driver, PlayerOptions options);

  // Plays from wherever the game is until the run's end (or a soft lock).
  PlayerResult Play();
  // Plays from wherever the game is until `turns` more turns have begun, a level ends, or a soft
  // lock; true when the game went on (false: a soft lock, described by Why()).
  bool PlayTurns(int turns);
  // Plays until `done` holds (tested before each move), the run ends or a soft lock; whether
  // `done` held.
  bool PlayUntil(const std::function<bool()>& done);
  const std::string& Why() const { return why_; }
  int ReachedLevel() const { return reachedLevel_; }

 private:
  enum class Outcome { Playing, Won, Lost, Stuck };

  // One look at the screen and at most one move; the outcome so far.
  Outcome Tick();
  bool ActOnGame();
  bool ActOnPanel(Screen s);

  // ---- moves on the game screen (true when something was pressed) ----
  bool MergeOnBoard();
  bool BenchToWheel();
  bool Buy();
  bool SellForRoom();
  bool Spin();
  bool RefreshShop();
  bool EndTurn();
  bool Wander();  // now and then: a look at a popup, the settings, a faction highlight

  // Presses and notes whether the screen answered; false when nothing could be pressed. A move
  // (named) that went unanswered is not tried again this turn.
  bool Click(const Engine::Node* node, const std::string& move = {});
  bool Drag(const Engine::Node* from, const Engine::Node* to, const std::string& move = {});
  bool AwaitAnswer(uint64_t before);
  void Wait(int frames);
  // Each screen's picture once, as <name>.png in the shots folder.
  std::string ShotName(Screen s) const;
  void Shoot(const std::string& name);
  void NoteFrame();
  // With VELTRANE_BOT_TRACE set, one line per move on stderr.
  void Trace(const std::string& what) const;
  std::string Describe(Screen s) const;

  Driver& d_;
  PlayerOptions o_;
  Dice dice_;
  int64_t lastAccepted_ = 0;
  int64_t lastProgress_ = 0;
  uint64_t progress_ = 0;
  int reachedLevel_ = 0;
  std::string why_;
  std::set<std::string> shot_;
  // The turn the bot's per-turn budget counts for.
  uint64_t turnKey_ = 0;
  int movesThisTurn_ = 0;
  int refreshesThisTurn_ = 0;
  bool wanderedThisTurn_ = false;
  bool wantSale_ = false;
  std::set<std::string> refused_;
  Engine::Ref<Engine::Node> panel_;
  int64_t panelSince_ = 0;
  bool trace_ = false;
};

}  // namespace Veltrane::Bot
