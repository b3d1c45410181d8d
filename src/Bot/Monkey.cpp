/*
 * Drives the game with seeded random touches and tests its invariants at checkpoints. Run() loops
 * over Event(), calls Check() at intervals and lets a Player take a turn now and then. Meanwhile
 * WatchFrame(), the frame hook set in the constructor, notes how unit copies leave play. Check()
 * first needs Settle() to succeed, then compares the live copy count with the ledger less what
 * WatchFrame() noted. A change in how copies enter or leave play therefore has to be reflected in
 * both the count and the frame bookkeeping.
 */
#include "Bot/Monkey.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Bot/Look.h"
#include "Bot/Player.h"
#include "Game/Board/GameUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/ShopLogic.h"
#include "Game/State/UnitPool.h"
#include "Game/State/UnitPoolConfig.h"
#include "engine/app/StopSignals.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"

namespace Veltrane::Bot {

using Engine::Node;
using Engine::Vec2;

namespace {

constexpr float kWidth = 1080, kHeight = 2340;

bool IsChest(UnitId id) { return id == UnitId::TinyChest || id == UnitId::TreasureChest || id == UnitId::GrandChest; }

// False for a null unit and for one without a oneUnit, so callers may pass whatever a place holds.
bool Is(const UnitActor* unit, UnitId id) { return unit && unit->oneUnit && unit->oneUnit->unitId == id; }

}  // namespace

std::string MonkeyReport::Line() const {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "monkey: seed %llu, %lld events, %d checkpoints (%d idle screens, %d copy counts), %d bot turns, "
                "level %d, %lld frames (%lld drawn), %.1f s, %s",
                static_cast<unsigned long long>(seed), static_cast<long long>(events), checkpoints, idleScreens,
                copyCounts, botTurns, highestLevel, static_cast<long long>(frames), static_cast<long long>(framesDrawn),
                seconds, violations.empty() ? "ok" : (std::to_string(violations.size()) + " violations").c_str());
  // The suffix is added outside the 256-byte buffer, so a long line that snprintf cuts still shows
  // it.
  return std::string(buf) + (interrupted ? ", interrupted" : "");
}

// An interruption outranks violations: a run stopped by a signal returns the signal's code even if
// it had already found some.
int MonkeyReport::ExitCode() const {
  if (interrupted) return Engine::StopSignals::ExitCode(interrupted);
  return Ok() ? 0 : 1;
}

// dice_ is built from o_, so o_ has to stay declared before it. The seed is spread so that the
// monkey does not roll the same stream as the bot, which takes the plain seed: seed 1 gives 38
// here.
Monkey::Monkey(Driver& driver, MonkeyOptions options) : d_(driver), o_(std::move(options)), dice_(o_.seed * 31 + 7) {
  report_.seed = o_.seed;
  // A run already under way is counted from the first checkpoint on.
  runKey_ = GameUI::instance.Weak().lock().get();
  StartCount(false);
  // The hook captures this, so the object has to stay at its address while the driver can still
  // step frames.
  d_.OnFrame([this] { WatchFrame(); });
}

int64_t Monkey::CopiesInPlay() {
  int64_t n = 0;
  for (const auto& [id, count] : UnitPool::Instance()->unitCounts) n += count;
  std::vector<Node*> cards = ShopCards();
  // A card still on sale stands for one copy that is not in the pool's counts; a card already sold
  // adds nothing here, as its unit is counted on the board.
  for (Node* card : cards) n += card && CardHoldsCopy(card) ? 1 : 0;
  if (const auto& p = GameLogic::Instance()->playerDB) {
    for (const auto& u : p->CircleData) n += u ? u->originDetail.GetRecyclableCount() : 0;
  }
  return n;
}

// Worked out from the configuration and the starting layout, not from the live pool, so a run's
// first checkpoint compares against an independent figure.
int64_t Monkey::CopiesAtRunStart() {
  int64_t n = 0;
  for (const auto& [id, count] : UnitPoolConfig::UnitCounts()) n += count;
  for (const auto& u : GameLogic::InitCircleData()) n += u ? u->originDetail.GetRecyclableCount() : 0;
  return n;
}

std::vector<Monkey::Standing> Monkey::StandingNow() {
  std::vector<Standing> out;
  auto add = [&out](const std::shared_ptr<UnitActor>& u, int place) {
    // The shared pointer keeps a unit readable for one more frame after it leaves the board, and
    // the copies are stored by value as they were on this frame.
    if (u) out.push_back({u, place, u->originDetail.GetRecyclableCount()});
  };
  if (const auto& p = GameLogic::Instance()->playerDB) {
    for (size_t place = 0; place < p->CircleData.size(); ++place) add(p->CircleData[place], static_cast<int>(place));
  }
  // The unit held in a drag is listed too, with place -1, so that picking it up does not look like
  // a disappearance.
  if (GameUI* screen = GameUI::instance.Get()) add(screen->IsDragingUnitActor, -1);
  return out;
}

// Units are matched by identity, not by place: one that merely moved is still found in `after` and
// is not counted.
int64_t Monkey::UsedUpByActions(const std::vector<Standing>& before, const std::vector<Standing>& after) {
  auto in = [](const std::vector<Standing>& list, const UnitActor* u) {
    return std::any_of(list.begin(), list.end(), [u](const Standing& s) { return s.unit.get() == u; });
  };
  const bool crossbow =
      std::any_of(before.begin(), before.end(), [](const Standing& s) { return Is(s.unit.get(), UnitId::Crossbow); });
  int64_t used = 0;
  for (const Standing& gone : before) {
    const UnitActor* u = gone.unit.get();
    if (in(after, u) || !u->oneUnit) continue;
    const UnitId id = u->oneUnit->unitId;
    if (IsChest(id) || (id == UnitId::Goldhog && crossbow)) {
      // Opened, or eaten: nothing goes back to the pool.
      used += gone.copies;
    } else if (id == UnitId::MysticGourd && gone.place >= 0) {
      // Grown into a unit of the MachinaSect in its own place, which stands for one copy when the
      // gourd stood for any.
      const bool grown = std::any_of(after.begin(), after.end(), [&](const Standing& s) {
        // All three must hold: the same place, a unit that was not there a frame ago, and the
        // right faction. A unit that was only moved onto the gourd's place fails the second test.
        return s.place == gone.place && !in(before, s.unit.get()) && s.unit->oneUnit &&
               s.unit->oneUnit->faction == Faction::MachinaSect;
      });
      // A gourd of 3 copies that became a one-copy unit used up 2; a gourd of 0 copies used up
      // none, not -1.
      if (grown) used += gone.copies - (gone.copies > 0 ? 1 : 0);
    }
    // Anything else that leaves in a spin is not the spin's doing: the count will show it.
  }
  return used;
}

// Without a ledger the next settled Check() only records its count. The card and board snapshots
// are reset as well, or the old run's vanished cards and units would be charged to the new one.
void Monkey::StartCount(bool runBegins) {
  haveLedger_ = runBegins;
  ledger_ = runBegins ? CopiesAtRunStart() : 0;
  discarded_ = 0;
  usedUp_ = 0;
  cards_.clear();
  standing_ = StandingNow();
  inSpin_ = false;
}

void Monkey::DrawNowAndThen() {
  const int screen = static_cast<int>(Look());
  const void* top = TopPanelNode();
  // lastTop_ is only compared as an address and is not dereferenced, so it may outlive its panel.
  const bool changed = screen != lastScreen_ || top != lastTop_;
  lastScreen_ = screen;
  lastTop_ = top;
  if (++sinceDraw_ < o_.drawEvery && !changed) return;
  sinceDraw_ = 0;
  d_.Runner().Ui().Draw();
  ++report_.framesDrawn;
}

void Monkey::WatchFrame() {
  DrawNowAndThen();
  // A new run starts a new count; between runs there is none.
  const void* run = GameUI::instance.Weak().lock().get();
  // This comes before the comparisons below, so that two different runs' boards are not set
  // against each other.
  if (run != runKey_) {
    runKey_ = run;
    StartCount(run != nullptr);
  }
  // What the spin's own actions used up, frame by frame while a spin runs (and the frame it ends).
  std::vector<Standing> board = StandingNow();
  Matrix* m = LiveMatrix();
  const bool spin = m && m->IsBattle();
  if (spin || inSpin_) usedUp_ += UsedUpByActions(standing_, board);
  standing_ = std::move(board);
  inSpin_ = spin;
  // An offer card that goes unsold takes its copy with it (a refresh replaced it).
  std::vector<Node*> now = ShopCards();
  for (auto& [weak, onSale] : cards_) {
    std::shared_ptr<Node> card = weak.lock();
    // The sale state is the one noted on the previous frame, since a destroyed card can no longer
    // be asked.
    bool gone = !card || card->IsDestroyRequested() || !card->ActiveInHierarchy();
    if (gone && onSale) discarded_ += 1;
  }
  cards_.clear();
  for (Node* card : now) {
    if (card) cards_.emplace_back(std::static_pointer_cast<Node>(card->shared_from_this()), CardHoldsCopy(card));
  }
}

// Kept to 50, the number at which Run() stops. The event and frame counts let a run with the same
// seed be followed to the same spot.
void Monkey::Violation(std::string what) {
  if (report_.violations.size() < 50) {
    report_.violations.push_back("after " + std::to_string(report_.events) + " events, frame " +
                                 std::to_string(d_.Frames()) + ": " + what);
  }
}

Vec2 Monkey::RandomPoint() {
  // The braces fix the order of the two rolls, x before y, which keeps a seed repeatable. Rolls of
  // 0.5 and 0.5 give (540, 1170).
  return {static_cast<float>(dice_.Unit() * kWidth), static_cast<float>(dice_.Unit() * kHeight)};
}

// The centre of something that takes presses now (a button, a slot, a card), a little off.
Vec2 Monkey::TargetPoint() {
  Engine::UiSystem* ui = Engine::UiSystem::Current();
  if (!ui) return RandomPoint();
  ui->Raycast({0, 0});  // lays out and rebuilds the draw list of what is there now
  const auto& items = ui->Tree().Items();
  // These point into the tree's own item list, so they are good only until it is rebuilt.
  std::vector<const Engine::UiDrawItem*> hittable;
  for (const auto& item : items) {
    if (item.hittable) hittable.push_back(&item);
  }
  if (hittable.empty()) return RandomPoint();
  const Engine::UiDrawItem* item = hittable[dice_.Below(static_cast<int>(hittable.size()))];
  Vec2 c = Driver::CenterOf(item->graphic->GetNode());
  return {c.x + static_cast<float>(dice_.Unit() * 30 - 15), c.y + static_cast<float>(dice_.Unit() * 30 - 15)};
}

// Covers the three pointers Event() uses, so no press carries over into the next input or into
// Settle().
void Monkey::ReleaseAll() {
  for (int p : {Engine::kMousePointer, 0, 1}) {
    if (d_.Pressed(p)) d_.Release(d_.PointerAt(p), p);
  }
  // Now and then the mouse leaves the window (its hover ends); otherwise it stays where it was.
  if (dice_.Chance(0.5)) d_.Leave(Engine::kMousePointer);
}

void Monkey::Event() {
  ++report_.events;
  const int pointer = dice_.Chance(0.2) ? Engine::kMousePointer : 0;
  // The bounds below share out 100 rolls: 38 taps, 22 drags, 14 two-finger gestures, 5 long
  // presses, 9 stretches of plain time and 12 bursts.
  const int kind = dice_.Below(100);
  if (kind < 38) {  // a tap
    Vec2 p = AnyPoint();
    d_.Press(p, pointer);
    if (dice_.Chance(0.3)) d_.Step(1 + dice_.Below(4));
    d_.Release(p, pointer);
  } else if (kind < 60) {  // a drag
    Vec2 from = AnyPoint(), to = AnyPoint();
    int steps = 1 + dice_.Below(12);
    d_.Press(from, pointer);
    // The fraction ends at exactly 1, so the pointer is on `to` before it is lifted there.
    for (int i = 1; i <= steps; ++i) d_.MoveTo(Vec2::Lerp(from, to, static_cast<float>(i) / steps), pointer);
    if (dice_.Chance(0.1))
      d_.Cancel(pointer);
    else
      d_.Release(to, pointer);
  } else if (kind < 74) {  // two fingers at once
    Vec2 a = AnyPoint(), b = AnyPoint(), a2 = AnyPoint(), b2 = AnyPoint();
    d_.Press(a, 0);
    d_.Press(b, 1);
    int steps = 1 + dice_.Below(8);
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / steps;
      // Which finger moves first is rolled at each step, so neither order is favoured.
      if (dice_.Chance(0.5)) {
        d_.MoveTo(Vec2::Lerp(b, b2, t), 1);
        d_.MoveTo(Vec2::Lerp(a, a2, t), 0);
      } else {
        d_.MoveTo(Vec2::Lerp(a, a2, t), 0);
        d_.MoveTo(Vec2::Lerp(b, b2, t), 1);
      }
    }
    int first = dice_.Below(2);
    if (dice_.Chance(0.15))
      d_.Cancel(first);
    else
      d_.Release(first ? b2 : a2, first);
    // Only the first finger can be cancelled; the other is released at its own end point, finger 0
    // at a2 or finger 1 at b2.
    d_.Release(first ? a2 : b2, 1 - first);
  } else if (kind < 79) {  // a long press
    Vec2 p = AnyPoint();
    d_.Press(p, pointer);
    d_.Step(20 + dice_.Below(60));
    d_.Release(p, pointer);
  } else if (kind < 88) {  // the game goes on a little: the next taps land mid-spin, mid-turn
    d_.Step(1 + dice_.Below(40));
  } else {  // a burst of taps right after a press that starts something
    for (int i = 0, n = 2 + dice_.Below(5); i < n; ++i) {
      // The target is looked up anew for each tap, because the previous tap may have changed what
      // takes presses.
      Vec2 p = TargetPoint();
      d_.Press(p, pointer);
      d_.Release(p, pointer);
    }
  }
  ReleaseAll();
}

bool Monkey::Settle() {
  ReleaseAll();
  static const bool trace = std::getenv("VELTRANE_MONKEY_TRACE") != nullptr;
  // Still for 20 frames, looked at every 4th.
  uint64_t last = Fingerprint(d_);
  int still = 0;
  for (int i = 0; i < 7200; i += 4) {
    d_.Step(4);
    uint64_t now = Fingerprint(d_);
    if (trace && i > 7000 && now != last) std::fprintf(stderr, "%s\n", DescribeTree().c_str());
    // Five equal samples in a row make the 20 frames; a changed fingerprint or a busy game starts
    // the count over.
    still = now == last && !Busy() ? still + 4 : 0;
    last = now;
    if (still >= 20) return true;
  }
  if (trace) std::fprintf(stderr, "settle: still %d busy %d flags %s\n", still, Busy(), DescribeMatrix().c_str());
  return false;
}

void Monkey::Check() {
  ++report_.checkpoints;
  if (!Settle()) {
    Violation("the game did not settle within 7200 frames (screen " + std::string(ScreenName(Look())) + ", flags " +
              DescribeMatrix() + ")");
    // The ledger and both tallies stay as they are, so the next settled checkpoint covers the
    // whole stretch since the last count.
    return;
  }
  Screen s = Look();
  if (s == Screen::Game) ++report_.idleScreens;
  if (s == Screen::Game && MatrixBits() != 0) {
    Violation("the game screen is idle with nothing above it, yet flags are set: " + DescribeMatrix());
  }
  // Copies (only while a run is on).
  if (!runKey_) return;
  int64_t copies = CopiesInPlay();
  if (haveLedger_) {
    ++report_.copyCounts;
    // With a ledger of 500, 5 offers replaced and 3 copies used up, 492 must be in play.
    if (copies != ledger_ - discarded_ - usedUp_) {
      Violation("unit copies: " + std::to_string(copies) + " in play, expected " + std::to_string(ledger_) + " less " +
                std::to_string(discarded_) + " offers replaced unsold and " + std::to_string(usedUp_) +
                " used up by the spins' actions");
    }
  }
  // The measured count becomes the new base, so one discrepancy is reported once and not at every
  // later checkpoint.
  haveLedger_ = true;
  ledger_ = copies;
  discarded_ = 0;
  usedUp_ = 0;
}

MonkeyReport Monkey::Run() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const int64_t firstFrame = d_.Frames();
  PlayerOptions po;
  po.seed = o_.seed;
  // With playOn the bot presses on past a result panel instead of ending its play there.
  po.playOn = true;
  po.shots = o_.shots;
  Player bot(d_, po);
  int sinceBot = 0;
  try {
    for (int64_t i = 0; i < o_.events; ++i) {
      Event();
      if ((i + 1) % o_.checkEvery == 0) Check();
      // The roll is made only when the counter has not run out, so changing botEvery also shifts
      // the random stream.
      if (++sinceBot >= o_.botEvery || (dice_.Chance(0.004))) {
        sinceBot = 0;
        // Checking both before and after the bot's turn tells what the random input broke from
        // what the bot's moves broke.
        Check();
        if (!bot.PlayTurns(1)) {
          Violation("the bot could not go on: " + bot.Why());
          break;
        }
        ++report_.botTurns;
        Check();
      }
      if (report_.violations.size() >= 50) break;
    }
    // However it ended, the bot goes on from there.
    Check();
    if (report_.violations.empty() && !bot.PlayTurns(2)) Violation("the bot could not go on at the end: " + bot.Why());
  } catch (const Interrupted& stop) {
    // The figures below are still filled in for an interrupted run.
    report_.interrupted = stop.signal;
  }
  report_.highestLevel = std::max(bot.ReachedLevel(), report_.highestLevel);
  report_.frames = d_.Frames() - firstFrame;
  report_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return report_;
}

}  // namespace Veltrane::Bot
