#pragma once
// The monkey: seeded random input anywhere on the screen (taps, drags, long presses, cancelled
// touches and two-finger gestures), also in the middle of spins, enemy turns and panel transitions,
// with the seeded bot playing a turn now and then so that the run reaches its later screens.
//
// At checkpoints (every few events, once the game has settled) it tests what must always hold:
//   - the game settles: no spin, drag, enemy turn, passive window or shop refresh stays under way;
//   - with the game screen on top and nothing above it, every phase flag is clear;
//   - unit copies are conserved: the pool, the offers on sale and the copies on the board add up to
//     what they were (a fresh pool and the starting board when a run began), less the unsold
//     offers a refresh replaced and the copies that the spins' own actions used up: an opened
//     chest, a Goldhog a Crossbow ate, a gourd that grew (into a unit of one copy when the gourd
//     stood for any, of none when it was wholly summoned); summons make no copy;
//   - the game is never stuck: the bot can go on from wherever the monkey left it.
// Headless frames are not drawn unless something reads them, so the monkey draws one itself every
// few dozen frames and whenever the screen on top changes (a panel or a stand-in's screen opens or
// closes): layout and drawing meet the random states too.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Bot/Driver.h"

class UnitActor;

namespace Veltrane::Bot {

struct MonkeyOptions {
  uint64_t seed = 1;
  int64_t events = 1000;
  std::filesystem::path shots;
  // A checkpoint every this many events.
  int checkEvery = 40;
  // After this many events in a row the bot plays a turn.
  int botEvery = 120;
  // A frame is drawn at least every this many frames (and whenever the screen on top changes).
  int drawEvery = 40;
};

struct MonkeyReport {
  int64_t events = 0;
  int64_t frames = 0;
  int64_t framesDrawn = 0;
  int checkpoints = 0;
  // Checkpoints at which the flags were tested on an idle game screen, and the copies counted.
  int idleScreens = 0;
  int copyCounts = 0;
  int botTurns = 0;
  int highestLevel = 0;
  double seconds = 0;
  std::vector<std::string> violations;
  // The stop signal that ended the run early, or 0.
  int interrupted = 0;

  bool Ok() const { return violations.empty(); }
  // "monkey: seed S, E events, C checkpoints (I idle screens, K copy counts), B bot turns, level L,
  // F frames (D drawn), T s, ok|N violations", with ", interrupted" after a stop signal.
  std::string Line() const;
  // 0, 1 for violations, 128 + the signal for an interrupted run.
  int ExitCode() const;
  uint64_t seed = 0;
};

class Monkey {
 public:
  Monkey(Driver& driver, MonkeyOptions options);
  MonkeyReport Run();

  // One random input (a few frames).
  void Event();
  // Steps until nothing is under way and the screen holds still; false when it never does.
  bool Settle();
  // The checks above, on a settled game; each failure is added to the report.
  void Check();

  const MonkeyReport& Report() const { return report_; }

  // Copies of units in the pool, on sale and on the board (what a sale would give back).
  static int64_t CopiesInPlay();
  // Copies in play when a run begins: a full pool and the starting board.
  static int64_t CopiesAtRunStart();

 private:
  // A unit on the board or in the hand of a board drag, as one frame saw it.
  struct Standing {
    std::shared_ptr<const UnitActor> unit;
    int place = -1;
    int64_t copies = 0;  // what a sale would give back
  };
  static std::vector<Standing> StandingNow();
  // The copies that the spin's own actions took out of play from `before` to `after` (one frame).
  static int64_t UsedUpByActions(const std::vector<Standing>& before, const std::vector<Standing>& after);

  Engine::Vec2 RandomPoint();
  Engine::Vec2 TargetPoint();
  Engine::Vec2 AnyPoint() { return dice_.Chance(0.5) ? TargetPoint() : RandomPoint(); }
  void ReleaseAll();
  void WatchFrame();
  // Draws the frame just stepped when it is due or the screen on top changed.
  void DrawNowAndThen();
  // A new count: from a fresh pool and the starting board when a run begins, else from the next
  // checkpoint's own count.
  void StartCount(bool runBegins);
  void Violation(std::string what);

  Driver& d_;
  MonkeyOptions o_;
  Dice dice_;
  MonkeyReport report_;
  // Copies bookkeeping between checkpoints.
  bool haveLedger_ = false;
  int64_t ledger_ = 0;
  int64_t discarded_ = 0;
  int64_t usedUp_ = 0;
  std::vector<std::pair<std::weak_ptr<Engine::Node>, bool>> cards_;  // offer card, on sale
  std::vector<Standing> standing_;                                   // at the last frame
  bool inSpin_ = false;                                              // at the last frame
  // Drawing: frames since the last draw, and the screen on top at the last frame.
  int sinceDraw_ = 0;
  int lastScreen_ = -1;
  const void* lastTop_ = nullptr;
  const void* runKey_ = nullptr;
};

}  // namespace Veltrane::Bot
