#pragma once
// The only way the game obtains templates, sprites and sounds. A caller names a resource by its
// full path ("Assets/Pellmont/Res/..."); the loader finds it in the catalogue, opens its bundles
// (dependencies first), loads it once, and either makes a new copy of a template or hands out the
// shared asset on behalf of an owner object. Clones and owners are recorded as holders, so that the
// Unloader can release what nobody holds any more.
//
// Two storage copies: the packaged one beside the executable and the per-user update copy. The
// update copy is used whole or not at all. When a usable update catalogue was read it replaces the
// packaged one wholesale, and a bundle file present in the update copy is read from there (the
// others from the packaged copy); every bundle opened under it must match its catalogue entry
// (size and CRC-32). Without a usable update catalogue, or while the stored int setting
// "DownloadFlag" is set (an update did not finish, or the copy is marked for repair), no file of
// the update copy is read. A bundle of the update catalogue that does not match or does not open
// drops the update copy for the rest of the run: one error line, the copy is marked for repair
// ("DownloadFlag" = 1, so the next update rebuilds it), the records made so far go out of use, and
// every load from then on (the one that found the fault too) reads the packaged copy.
//
// Every failure logs and gives an empty result; nothing throws out of a load. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "Asset/AssetRef.h"
#include "Asset/BaseOrUpdate.h"
#include "Asset/BundleRef.h"
#include "Asset/Config.h"
#include "Asset/Downloader.h"
#include "Asset/ILoader.h"
#include "Asset/Singleton.h"

namespace Veltrane::Asset {

class Loader : public Singleton<Loader>, public ILoader {
 public:
  // Resource paths begin with this; inside a bundle an asset is stored under it + AssetPath.
  static constexpr std::string_view AssetRoot = "Assets/Pellmont/";
  static constexpr const char* DownloadFlagKey = Downloader::DownloadFlagKey;

  // Registers the game's template components on the first loader made. The game uses
  // Singleton<Loader>::Instance(); other instances serve tests and benchmarks.
  Loader();
  ~Loader() override;

  // The packaged catalogue and the update copy's, or null.
  std::shared_ptr<Config::Data> BaseData;
  std::shared_ptr<Config::Data> UpdateData;
  // Path key -> record, and bundle name -> record; filled on first use, never emptied.
  std::map<uint32_t, std::shared_ptr<AssetRef>> AssetDic;
  std::map<std::string, std::shared_ptr<BundleRef>> BundleDic;

  // The catalogue in use: the update copy's when present, else the packaged one.
  const std::shared_ptr<Config::Data>& ConfigData() const { return UpdateData ? UpdateData : BaseData; }

  // ---- ILoader ----
  using ILoader::LoadAsset;
  using ILoader::LoadAsset_Async;
  Engine::Task<void> LoadConfigData() override;
  Engine::AssetObject LoadAsset(const std::string& assetPath, Engine::Object* owner, std::type_index type) override;
  Engine::Task<Engine::AssetObject> LoadAsset_Async(std::string_view assetPath, Engine::Object* owner,
                                                    std::type_index type) override;
  std::shared_ptr<Engine::Node> Clone(const std::string& path) override;
  Engine::Task<std::shared_ptr<Engine::Node>> Clone_Async(std::string_view path) override;

  // Loads a template or a shared asset ahead of its first use, on behalf of `owner`, which holds it
  // (as a clone or an owner would) until it is destroyed, and, when `owner` is a node, keeps its
  // pictures decoded meanwhile; a later asynchronous clone or load then finds it loaded and
  // completes at once. False when it did not load (logged as any load is).
  Engine::Task<bool> Preload_Async(std::string assetPath, Engine::Object* owner, std::type_index type);
  template <class T>
  Engine::Task<bool> Preload_Async(std::string assetPath, Engine::Object* owner) {
    return Preload_Async(std::move(assetPath), owner, typeid(T));
  }

  // Reads one catalogue file (also used by the update client). Null when the file is missing or
  // unreadable, or when its bundle map or asset map is null.
  Engine::Task<std::shared_ptr<Config::Data>> LoadConfigData(BaseOrUpdate baseOrUpdate, bool isTemp);

  // The record of a path; null (and the "not found" line) when the catalogue lacks it, null
  // silently for an empty path.
  AssetRef* CheckAssetRef(const std::string& assetPath);
  AssetRef* GetAssetRef(uint32_t assetPathCRC);
  // Null when the catalogue lacks the name, or refuses it (not a plain file name).
  BundleRef* GetBundleRef(const std::string& bundleName);
  BaseOrUpdate GetBundleWitch(const std::string& bundleName) const;
  const std::map<uint32_t, std::shared_ptr<AssetRef>>& GetAssetDic() const { return AssetDic; }
  // Whether files of the update copy are read: false while "DownloadFlag" was set when the
  // catalogues were read, when there was no usable update catalogue, and once the copy is dropped.
  bool UpdateCopyUsable() const { return updateCopyUsable_; }

  // <root>/bundles/<name>, root being the per-user folder for Update and the packaged folder for
  // Base. An empty path (and an error line) for a name that is not a plain file name.
  static std::filesystem::path BundlePath(BaseOrUpdate baseOrUpdate, const std::string& bundleName);
  // <root>/bundles/config.bin, or config_temp.bin.
  static std::filesystem::path ConfigPath(BaseOrUpdate baseOrUpdate, bool isTemp);
  // Safe to use as a file name below "bundles/" (the update client's rule: not empty, no separator,
  // no "..", no NUL, not one of the catalogue files).
  static bool IsPlainBundleName(std::string_view name);

 private:
  struct LoadState;
  std::shared_ptr<AssetRef> FindAsset(uint32_t key);
  std::shared_ptr<AssetRef> CheckAsset(const std::string& assetPath);
  std::shared_ptr<BundleRef> FindBundle(const std::string& bundleName);
  // The load of a record, synchronous or asynchronous; null when it failed. A load during which
  // the update copy was dropped runs once more, from the packaged copy.
  AssetRef* LoadRecord(const std::string& path, std::type_index type);
  AssetRef* LoadRecordOnce(const std::string& path, std::type_index type);
  Engine::Task<std::shared_ptr<AssetRef>> LoadRecordAsync(const std::string& path, std::type_index type);
  Engine::Task<std::shared_ptr<AssetRef>> LoadRecordAsyncRetrying(std::string path, std::shared_ptr<AssetRef> record,
                                                                  std::type_index type);
  Engine::Task<std::shared_ptr<AssetRef>> LoadRecordAsyncOnce(std::shared_ptr<AssetRef> record, std::type_index type);
  // LoadRecordAsync for an asset about to be shown: its pictures that left memory are decoded on
  // workers before it completes, and a record unloaded during that wait is loaded again.
  Engine::Task<std::shared_ptr<AssetRef>> LoadRecordShownAsync(std::string_view path, std::type_index type);
  Engine::Task<std::shared_ptr<AssetRef>> LoadAndShowAsync(std::string path, std::type_index type);
  // The rest of an asynchronous clone or load, once the record is there.
  static Engine::Task<std::shared_ptr<Engine::Node>> InstantiateWhenLoaded(
      Engine::Task<std::shared_ptr<AssetRef>> loading);
  static Engine::Task<Engine::AssetObject> HandWhenLoaded(Engine::Task<std::shared_ptr<AssetRef>> loading,
                                                          Engine::Ref<Engine::Object> holder, std::type_index type);
  // The bundles a load of `record` needs, dependencies first; false (and an error line) when the
  // catalogue lacks one.
  static bool CollectBundles(const AssetRef& record, std::vector<std::shared_ptr<BundleRef>>& out);
  Engine::Task<bool> LoadAsync(std::shared_ptr<AssetRef> record, std::type_index type);
  Engine::Task<bool> OpenBundleAsync(std::shared_ptr<BundleRef> bundle);
  Engine::Task<bool> OpenBundleFile(std::shared_ptr<BundleRef> bundle);
  Engine::Task<void> OpenAndHold(std::shared_ptr<BundleRef> bundle, std::shared_ptr<AssetRef> record,
                                 std::shared_ptr<LoadState> state);
  // Keeps what an opening of `bundle` gave; false when it gave nothing, when the record went out
  // of use meanwhile, or when a bundle of the update catalogue does not match its entry (which
  // drops the update copy).
  bool Accept(BundleRef& bundle, std::shared_ptr<Engine::AssetBundle> opened);
  // Whether a bundle that must match its entry has the entry's size on disk, checked before the
  // file is read (a file grown to gigabytes would otherwise be read whole for its CRC); a
  // mismatch drops the update copy. A file that cannot be looked at is left to the opening.
  bool SizeOnDiskMatches(BundleRef& bundle);
  // Stops using the update copy for the rest of the run (see the top of this file).
  void DropUpdateCopy(const std::string& reason);
  static bool Hold(BundleRef& bundle, AssetRef* record);
  static void LetGo(AssetRef* record, const std::vector<std::shared_ptr<BundleRef>>& held);
  // Loaded, and its bundle not closed by the engine meanwhile (which drops the asset).
  static bool StillLoaded(AssetRef& record);
  static void Loaded(AssetRef& record, Engine::AssetObject object, std::type_index type);
  static bool RefuseShared(std::string_view assetPath, Engine::Object* owner, std::type_index type);
  static Engine::AssetObject Hand(AssetRef& record, const Engine::Ref<Engine::Object>& owner, std::type_index type);
  static std::shared_ptr<Engine::Node> Instantiate(AssetRef& record);

  bool updateCopyUsable_ = true;
  // Counts the drops of the update copy (at most one), so that a load can tell one happened.
  unsigned generation_ = 0;
  // The records the drop took out of use, kept so that pointers handed out stay valid.
  std::vector<std::shared_ptr<AssetRef>> retiredAssets_;
  std::vector<std::shared_ptr<BundleRef>> retiredBundles_;
};

}  // namespace Veltrane::Asset
