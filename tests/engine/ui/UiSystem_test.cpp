// The UI system's place in the frame: it works through the frame phases a registrar hands it (the
// app in the game), so it runs under anything that implements the registrar.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/FramePhases.h"
#include "engine/core/Scene.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace UiTest;

namespace {

// A registrar that runs its hooks only when told to.
struct Phases : FramePhaseRegistrar {
  struct Hook {
    FramePhase phase;
    std::function<void()> fn;
  };
  std::map<int, Hook> hooks;
  int next = 1;
  int AddHook(FramePhase phase, std::function<void()> fn) override {
    hooks[next] = {phase, std::move(fn)};
    return next++;
  }
  void RemoveHook(int id) override { hooks.erase(id); }
  int Count(FramePhase phase) const {
    int n = 0;
    for (const auto& [id, h] : hooks) n += h.phase == phase;
    return n;
  }
  void Run(FramePhase phase) {
    for (auto& [id, h] : hooks) {
      if (h.phase == phase) h.fn();
    }
  }
};

TEST(UiSystemPhases, InputDeliversPointersAndRenderDrawsThroughTheRegistrarAlone) {
  Scene scene;
  Scene::SetCurrent(&scene);
  HeadlessDevice device;
  ASSERT_TRUE(device.Ok());
  Phases phases;
  auto log = std::make_shared<std::vector<std::string>>();
  auto canvas = MakeCanvas("Canvas");
  Node* box = MakeBox(canvas.get(), "Box", {540, 1170}, {200, 200});
  box->AddComponent<Recorder>(log);
  {
    UiSystem ui(phases, device);
    EXPECT_EQ(phases.Count(FramePhase::Input), 1);
    EXPECT_EQ(phases.Count(FramePhase::Render), 1);

    ui.Events().QueueDown(kMousePointer, {540, 1170});
    EXPECT_TRUE(log->empty()) << "queued input waits for the input phase";
    phases.Run(FramePhase::Input);
    EXPECT_TRUE(Has(*log, "Box.down:-1"));

    ui.SetDrawEachFrame(true);
    uint64_t drawn = ui.FramesDrawn();
    phases.Run(FramePhase::Render);
    EXPECT_EQ(ui.FramesDrawn(), drawn + 1);
  }
  EXPECT_TRUE(phases.hooks.empty()) << "the UI system takes its hooks away when it goes";
  canvas.reset();
  scene.Clear();
  Scene::SetCurrent(nullptr);
}

}  // namespace
