#pragma once
// The game booted for real on the headless harness: the start scene (a root "Main" with Main and
// the unloader component) over the built content and the packaged SDK settings, with the SDK
// stand-ins' own screens. A test may add panel templates of its own first: they go to an update
// copy in the per-user folder, whose catalogue is the packaged one plus those templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Asset/CRC.h"
#include "Asset/Config.h"
#include "Asset/Loader.h"
#include "Game/Start/LoginUI.h"
#include "Main/Main.h"
#include "Main/StartScene.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleFile.h"
#include "engine/core/Paths.h"
#include "sdk/publisher/Platform.h"
#include "support/Harness.h"
#include "support/Workers.h"

namespace BootTest {

namespace fs = std::filesystem;

inline TestSupport::HarnessOptions WithPackage(fs::path dir) {
  TestSupport::HarnessOptions o;
  o.packageDir = std::move(dir);
  return o;
}

class BootFixture : public ::testing::Test {
 protected:
  explicit BootFixture(fs::path package = fs::path(VELTRANE_BINARY_DIR) / "game") : h(WithPackage(package)) {}

  void SetUp() override {
    // Sign-in and compliance results come 50 ms after the request.
    Sdk::PublisherBehaviour quick;
    quick.resultDelayMs = 50;
    Sdk::Publisher::Platform::SetBehaviour(quick);
  }
  void TearDown() override { Engine::AssetBundle::UnloadAllAssetBundles(true); }

  // A template of the test's own, as "Assets/Pellmont/" + path. Before Boot.
  void AddTemplate(const std::string& path, const std::string& json) { extra_[path] = json; }

  void Boot() {
    if (!extra_.empty()) WriteUpdateCopy();
    Veltrane::BuildStartScene();
  }
  // Steps frames until `done` holds (the loader's worker jobs finish before each frame).
  bool StepUntil(const std::function<bool()>& done, const char* what, int maxFrames = 3000) {
    return TestSupport::StepUntilWorkersDone(h.App(), done, maxFrames, what);
  }
  void BootToSignIn() {
    Boot();
    StepUntil([] { return SignInPanel() != nullptr; }, "the sign-in panel");
  }

 public:
  static Veltrane::UIPanelStack* Stack() {
    Veltrane::Main* main = Veltrane::Main::Instance();
    return main ? main->PanelStack.get() : nullptr;
  }
  static LoginUI* SignInPanel() { return LoginUI::loginUI.Get(); }
  static bool StartShown() {
    LoginUI* panel = SignInPanel();
    return panel && panel->StartGame && panel->StartGame->GetNode()->ActiveInHierarchy();
  }

  TestSupport::Harness h;

 private:
  void WriteUpdateCopy() {
    namespace Config = Veltrane::Asset::Config;
    fs::path packaged = Engine::Paths::PackagedDir() / "bundles" / "config.bin";
    std::shared_ptr<Config::Data> data = Config::ReadFile(packaged);
    ASSERT_TRUE(data && data->BundleArray && data->AssetArray) << "the content build has not run";
    Engine::BundleWriter writer;
    Config::Bundle bundle;
    bundle.Name = "tests.bundle";
    bundle.Assets.emplace();
    for (const auto& [path, json] : extra_) {
      writer.Add("Assets/Pellmont/" + path, "template", std::vector<uint8_t>(json.begin(), json.end()));
      bundle.Assets->push_back(path);
      Config::Asset asset;
      asset.AssetPath = path;
      asset.BundleName = bundle.Name;
      (*data->AssetArray)[Veltrane::Asset::CRC::PathKey("Assets/Pellmont/" + path)] = asset;
    }
    std::vector<uint8_t> bytes = *writer.Build();
    bundle.Size = static_cast<int32_t>(bytes.size());  // the loader checks the update copy's files
    bundle.Crc = Veltrane::Asset::CRC::Checksum(bytes);
    (*data->BundleArray)[bundle.Name] = bundle;
    fs::path user = Engine::Paths::UserDir() / "bundles";
    ASSERT_TRUE(Engine::WriteFileAtomic(user / bundle.Name, bytes.data(), bytes.size()));
    ASSERT_TRUE(Config::WriteFile(user / "config.bin", *data));
  }

  std::map<std::string, std::string> extra_;
};

}  // namespace BootTest
