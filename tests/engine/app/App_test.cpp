#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/task/Scheduler.h"
#include "engine/tween/Tween.h"
#include "support/Workers.h"

using namespace Engine;

namespace {

// A hook that removes a hook during the run: the removed one does not run again (from this very
// moment on), and every other hook still runs in that frame.
TEST(App, HooksRemovedDuringTheirPhaseLeaveTheOthersRunning) {
  struct Case {
    const char* name;
    int remover;  // index of the hook that removes
    int removed;  // index of the hook it removes
    std::vector<std::string> firstFrame, secondFrame;
  };
  const Case cases[] = {
      {"itself", 0, 0, {"h0", "h1", "h2"}, {"h1", "h2"}},
      {"a later one", 0, 1, {"h0", "h2"}, {"h0", "h2"}},
      {"an earlier one", 1, 0, {"h0", "h1", "h2"}, {"h1", "h2"}},
  };
  for (const Case& c : cases) {
    App app;
    std::vector<std::string> ran;
    int ids[3] = {0, 0, 0};
    bool removedOnce = false;
    for (int i = 0; i < 3; ++i) {
      ids[i] = app.AddHook(FramePhase::Input, [&, i] {
        ran.push_back("h" + std::to_string(i));
        if (i == c.remover && !removedOnce) {
          removedOnce = true;
          app.RemoveHook(ids[c.removed]);
        }
      });
    }
    app.StepFrame();
    EXPECT_EQ(ran, c.firstFrame) << c.name;
    ran.clear();
    app.StepFrame();
    EXPECT_EQ(ran, c.secondFrame) << c.name;
  }
}

}  // namespace

namespace {

// Writes its Update and its destruction into the frame's record.
struct PhaseRecorder : Engine::Component {
  std::vector<std::string>* record = nullptr;
  void Update() override { record->push_back("update"); }
  void OnDestroy() override { record->push_back("destruction"); }
};

// One frame runs its seven phases in this order, each once, the same for every frame.
TEST(App, AFrameRunsItsSevenPhasesInOrder) {
  Engine::App app;
  std::vector<std::string> record;
  auto node = Engine::Node::Create("recorder");
  node->AddComponent<PhaseRecorder>()->record = &record;
  app.AddHook(Engine::FramePhase::Input, [&record] { record.push_back("input"); });
  app.AddHook(Engine::FramePhase::Render, [&record] { record.push_back("render"); });
  app.StepFrame();  // the component starts
  record.clear();

  app.GetScheduler().Post([&record] { record.push_back("main-thread work"); });
  auto resume = [](std::vector<std::string>* r) -> Engine::Task<void> {
    co_await Engine::NextFrame();
    r->push_back("task resumption");
  };
  Engine::Task<void> waiting = resume(&record);
  float value = 0;
  Engine::Tweens::To(
      node.get(), [&value] { return value; },
      [&record, &value](float v) {
        value = v;
        record.push_back("tween");
      },
      1.0f, 10.0f);
  node->Destroy();
  app.StepFrame();
  EXPECT_TRUE(waiting.IsCompleted());
  EXPECT_EQ(record, (std::vector<std::string>{"input", "main-thread work", "update", "task resumption", "tween",
                                              "render", "destruction"}));
}

}  // namespace

namespace {

// A headless frame hands a worker job's result to the frame after the one that submitted it, whether
// the worker finished before that frame's main-thread work (a load started by a press, on an idle
// machine) or after the frame (a busy one); the window hands it over as soon as it is there.
TEST(App, AJobSubmittedDuringAHeadlessFrameHandsItsResultToTheNextFrame) {
  struct Case {
    const char* name;
    bool headless;
    bool finishesAtOnce;  // else only once the submitting frame has rendered
    int64_t framesLater;
  };
  const Case cases[] = {
      {"headless, finished before the main-thread work", true, true, 1},
      {"headless, finished after the frame", true, false, 1},
      {"window, finished before the main-thread work", false, true, 0},
  };
  for (const Case& c : cases) {
    Engine::AppOptions options;
    options.headless = c.headless;
    Engine::App app(options);
    std::atomic<bool> release = c.finishesAtOnce;
    std::optional<Engine::Task<int>> job;
    int64_t submittedIn = -1;
    app.AddHook(Engine::FramePhase::Input, [&] {
      if (job) return;
      submittedIn = Engine::Time::FrameCount();
      job.emplace(Engine::RunOnWorker([&release] {
        while (!release) std::this_thread::yield();
        return 7;
      }));
      if (c.finishesAtOnce) app.GetWorkers().WaitIdle();
    });
    app.AddHook(Engine::FramePhase::Render, [&release] { release = true; });
    int64_t handedIn = -1;
    for (int i = 0; i < 4 && handedIn < 0; ++i) {
      app.StepFrame();
      if (job && job->IsCompleted()) handedIn = Engine::Time::FrameCount();
    }
    app.GetWorkers().WaitIdle();
    ASSERT_GE(handedIn, 0) << c.name;
    EXPECT_EQ(handedIn - submittedIn, c.framesLater) << c.name;
    EXPECT_EQ(job->Result(), 7) << c.name;
  }
}

}  // namespace

// A picture that fails to decode on a worker leaves SDL's error text for that thread, which SDL
// frees by itself only on threads it started: the app's workers free it as they end. (In the
// sanitizer build the leak check at the end of the process fails this test otherwise.)
TEST(App, APictureThatFailsToDecodeOnAWorkerLeavesNothingOfSdlBehind) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(surface);
  std::vector<uint8_t> png(4096);
  SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
  ASSERT_EQ(IMG_SavePNG_RW(surface, out, 0), 0);
  png.resize(static_cast<size_t>(SDL_RWtell(out)));
  SDL_RWclose(out);
  SDL_FreeSurface(surface);
  // The picture's data cut off: a PNG header and size, then nothing that decodes.
  png.resize(png.size() / 2);

  LogCapture log;
  {
    AppOptions options;
    options.headless = true;
    App app(options);
    Task<bool> decoding =
        RunOnWorker([png] { return Sprite::FromPng(std::span<const uint8_t>(png), "broken.png") == nullptr; });
    EXPECT_TRUE(TestSupport::Await(app, std::move(decoding)));
  }
  EXPECT_TRUE(log.Contains("broken.png", LogLevel::Error)) << "the decode failed in SDL";
}
