#pragma once
// The feedback effects' tests: the headless harness over the built game content (bundles and
// catalogue), the recording audio back end, and helpers that step the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Asset/Loader.h"
#include "Game/Effects/GameScreenCanvas.h"
#include "Main/GameComponents.h"
#include "engine/asset/AssetBundle.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Time.h"
#include "support/Harness.h"
#include "support/Workers.h"

namespace FeedbackTest {

namespace fs = std::filesystem;
using Veltrane::Asset::Loader;
using Veltrane::Asset::Singleton;

inline TestSupport::HarnessOptions BuiltContent() {
  TestSupport::HarnessOptions o;
  o.packageDir = fs::path(VELTRANE_BINARY_DIR) / "game";
  return o;
}

class FeedbackFixture : public ::testing::Test {
 protected:
  FeedbackFixture() : h(BuiltContent()), audio(&device) {}

  void SetUp() override {
    Veltrane::RegisterGameComponents();
    ASSERT_TRUE(fs::exists(Loader::ConfigPath(Veltrane::Asset::BaseOrUpdate::Base, false)))
        << "the content build has not run";
    Await(loader().LoadConfigData());
    ASSERT_TRUE(loader().BaseData) << "the built catalogue does not read";
  }
  void TearDown() override { Engine::AssetBundle::UnloadAllAssetBundles(true); }

  static Loader& loader() { return *Singleton<Loader>::Instance(); }

  // Steps frames until the task has finished (the loader's worker jobs finish before each frame).
  template <class T>
  T Await(Engine::Task<T> task, int maxFrames = 3000) {
    return TestSupport::Await(h.App(), std::move(task), maxFrames);
  }

  // Loads a template once, so that later clones of it are made without waiting for a file.
  void Preload(const std::string& path) {
    std::shared_ptr<Engine::Node> copy = Await(loader().Clone_Async(path));
    ASSERT_TRUE(copy) << path;
    copy->Destroy();
    h.Step();
  }

  // How many requests the loader answered for a path (one per load of the asset).
  int Requests(const std::string& path) {
    Veltrane::Asset::AssetRef* record = loader().CheckAssetRef(path);
    return record ? record->usageCount : -1;
  }

  static double Now() { return Engine::Time::TimeSinceStart(); }

  TestSupport::Harness h;
  Engine::RecordingAudioDevice device;
  Engine::ScopedAudioDevice audio;
};

// With a stand-in for the game screen: a root canvas "GameCanvas" that GameScreenCanvas answers.
class GameScreenFixture : public FeedbackFixture {
 protected:
  void SetUp() override {
    FeedbackFixture::SetUp();
    screen = Engine::Node::Create("GameCanvas");
    Engine::Ref<Engine::Canvas> canvas(screen->AddComponent<Engine::Canvas>());
    GameScreenCanvas::SetLookup([canvas] { return canvas.Get(); });
  }
  void TearDown() override {
    GameScreenCanvas::SetLookup(nullptr);
    FeedbackFixture::TearDown();
  }
  // The live views of type C placed on the game screen's canvas, in the order they were placed.
  template <class C>
  std::vector<C*> OnScreen() const {
    std::vector<C*> out;
    for (const auto& child : screen->Children()) {
      if (C* c = child->GetComponent<C>(); c && !child->IsDestroyRequested()) out.push_back(c);
    }
    return out;
  }

  std::shared_ptr<Engine::Node> screen;
};

}  // namespace FeedbackTest
