#pragma once
// The game booted for real on the headless harness: the start scene (a root "Main" with Main and
// the unloader component) over the built content and the packaged SDK settings, with the SDK
// stand-ins' own screens. A test may add panel templates of its own first: they go to an update
// copy in the per-user folder, whose catalogue is the packaged one plus those templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
  // Leaves a resource ("Assets/Pellmont/" + path) out of the catalogue, as a damaged install would.
  // Before Boot.
  void RemoveAsset(const std::string& path) { removed_.push_back(path); }
  // Gives a resource ("Assets/Pellmont/" + path) bytes that do not decode, in an update copy of
  // its bundle that is otherwise whole (the catalogue lists the copy's size and CRC). Before Boot.
  void DamageAsset(const std::string& path) { damaged_.push_back(path); }

  void Boot() {
    if (!extra_.empty() || !removed_.empty() || !damaged_.empty()) WriteUpdateCopy();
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
    for (const std::string& path : removed_)
      data->AssetArray->erase(Veltrane::Asset::CRC::PathKey("Assets/Pellmont/" + path));
    fs::path user = Engine::Paths::UserDir() / "bundles";
    std::map<std::string, std::vector<std::string>> damagedByBundle;
    for (const std::string& path : damaged_) {
      auto it = data->AssetArray->find(Veltrane::Asset::CRC::PathKey("Assets/Pellmont/" + path));
      ASSERT_TRUE(it != data->AssetArray->end()) << path << " is not in the catalogue";
      damagedByBundle[it->second.BundleName].push_back("Assets/Pellmont/" + path);
    }
    for (const auto& [name, names] : damagedByBundle) {
      fs::path source = Engine::Paths::PackagedDir() / "bundles" / name;
      Engine::BundleFile::Opened opened = Engine::BundleFile::Open(source, source.string());
      ASSERT_TRUE(opened.file) << source;
      Engine::BundleWriter copy;
      for (const auto& entry : opened.file->Entries()) {
        std::vector<uint8_t> entryBytes = {'d', 'a', 'm', 'a', 'g', 'e', 'd'};
        if (std::find(names.begin(), names.end(), entry.name) == names.end()) {
          std::optional<Engine::BundleFile::EntryBytes> read = opened.file->Read(entry);
          ASSERT_TRUE(read) << entry.name;
          entryBytes.assign(read->Span().begin(), read->Span().end());
        }
        copy.Add(entry.name, entry.kind, std::move(entryBytes));
      }
      std::vector<uint8_t> copyBytes = *copy.Build();
      ASSERT_TRUE(Engine::WriteFileAtomic(user / name, copyBytes.data(), copyBytes.size()));
      Config::Bundle& listed = (*data->BundleArray)[name];
      listed.Size = static_cast<int32_t>(copyBytes.size());
      listed.Crc = Veltrane::Asset::CRC::Checksum(copyBytes);
    }
    std::vector<uint8_t> bytes = *writer.Build();
    bundle.Size = static_cast<int32_t>(bytes.size());  // the loader checks the update copy's files
    bundle.Crc = Veltrane::Asset::CRC::Checksum(bytes);
    (*data->BundleArray)[bundle.Name] = bundle;
    ASSERT_TRUE(Engine::WriteFileAtomic(user / bundle.Name, bytes.data(), bytes.size()));
    ASSERT_TRUE(Config::WriteFile(user / "config.bin", *data));
  }

  std::map<std::string, std::string> extra_;
  std::vector<std::string> removed_;
  std::vector<std::string> damaged_;
};

}  // namespace BootTest
