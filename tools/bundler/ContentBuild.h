#pragma once
// The content build behind the bundler: from a listing of resources (resource path and the file
// that holds its bytes) to the bundle files and the catalogue "config.bin".
//
// Rules:
// - a resource path begins "Assets/Pellmont/Res/"; its kind comes from its extension: ".prefab"
//   template, ".png" sprite, ".mp3" / ".wav" / ".ogg" sound, ".anim" animation data;
// - its bundle is named after its folder below "Res/", lower-cased, '/' turned into '_':
//   "Res/Sprite/Relic/101.png" goes to "sprite_relic.bundle";
// - a template must parse, and every asset it names must be in the listing; the bundles of those
//   assets (and of what they name in turn) become its dependencies, in name order;
// - bundle files are rewritten only when their bytes change; bundle files of the output folder that
//   the listing no longer produces are deleted; the catalogue is always written.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Asset/Config.h"

namespace Veltrane::Tools {

struct ContentItem {
  std::string resourcePath;
  std::filesystem::path source;
};

struct BuiltBundle {
  std::string name;
  std::vector<uint8_t> bytes;
};

struct ContentBuildResult {
  std::vector<BuiltBundle> bundles;
  Asset::Config::Data catalogue;
};

class ContentBuild {
 public:
  // "<resource path>\t<source file>" per line; empty lines are skipped.
  static std::optional<std::vector<ContentItem>> ParseListing(const std::string& text, std::string& error);
  static std::optional<std::string> KindOf(const std::string& resourcePath);
  static std::optional<std::string> BundleOf(const std::string& resourcePath);

  // Reads every source and builds the bundles and the catalogue in memory.
  static std::optional<ContentBuildResult> Build(const std::vector<ContentItem>& items, int32_t versionCode,
                                                 std::string& error);
  // Writes the result into `outDir` as described above.
  static bool Write(const ContentBuildResult& result, const std::filesystem::path& outDir, std::string& error);
};

}  // namespace Veltrane::Tools
