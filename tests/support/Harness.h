#pragma once
// The test harness: boots the app headless with a manual clock and drives it the way a player does,
// by pointer, on named objects.
//
//   Harness h;                              // app + software renderer + UI, seeded, temp data folder
//   ... build or load a scene ...
//   h.Click("Panel/OkButton");              // press and release over the object's centre
//   h.Drag("Shop/Card1", "Board/Slot3");    // press, move in steps (one per frame), release
//   h.StepUntil([&] { return done; }, 300); // fails the test if 300 frames pass first
//   h.Screenshot("out.png");
//   EXPECT_TRUE(h.Log().Contains("..."));
//   EXPECT_EQ(h.Audio().EffectCount("Click"), 1);
//
// Pointer primitives (Press, MoveTo, Release) act on one pointer id each and step one frame, so
// several pointers can be interleaved: press 0, press 1, move 1, move 0, release 1, release 0.
// The mouse is Engine::kMousePointer; touches are 0, 1, ...
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/ui/PointerEvents.h"

struct SDL_Surface;

namespace TestSupport {

// Every byte of what `device` shows now (its rows one after another, padding included); empty when
// it cannot be read.
std::vector<uint8_t> OutputBytes(const Engine::RenderDevice& device);

struct HarnessOptions {
  uint64_t seed = 12345;
  int fps = 60;
  // Draw every frame (off by default: only Draw, PixelAt and Screenshot draw).
  bool drawEachFrame = false;
  int width = 1080;
  int height = 2340;
  // Empty: a fresh temporary folder, removed afterwards.
  std::filesystem::path dataDir;
  std::filesystem::path packageDir;
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine::App& App() { return runner_->GetApp(); }
  Engine::UiSystem& Ui() { return runner_->Ui(); }
  Engine::EventSystem& Events() { return runner_->Ui().Events(); }
  Engine::HeadlessRunner& Runner() { return *runner_; }
  Engine::LogCapture& Log() { return *log_; }
  const std::filesystem::path& DataDir() const { return dataDir_; }

  // ---- finding ----
  // A path "Root/Child/Leaf" from the scene roots, else the first node anywhere with that name.
  Engine::Node* Find(std::string_view nameOrPath) const;
  // As Find, and fails the test when nothing is found.
  Engine::Node* Require(std::string_view nameOrPath) const;
  // The world (design) position of a node's rectangle centre.
  static Engine::Vec2 CenterOf(const Engine::Node* node);
  // The node a press at this point would hit.
  Engine::Node* HitAt(Engine::Vec2 design);

  // ---- frames ----
  void Step(int frames = 1);
  // Steps until `done` holds (tested before every frame); fails the test, naming `what`, when
  // maxFrames pass first.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600, std::string_view what = "condition");

  // ---- pointers (each steps one frame) ----
  void Press(Engine::Vec2 design, int pointer = Engine::kMousePointer);
  void Press(const Engine::Node* node, int pointer = Engine::kMousePointer);
  void MoveTo(Engine::Vec2 design, int pointer = Engine::kMousePointer);
  void MoveTo(const Engine::Node* node, int pointer = Engine::kMousePointer);
  // Releases where the pointer is.
  void Release(int pointer = Engine::kMousePointer);
  void Release(Engine::Vec2 design, int pointer = Engine::kMousePointer);
  // Moves from where the pointer is to `design` in `steps` frames.
  void MoveSmoothly(Engine::Vec2 design, int steps, int pointer = Engine::kMousePointer);
  // Press and release over the centre. False (and a test failure) when the object is missing, or is
  // not what the press hits there (the hit is then named).
  bool Click(const Engine::Node* node, int pointer = Engine::kMousePointer);
  bool Click(std::string_view nameOrPath, int pointer = Engine::kMousePointer);
  // Press on `from`, move to `to` in `steps` frames, release there.
  bool Drag(const Engine::Node* from, const Engine::Node* to, int pointer = Engine::kMousePointer, int steps = 8);
  bool Drag(std::string_view from, std::string_view to, int pointer = Engine::kMousePointer, int steps = 8);

  // ---- pictures ----
  // A copy of a drawn frame, to read many pixels from.
  class Frame {
   public:
    explicit Frame(SDL_Surface* surface) : surface_(surface) {}
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    // The colour at a design-space point (clear outside the output).
    Engine::Color PixelAt(Engine::Vec2 design) const;
    // How many pixels of a design-space region are within `tolerance` of `color` (each channel).
    int CountNear(Engine::Rect region, Engine::Color color, float tolerance) const;

   private:
    SDL_Surface* surface_;
  };
  // Draws one frame of the current scene now.
  void Draw();
  // The current state, drawn now (with drawEachFrame, the frame the loop drew last).
  std::unique_ptr<Frame> Capture();
  // One pixel of a capture (see Capture for reading many).
  Engine::Color PixelAt(Engine::Vec2 design);
  bool Screenshot(const std::filesystem::path& path);

  // ---- sound ----
  // The recording audio device, installed as the current device while the harness lives: which clip
  // started in which frame at which volume.
  Engine::RecordingAudioDevice& Audio() { return *audio_; }

 private:
  Engine::Vec2 PointerPosition(int pointer) const;

  std::unique_ptr<Engine::LogCapture> log_;
  std::unique_ptr<Engine::RecordingAudioDevice> audio_;
  std::unique_ptr<Engine::ScopedAudioDevice> audioScope_;
  std::filesystem::path dataDir_;
  bool ownsDataDir_ = false;
  std::unique_ptr<Engine::HeadlessRunner> runner_;
};

}  // namespace TestSupport
