/*
 * Exercises the content build from listing text to files on disk, with small sources written to a
 * folder that starts empty for each test. The fixture turns a resource path and some bytes into a
 * ContentItem, so a test hands Build exactly the resources it needs. The tests follow the stages
 * of the build: path rules, listing parser, in-memory build, refusals, then two writes into one
 * output folder. Bundles are parsed back and compared with the catalogue, so the two must agree
 * with each other.
 */
#include "ContentBuild.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Asset/CRC.h"
#include "engine/asset/BundleFile.h"
#include "engine/core/Paths.h"

using Veltrane::Tools::ContentBuild;
using Veltrane::Tools::ContentItem;
namespace fs = std::filesystem;
namespace Config = Veltrane::Asset::Config;

namespace {

// gtest makes a new fixture object for every test, so `counter` starts at 0 and `dir` starts empty
// each time.
class ContentBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart; clearing first removes
    // what an earlier process with the same id left behind.
    dir = fs::temp_directory_path() / ("veltrane_content_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The error_code overload reports instead of throwing, so a failed cleanup doesn't fail the
    // test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Writes `bytes` to src/0, src/1 and so on and pairs that file with `path`. Numbered names keep
  // sources with equal file names apart. EXPECT is used because a fatal ASSERT needs a function
  // that returns void.
  ContentItem Item(const std::string& path, const std::string& bytes) {
    fs::path file = dir / "src" / std::to_string(counter++);
    EXPECT_TRUE(Engine::WriteFileAtomic(file, bytes));
    return {path, file};
  }
  // A template with one component whose field names `asset`, which gives Build one reference to
  // follow. The path goes into the JSON unescaped, so it must hold no quotes or backslashes.
  static std::string TemplateNaming(const std::string& asset) {
    return R"({"version": 1, "root": {"name": "R", "components": [{"type": "X", "fields": {"f": {"asset": ")" + asset +
           R"("}}}]}})";
  }

  fs::path dir;
  int counter = 0;
};

}  // namespace

TEST_F(ContentBuildTest, KindsAndBundlesFollowThePath) {
  struct Case {
    const char* path;
    const char* kind;
    const char* bundle;
  };
  // Only the last '/' splits off the file name: Prefabs/Faction/1.prefab has the folder
  // Prefabs/Faction, hence prefabs_faction.bundle.
  for (const Case& c : std::vector<Case>{
           {"Assets/Pellmont/Res/Prefabs/Unit.prefab", "template", "prefabs.bundle"},
           {"Assets/Pellmont/Res/Prefabs/Faction/1.prefab", "template", "prefabs_faction.bundle"},
           {"Assets/Pellmont/Res/Sprite/Relic/101.png", "png", "sprite_relic.bundle"},
           {"Assets/Pellmont/Res/Audio/Box.mp3", "audio", "audio.bundle"},
           {"Assets/Pellmont/Res/Spine/Hero.anim", "anim", "spine.bundle"},
       }) {
    EXPECT_EQ(ContentBuild::KindOf(c.path), c.kind) << c.path;
    EXPECT_EQ(ContentBuild::BundleOf(c.path), c.bundle) << c.path;
  }
  EXPECT_FALSE(ContentBuild::KindOf("Assets/Pellmont/Res/Text/a.txt"));
  EXPECT_FALSE(ContentBuild::BundleOf("Assets/Pellmont/Res/Top.png")) << "no folder below Res";
  EXPECT_FALSE(ContentBuild::BundleOf("Assets/Other/Res/A/b.png"));
  EXPECT_FALSE(ContentBuild::BundleOf("Assets/Pellmont/Res/A b/c.png")) << "folder names become file names";
}

TEST_F(ContentBuildTest, ListingLinesAreCheckedAndRepeatsRefused) {
  std::string error;
  // The first line ends in CR LF and the second is empty: the CR must not end up in the file name,
  // and the empty line must not count as an item.
  auto items = ContentBuild::ParseListing("a\t/x/a\r\n\nb\t/x/b\n", error);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].resourcePath, "a");
  EXPECT_EQ((*items)[0].source, fs::path("/x/a"));
  EXPECT_FALSE(ContentBuild::ParseListing("no tab here\n", error));
  EXPECT_FALSE(ContentBuild::ParseListing("a\t/x\na\t/y\n", error));
  EXPECT_NE(error.find("listed twice"), std::string::npos);
}

TEST_F(ContentBuildTest, TheCatalogueListsEveryAssetWithItsBundleAndDependencies) {
  std::string error;
  // Card names Badge in prefabs_part, Badge names Coin in sprite_game, and Self names Card, which
  // shares its own bundle. The five assets lie in four folders, so four bundles come out.
  auto result = ContentBuild::Build(
      {Item("Assets/Pellmont/Res/Prefabs/Card.prefab", TemplateNaming("Assets/Pellmont/Res/Prefabs/Part/Badge.prefab")),
       Item("Assets/Pellmont/Res/Prefabs/Part/Badge.prefab",
            TemplateNaming("Assets/Pellmont/Res/Sprite/Game/Coin.png")),
       Item("Assets/Pellmont/Res/Prefabs/Self.prefab", TemplateNaming("Assets/Pellmont/Res/Prefabs/Card.prefab")),
       Item("Assets/Pellmont/Res/Sprite/Game/Coin.png", "png bytes"),
       Item("Assets/Pellmont/Res/Audio/Box.mp3", "wav bytes")},
      7, error);
  ASSERT_TRUE(result) << error;
  const Config::Data& data = result->catalogue;
  EXPECT_EQ(data.VersionCode, 7);
  ASSERT_EQ(data.AssetArray->size(), 5u);
  // Entries are keyed by the full resource path, while the AssetPath stored in them drops the
  // leading "Assets/Pellmont/".
  const Config::Asset& card =
      data.AssetArray->at(Veltrane::Asset::CRC::PathKey("Assets/Pellmont/Res/Prefabs/Card.prefab"));
  EXPECT_EQ(card.AssetPath, "Res/Prefabs/Card.prefab");
  EXPECT_EQ(card.BundleName, "prefabs.bundle");
  EXPECT_EQ(card.Dependencies, (std::vector<std::string>{"prefabs_part.bundle", "sprite_game.bundle"}))
      << "what it names, and what that names in turn";
  // Through Card, Self reaches prefabs, prefabs_part and sprite_game; the first is the bundle it
  // lies in and is taken out.
  const Config::Asset& self =
      data.AssetArray->at(Veltrane::Asset::CRC::PathKey("Assets/Pellmont/Res/Prefabs/Self.prefab"));
  EXPECT_EQ(self.Dependencies, (std::vector<std::string>{"prefabs_part.bundle", "sprite_game.bundle"}))
      << "its own bundle is not a dependency";
  EXPECT_EQ(data.AssetArray->at(Veltrane::Asset::CRC::PathKey("Assets/Pellmont/Res/Audio/Box.mp3")).Dependencies,
            std::vector<std::string>{});

  ASSERT_EQ(result->bundles.size(), 4u);
  // Size and checksum must describe the finished bundle bytes, and the entries read back from
  // those bytes must be as many as the catalogue lists.
  for (const auto& b : result->bundles) {
    const Config::Bundle& listed = data.BundleArray->at(b.name);
    EXPECT_EQ(listed.Name, b.name);
    EXPECT_EQ(listed.Size, static_cast<int32_t>(b.bytes.size()));
    EXPECT_EQ(listed.Crc, Veltrane::Asset::CRC::Checksum(b.bytes));
    auto file = Engine::BundleFile::Parse(std::make_shared<const std::vector<uint8_t>>(b.bytes), b.name);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Entries().size(), listed.Assets->size());
  }
  auto audio =
      Engine::BundleFile::Parse(std::make_shared<const std::vector<uint8_t>>(result->bundles[0].bytes), "audio.bundle");
  // Bundles come out in name order, which puts audio first.
  ASSERT_EQ(result->bundles[0].name, "audio.bundle");
  EXPECT_EQ(audio->Find("Assets/Pellmont/Res/Audio/Box.mp3")->kind, "audio");
}

TEST_F(ContentBuildTest, BadContentStopsTheBuild) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> items;
    const char* reason;
  };
  // Each case fails at a different stage: the path rules, the template parser, then the walk over
  // references. The second reason is the parser's own log message, which Build picks up as its
  // error.
  const std::vector<Case> cases = {
      {"unknown kind", {{"Assets/Pellmont/Res/Text/a.txt", "x"}}, "no known kind"},
      {"broken template", {{"Assets/Pellmont/Res/Prefabs/A.prefab", "{"}}, "not valid JSON"},
      {"names a missing asset",
       {{"Assets/Pellmont/Res/Prefabs/A.prefab", TemplateNaming("Assets/Pellmont/Res/Sprite/Nope.png")}},
       "not in the content"},
  };
  for (const Case& c : cases) {
    std::vector<ContentItem> items;
    for (const auto& [path, bytes] : c.items) items.push_back(Item(path, bytes));
    std::string error;
    EXPECT_FALSE(ContentBuild::Build(items, 1, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  // The path passes the rules, but no file was ever written at its source.
  EXPECT_FALSE(ContentBuild::Build({{"Assets/Pellmont/Res/Sprite/A.png", dir / "absent"}}, 1, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST_F(ContentBuildTest, WritingKeepsUnchangedBundlesAndDropsStaleOnes) {
  std::string error;
  auto first = ContentBuild::Build(
      {Item("Assets/Pellmont/Res/Sprite/A/a.png", "a"), Item("Assets/Pellmont/Res/Sprite/B/b.png", "b")}, 1, error);
  ASSERT_TRUE(first);
  fs::path out = dir / "out";
  ASSERT_TRUE(ContentBuild::Write(*first, out, error)) << error;
  ASSERT_TRUE(fs::exists(out / "sprite_b.bundle"));
  // Rewriting the file would move this time even if the bytes were equal, so comparing it after
  // the second write shows whether the file was left alone.
  auto stamp = fs::last_write_time(out / "sprite_a.bundle");
  auto catalogue = Config::ReadFile(out / "config.bin");
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(*catalogue, first->catalogue);

  // The same a.png bytes come from a new source file, and nothing lies in folder B any more.
  // Writing to the same output folder makes sprite_b.bundle stale.
  auto second = ContentBuild::Build({Item("Assets/Pellmont/Res/Sprite/A/a.png", "a")}, 1, error);
  ASSERT_TRUE(ContentBuild::Write(*second, out, error));
  EXPECT_EQ(fs::last_write_time(out / "sprite_a.bundle"), stamp) << "same bytes: not rewritten";
  EXPECT_FALSE(fs::exists(out / "sprite_b.bundle")) << "a bundle the content no longer makes is removed";
  EXPECT_EQ(*Config::ReadFile(out / "config.bin"), second->catalogue);
}
