#pragma once
// An opened bundle file and the assets loaded from it.
//
// A bundle is opened once: opening a path that is already open gives the open bundle, and an
// asynchronous opening of a path that is being opened shares that opening. Loading a named asset
// of a requested type decodes it once and keeps it until the bundle is unloaded or the asset is
// released as unused; a second request gets the same object. Asynchronous opening and loading read
// and decode on a worker thread and finish on the main thread. Every failure (missing file, bad
// bytes, missing asset, wrong type) logs one error and gives an empty result; nothing throws. An
// asset whose bytes do not decode is decoded once: later requests fail at once, without a new line.
//
// A bundle opened from a file keeps only its table and the open file: an asset's bytes are read
// from the file when it is decoded, on the thread that decodes it, and dropped afterwards. An
// updater that replaces the file by a rename does not change what an open bundle reads; a file
// cut short in place makes the assets past its end fail to load (one error line each).
//
// Main thread only, apart from the worker jobs this class starts itself.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/asset/AssetObject.h"
#include "engine/asset/BundleFile.h"
#include "engine/task/Task.h"

namespace Engine {

struct AssetType;

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  // Opens a bundle file; null (and an error line) when it is missing or unreadable.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
  // The same, reading and checking the file on a worker thread. A synchronous opening of the same
  // path meanwhile reads the file itself; both end with the one open bundle.
  static Task<std::shared_ptr<AssetBundle>> LoadFromFileAsync(const std::filesystem::path& path);
  // A bundle from bytes in memory, named `name` (tests, tools). Null when the bytes are unreadable
  // or a bundle of that name is open.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes, const std::string& name);

  // Every bundle that is open now.
  static std::vector<std::shared_ptr<AssetBundle>> AllLoaded();
  static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);
  // Forgets every loaded asset that nothing outside the bundles references any more; returns how
  // many were released.
  static int UnloadUnusedAssets();
  // How many times a bundle file has been opened and read whole from disk since start
  // (diagnostics and tests). Reading one entry's bytes to decode it does not count.
  static uint64_t FileReads();

  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  // The file name ("prefabs.bundle"), or the name given to LoadFromMemory.
  const std::string& Name() const { return name_; }
  // The size and CRC-32 of the bytes the bundle was opened from (taken while they were read), so
  // that a caller can check the file against a listing of what it should be.
  uint64_t FileSize() const { return fileSize_; }
  uint32_t FileCrc() const { return fileCrc_; }
  bool IsUnloaded() const { return unloaded_; }
  bool Contains(std::string_view assetName) const;
  // The kind tag of an entry ("png", "template", ...), or empty when there is no such entry.
  std::string KindOf(std::string_view assetName) const;
  std::vector<std::string> AllAssetNames() const;
  size_t LoadedObjectCount() const { return loaded_.size(); }
  // The bytes of the bundle's data kept in memory: all of them for a bundle from LoadFromMemory,
  // none for one opened from a file (diagnostics and tests).
  size_t DataBytesHeld() const;

  AssetObject LoadAsset(const std::string& assetName, std::type_index type);
  Task<AssetObject> LoadAssetAsync(const std::string& assetName, std::type_index type);
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& assetName) {
    return LoadAsset(assetName, typeid(T)).template As<T>();
  }
  template <class T>
  Task<std::shared_ptr<T>> LoadAssetAsync(std::string assetName) {
    Task<AssetObject> loading = LoadAssetAsync(assetName, typeid(T));
    AssetObject object = co_await loading;
    co_return object.template As<T>();
  }

  // Closes the bundle. With unloadAllLoadedObjects the assets loaded from it are dropped too (a
  // template then refuses to instantiate); without, they stay usable for whoever holds them.
  void Unload(bool unloadAllLoadedObjects);

 private:
  struct Read;
  AssetBundle(Read read, std::string name, std::string key);
  using Key = std::pair<std::string, std::type_index>;
  // The checks before any decoding; on failure logs and sets `failed`.
  const BundleFile::Entry* Prepare(const std::string& assetName, std::type_index type, bool& failed,
                                   AssetObject& cached, std::shared_ptr<const AssetType>& assetType);
  AssetObject Finish(const std::string& assetName, const std::shared_ptr<const AssetType>& assetType,
                     std::shared_ptr<void> object);
  static Task<std::shared_ptr<AssetBundle>> OpenAsync(std::filesystem::path path, std::string key);
  // Decodes, side by side on workers, the assets `names` that name nothing themselves.
  static Task<void> PreloadLeaves(std::shared_ptr<AssetBundle> self, std::vector<std::string> names);
  static Task<void> Preload(std::shared_ptr<AssetBundle> holder, std::string name, std::type_index type);
  static Task<AssetObject> LoadAsync(std::shared_ptr<AssetBundle> self, std::string assetName, std::type_index type,
                                     std::shared_ptr<const AssetType> assetType);

  std::shared_ptr<const BundleFile> file_;
  std::string name_;
  std::string key_;
  uint64_t fileSize_ = 0;
  uint32_t fileCrc_ = 0;
  bool unloaded_ = false;
  std::map<Key, AssetObject> loaded_;
  std::map<Key, Task<AssetObject>> pending_;
  // Assets whose link step is running: a request for one of them meanwhile comes from an asset
  // that names it in a cycle, and is refused instead of recursing.
  std::set<Key> linking_;
  // Assets whose bytes were read and did not decode: asked for again, they fail at once, without
  // decoding or logging again (a failed read is tried again).
  std::set<Key> undecodable_;
};

}  // namespace Engine
