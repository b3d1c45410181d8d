#pragma once
// The hands of the bot and the monkey: they find on-screen objects by name and press them through
// the engine's pointer input, one frame at a time, like a player's finger. Nothing here calls the
// game's own methods. Every frame stepped goes through Step(), which lets the watchers look at it
// (the soft-lock watch, the screenshots).
//
// To find where two runs of one seed part: VELTRANE_BOT_FRAMES=1 writes every frame's number and
// fingerprint to stderr, VELTRANE_BOT_FRAMES=tree the active scene tree with its labels too.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Veltrane::Bot {

// A small seeded generator of the players' own, apart from the game's global one, so that what the
// bot decides never moves the game's draws.
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed ^ 0x6A09E667F3BCC909ull) {}
  uint64_t Next();
  // [0, n); 0 when n <= 0.
  int Below(int n);
  // [0, 1).
  double Unit();
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t state_;
};

// Thrown by Driver::Step when a stop signal (SIGINT, SIGTERM) has come: the players end their run
// where it is and report it.
struct Interrupted {
  int signal = 0;
};

class Driver {
 public:
  explicit Driver(Engine::HeadlessRunner& runner);

  Engine::HeadlessRunner& Runner() { return runner_; }
  Engine::App& App() { return runner_.GetApp(); }

  // ---- finding (active objects only) ----
  // A path "Root/Child/Leaf" from the scene roots, else the first active node anywhere with that
  // name; null when none.
  Engine::Node* Find(std::string_view nameOrPath) const;
  // The first active node of that name below `root` (root included), or null.
  static Engine::Node* FindIn(const Engine::Node* root, std::string_view name);
  static Engine::Vec2 CenterOf(const Engine::Node* node);
  // The node a press at this point hits.
  Engine::Node* HitAt(Engine::Vec2 design);
  // Whether a press at the node's centre reaches it (or something inside it).
  bool Reachable(const Engine::Node* node);

  // ---- frames ----
  // Throws Interrupted, before the frame, once a stop signal has come (Engine::StopSignals).
  void Step(int frames = 1);
  // Steps until `done` holds (tested before each frame) or `maxFrames` pass; whether it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames);
  int64_t Frames() const { return frames_; }
  // Called after every frame stepped.
  void OnFrame(std::function<void()> fn) { watchers_.push_back(std::move(fn)); }

  // ---- pointers (each steps one frame) ----
  void Press(Engine::Vec2 design, int pointer);
  void MoveTo(Engine::Vec2 design, int pointer);
  void Release(Engine::Vec2 design, int pointer);
  void Cancel(int pointer);
  // The mouse leaves the window: its hover ends (no frame is stepped).
  void Leave(int pointer);
  Engine::Vec2 PointerAt(int pointer) const;
  bool Pressed(int pointer) const;
  // Press and release over the centre; false (nothing pressed) when the node is missing or a press
  // there would hit something else.
  bool Click(const Engine::Node* node, int pointer = Engine::kMousePointer);
  // Press on `from`, move to `to` in `steps` frames, release there; false (nothing pressed) when
  // `from` is missing or not reachable. `halfway` runs when the finger is half-way.
  bool Drag(const Engine::Node* from, const Engine::Node* to, int pointer = Engine::kMousePointer, int steps = 8,
            const std::function<void()>& halfway = {});

 private:
  enum class FrameTrace { Off, Fingerprint, Tree };
  void TraceFrame();

  Engine::HeadlessRunner& runner_;
  std::vector<std::function<void()>> watchers_;
  int64_t frames_ = 0;
  FrameTrace frameTrace_ = FrameTrace::Off;
};

}  // namespace Veltrane::Bot
