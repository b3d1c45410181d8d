#pragma once
// Builds packaged and update copies (bundles plus catalogue) in a temporary folder for the loader
// tests, with a plain text asset type and two small template components.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Asset/CRC.h"
#include "Asset/Config.h"
#include "Asset/Loader.h"
#include "engine/app/App.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetTypes.h"
#include "engine/asset/BundleFile.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "support/Workers.h"

namespace AssetTest {

namespace fs = std::filesystem;
using Veltrane::Asset::BaseOrUpdate;
using Veltrane::Asset::Loader;
namespace Config = Veltrane::Asset::Config;

struct TextAsset {
  std::string text;
};
inline std::atomic<int> textDecodes{0};

struct Marker : Engine::Component {
  std::string label;
  std::shared_ptr<TextAsset> text;
};

// A copy's bundles and catalogue, written by Write().
struct Copy {
  struct Entry {
    std::string path;  // below "Assets/Pellmont/"
    std::string kind;
    std::string bytes;
  };
  std::map<std::string, std::vector<Entry>> bundles;
  // path below "Assets/Pellmont/" -> (bundle, dependencies); written to the catalogue.
  struct Listing {
    std::string bundle;
    std::vector<std::string> dependencies;
  };
  std::map<std::string, Listing> assets;
  // Catalogue entries whose asset no bundle holds.
  std::map<std::string, Listing> unbundled;
  int version = 1;

  void Add(const std::string& bundle, const std::string& path, const std::string& kind, const std::string& bytes,
           std::vector<std::string> dependencies = {}) {
    bundles[bundle].push_back({path, kind, bytes});
    assets[path] = {bundle, std::move(dependencies)};
  }

  // The bytes of one bundle file.
  std::vector<uint8_t> BundleBytes(const std::string& name) const {
    Engine::BundleWriter w;
    for (const auto& e : bundles.at(name)) {
      w.Add("Assets/Pellmont/" + e.path, e.kind, std::vector<uint8_t>(e.bytes.begin(), e.bytes.end()));
    }
    return *w.Build();
  }

  // Lists every bundle with the size and CRC-32 of its file.
  Config::Data Catalogue() const {
    Config::Data data;
    data.VersionCode = version;
    data.BundleArray.emplace();
    data.AssetArray.emplace();
    for (const auto& [name, entries] : bundles) {
      Config::Bundle b;
      b.Name = name;
      const std::vector<uint8_t> bytes = BundleBytes(name);
      b.Size = static_cast<int32_t>(bytes.size());
      b.Crc = Veltrane::Asset::CRC::Checksum(bytes);
      b.Assets.emplace();
      for (const auto& e : entries) b.Assets->push_back(e.path);
      (*data.BundleArray)[name] = b;
    }
    std::map<std::string, Listing> all = unbundled;
    all.insert(assets.begin(), assets.end());
    for (const auto& [path, listing] : all) {
      Config::Asset a;
      a.AssetPath = path;
      a.BundleName = listing.bundle;
      a.Dependencies = listing.dependencies;
      (*data.AssetArray)[Veltrane::Asset::CRC::PathKey("Assets/Pellmont/" + path)] = a;
    }
    return data;
  }

  void Write(const fs::path& root, bool withCatalogue = true) const {
    for (const auto& [name, entries] : bundles) {
      const std::vector<uint8_t> bytes = BundleBytes(name);
      ASSERT_TRUE(Engine::WriteFileAtomic(root / "bundles" / name, bytes.data(), bytes.size()));
    }
    if (withCatalogue) ASSERT_TRUE(Config::WriteFile(root / "bundles" / "config.bin", Catalogue()));
  }
};

// A template: a root with a Marker whose label is `label`, optionally naming a text asset.
inline std::string MarkerTemplate(const std::string& label, const std::string& textPath = "") {
  std::string fields = "\"label\": \"" + label + "\"";
  if (!textPath.empty()) fields += ", \"text\": {\"asset\": \"" + textPath + "\"}";
  return R"({"version": 1, "root": {"name": ")" + label + R"(", "components": [{"type": "Marker", "fields": {)" +
         fields + "}}]}}";
}

class LoaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("veltrane_loader_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    Engine::Paths::SetPackagedDir(root / "packaged");
    Engine::Paths::SetUserDir(root / "user");
    fs::create_directories(root / "packaged" / "bundles");
    fs::create_directories(root / "user");
    Engine::Prefs::Reload();
    textDecodes = 0;
    Engine::AssetTypes::Register<TextAsset>("text", "text", [](std::span<const uint8_t> b, const std::string&) {
      ++textDecodes;
      return std::make_shared<TextAsset>(TextAsset{std::string(b.begin(), b.end())});
    });
    Engine::ComponentRegistry::Register<Marker>("Marker").Field("label", &Marker::label).Field("text", &Marker::text);
  }
  void TearDown() override {
    Engine::AssetBundle::UnloadAllAssetBundles(true);
    Veltrane::Asset::AssetRef::SetClock(nullptr);
    Engine::Paths::Reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  fs::path Packaged() const { return root / "packaged"; }
  fs::path User() const { return root / "user"; }
  Loader& loader() { return *Veltrane::Asset::Singleton<Loader>::Instance(); }

  void Start() { Await(loader().LoadConfigData()); }

  template <class T>
  T Await(Engine::Task<T> task) {
    return TestSupport::Await(app, std::move(task));
  }

  Engine::App app;
  fs::path root;
};

}  // namespace AssetTest
