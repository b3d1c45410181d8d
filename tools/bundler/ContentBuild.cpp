/*
 * Turns a resource listing into bundle files and a catalogue, touching the output folder only
 * after the whole content has been checked. ParseListing gives the items; Build loads them into a
 * map by resource path, follows what templates name, then fills one writer per bundle together
 * with the catalogue; Write brings a folder in line with that result. Iterating the map makes the
 * order of bundles and their entries independent of the listing's order. The steps that take
 * `error` stop at the first problem and put the reason there.
 */
#include "ContentBuild.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include "Asset/CRC.h"
#include "engine/asset/BundleFile.h"
#include "engine/asset/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace Veltrane::Tools {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view Root = "Assets/Pellmont/";
constexpr std::string_view ResRoot = "Assets/Pellmont/Res/";

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && std::string_view(s).substr(s.size() - suffix.size()) == suffix;
}

// A template's parse errors go to the log; keep the last one for the build's message.
struct LastError {
  // Declared before `sink` so that it exists before the sink can be called.
  std::string text;
  int sink;
  LastError()
      : sink(Engine::Log::AddSink([this](const Engine::LogLine& l) {
          // The sink keeps a pointer to this object, which must therefore stay where it was made.
          // It hears every error logged while it lives, so keep its scope to the one parse.
          if (l.level == Engine::LogLevel::Error) text = l.text;
        })) {}
  ~LastError() { Engine::Log::RemoveSink(sink); }
};

}  // namespace

std::optional<std::vector<ContentItem>> ContentBuild::ParseListing(const std::string& text, std::string& error) {
  std::vector<ContentItem> items;
  std::set<std::string> seen;
  std::istringstream in(text);
  std::string line;
  // Counts empty lines too, so the number in a message matches the line in the listing.
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline removes only the '\n'; a listing with CR LF endings would otherwise leave '\r' in
    // the file name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t tab = line.find('\t');
    // Refuses a line with no tab, an empty path or an empty file name. The first tab separates, so
    // later ones belong to the file name.
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
      error = "listing line " + std::to_string(number) + " is not \"<resource path>\\t<file>\"";
      return std::nullopt;
    }
    ContentItem item{line.substr(0, tab), fs::path(line.substr(tab + 1))};
    if (!seen.insert(item.resourcePath).second) {
      error = "resource " + item.resourcePath + " is listed twice";
      return std::nullopt;
    }
    items.push_back(std::move(item));
  }
  return items;
}

// The match is case-sensitive: "A.PNG" has no kind.
std::optional<std::string> ContentBuild::KindOf(const std::string& resourcePath) {
  if (EndsWith(resourcePath, ".prefab")) return "template";
  if (EndsWith(resourcePath, ".png")) return "png";
  if (EndsWith(resourcePath, ".mp3") || EndsWith(resourcePath, ".wav") || EndsWith(resourcePath, ".ogg")) {
    return "audio";
  }
  if (EndsWith(resourcePath, ".anim")) return "anim";
  return std::nullopt;
}

std::optional<std::string> ContentBuild::BundleOf(const std::string& resourcePath) {
  if (resourcePath.rfind(ResRoot, 0) != 0) return std::nullopt;
  std::string rest = resourcePath.substr(ResRoot.size());
  size_t slash = rest.rfind('/');
  // Refuses a file directly in Res, which has no folder to name a bundle after, and an empty
  // folder as in "Res//a.png".
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  std::string folder = rest.substr(0, slash);
  // The folder becomes a file name, so only ASCII letters, digits, '_' and '-' pass, and the
  // result doesn't depend on the locale. "Sprite/Relic" gives "sprite_relic"; folders that end up
  // with the same name share a bundle.
  for (char& c : folder) {
    if (c == '/')
      c = '_';
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return std::nullopt;
  }
  return folder + ".bundle";
}

std::optional<ContentBuildResult> ContentBuild::Build(const std::vector<ContentItem>& items, int32_t versionCode,
                                                      std::string& error) {
  struct Resource {
    std::string kind;
    std::string bundle;
    std::vector<uint8_t> bytes;
    std::vector<std::string> names;  // assets a template names
  };
  std::map<std::string, Resource> resources;
  for (const ContentItem& item : items) {
    Resource r;
    auto kind = KindOf(item.resourcePath);
    auto bundle = BundleOf(item.resourcePath);
    if (!kind || !bundle) {
      error = "resource " + item.resourcePath + " has no known kind or no bundle folder below " + std::string(ResRoot);
      return std::nullopt;
    }
    auto bytes = Engine::ReadFileBytes(item.source);
    if (!bytes) {
      error = "cannot read " + item.source.string() + " for " + item.resourcePath;
      return std::nullopt;
    }
    r.kind = *kind;
    r.bundle = *bundle;
    r.bytes = std::move(*bytes);
    if (r.kind == "template") {
      // Lives for this parse only, so `text` is the parser's own message when no template comes
      // back.
      LastError last;
      auto t = Engine::Template::Parse(r.bytes, item.resourcePath);
      if (!t) {
        error = last.text;
        return std::nullopt;
      }
      r.names = t->AssetPaths();
    }
    // ParseListing has refused repeats; in a list made some other way, the later item replaces the
    // earlier.
    resources[item.resourcePath] = std::move(r);
  }

  // Dependencies: the bundles of everything a template names, and of what those name in turn.
  std::map<std::string, std::set<std::string>> needs;
  // Adds to `out` the bundles of all that `path` leads to. Each path it looks up is a key of
  // `resources`, so the operator[] below never inserts one.
  std::function<bool(const std::string&, std::set<std::string>&, std::set<std::string>&)> collect =
      [&](const std::string& path, std::set<std::string>& out, std::set<std::string>& visiting) {
        // Paths stay in this set for the whole walk, which ends cycles and visits shared parts
        // once. If A names B and B names A, the walk from A adds B's bundle, then A's, and the
        // second visit to A returns here.
        if (!visiting.insert(path).second) return true;
        for (const std::string& name : resources[path].names) {
          auto it = resources.find(name);
          if (it == resources.end()) {
            error = "template " + path + " names " + name + ", which is not in the content";
            return false;
          }
          out.insert(it->second.bundle);
          if (!collect(name, out, visiting)) return false;
        }
        return true;
      };
  for (const auto& [path, r] : resources) {
    // Both sets start empty for every resource, since what one leads to says nothing about the
    // next.
    std::set<std::string> bundles, visiting;
    if (!collect(path, bundles, visiting)) return std::nullopt;
    // Removed after the walk, because a path through the resource's own bundle can still lead to
    // others.
    bundles.erase(r.bundle);
    needs[path] = std::move(bundles);
  }

  std::map<std::string, Engine::BundleWriter> writers;
  ContentBuildResult result;
  Asset::Config::Data& data = result.catalogue;
  data.VersionCode = versionCode;
  data.BundleArray.emplace();
  data.AssetArray.emplace();
  for (const auto& [path, r] : resources) {
    writers[r.bundle].Add(path, r.kind, r.bytes);
    Asset::Config::Asset asset;
    // BundleOf has already required the longer ResRoot prefix, so cutting Root is in range:
    // "Assets/Pellmont/Res/A/b.png" becomes "Res/A/b.png". The key below and the bundle's asset
    // list keep the full path.
    asset.AssetPath = path.substr(Root.size());
    asset.BundleName = r.bundle;
    // The set is sorted and without repeats, so the list comes out in name order.
    asset.Dependencies = std::vector<std::string>(needs[path].begin(), needs[path].end());
    (*data.AssetArray)[Asset::CRC::PathKey(path)] = std::move(asset);
    auto& bundle = (*data.BundleArray)[r.bundle];
    bundle.Name = r.bundle;
    if (!bundle.Assets) bundle.Assets.emplace();
    bundle.Assets->push_back(path);
  }
  // Two paths with the same key would write to one slot, the later over the earlier, and leave
  // fewer entries than resources.
  if (data.AssetArray->size() != resources.size()) {
    error = "two resource paths share one path key";
    return std::nullopt;
  }
  // Size and checksum cover the finished file, so they can be filled in only once the writer has
  // all its entries. Both are taken before the bytes are moved into the result.
  for (auto& [name, writer] : writers) {
    auto bytes = writer.Build();
    if (!bytes) {
      error = "bundle " + name + " is too large";
      return std::nullopt;
    }
    auto& bundle = (*data.BundleArray)[name];
    bundle.Crc = Asset::CRC::Checksum(*bytes);
    bundle.Size = static_cast<int32_t>(bytes->size());
    result.bundles.push_back({name, std::move(*bytes)});
  }
  return result;
}

bool ContentBuild::Write(const ContentBuildResult& result, const fs::path& outDir, std::string& error) {
  std::error_code ec;
  fs::create_directories(outDir, ec);
  std::set<std::string> produced;
  // Bundles go first: if one can't be written, the function returns before it deletes anything or
  // replaces the catalogue.
  for (const BuiltBundle& b : result.bundles) {
    produced.insert(b.name);
    fs::path path = outDir / b.name;
    auto existing = Engine::ReadFileBytes(path);
    // Leaves the file and its modification time alone when nothing changed; a missing or
    // unreadable file falls through to the write.
    if (existing && *existing == b.bytes) continue;
    if (!Engine::WriteFileAtomic(path, b.bytes.data(), b.bytes.size())) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  for (const auto& entry : fs::directory_iterator(outDir, ec)) {
    // Looks only at the ".bundle" extension, so config.bin and other files in the folder stay.
    if (entry.path().extension() == ".bundle" && !produced.count(entry.path().filename().string())) {
      fs::remove(entry.path(), ec);
    }
  }
  // Written last, when the bundles it lists are in place.
  if (!Asset::Config::WriteFile(outDir / "config.bin", result.catalogue)) {
    error = "cannot write " + (outDir / "config.bin").string();
    return false;
  }
  return true;
}

}  // namespace Veltrane::Tools
