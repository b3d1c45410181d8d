/*
 * Turns an asset path into a shared asset or a new copy of a template. The path's CRC finds an
 * AssetRef, built on first use from the catalogue in force; it points to the asset's own bundle
 * and its dependencies, which are opened and take the record as a child before the object is read.
 * Synchronous and asynchronous loads work on the same records, so one can find the other's work
 * done. LoadConfigData has to run first, since without a catalogue no lookup succeeds. When a
 * bundle contradicts the update catalogue, DropUpdateCopy retires every record and the load is
 * tried once more from the packaged copy.
 */
#include "Asset/Loader.h"

#include <algorithm>
#include <span>

#include "Asset/CRC.h"
#include "Asset/Downloader.h"
#include "engine/asset/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/StringUtil.h"
#include "engine/render/Sprite.h"
#include "engine/task/Scheduler.h"

namespace Veltrane::Asset {
namespace fs = std::filesystem;

namespace {

std::string AssetName(const AssetRef& record) { return std::string(Loader::AssetRoot) + record.asset.AssetPath; }

// The size test comes first because the subtraction is unsigned: for "a.c" and ".prefab", 3 - 7
// would wrap and substr would throw.
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

fs::path Root(BaseOrUpdate baseOrUpdate) {
  return baseOrUpdate == BaseOrUpdate::Update ? Engine::Paths::UserDir() : Engine::Paths::PackagedDir();
}

// A task completed with `value` (it never suspends, and needs nothing the free lists do not keep).
template <class T>
Engine::Task<T> Ready(T value) {
  co_return value;
}

// The pictures shown with an asset: a template's (valid while the asset is held), or a picture's
// own (kept in `own`).
std::span<const std::shared_ptr<const Engine::SpritePixels>> PicturesOf(
    const Engine::AssetObject& asset, std::shared_ptr<const Engine::SpritePixels>& own) {
  if (std::shared_ptr<Engine::Template> t = asset.As<Engine::Template>()) return t->Pictures();
  if (std::shared_ptr<Engine::Sprite> sprite = asset.As<Engine::Sprite>(); sprite && sprite->Pixels()) {
    own = sprite->Pixels();
    // The span covers the caller's variable itself, so own must outlive the span and stay
    // unchanged while it is used.
    return {&own, 1};
  }
  return {};
}

// Whether showing the picture would decode it on the main thread (the rule DecodeAhead follows).
bool LeftMemory(const std::shared_ptr<const Engine::SpritePixels>& p) { return p && p->Trimmable() && !p->Resident(); }

}  // namespace

// What the bundle openings of one asynchronous load share.
struct Loader::LoadState {
  // Set by whichever opening fails; the others still run to their end, and LoadAsync reads it
  // after waiting for them all.
  bool failed = false;
  // The bundles this load entered the record into.
  std::vector<std::shared_ptr<BundleRef>> held;
};

Loader::Loader() = default;
Loader::~Loader() = default;

// ---- files ----

bool Loader::IsPlainBundleName(std::string_view name) { return Downloader::IsPlainFileName(name); }

// The name is checked before the join, so that "../x" cannot lead out of the bundles folder. A
// refused name gives an empty path.
fs::path Loader::BundlePath(BaseOrUpdate baseOrUpdate, const std::string& bundleName) {
  if (!IsPlainBundleName(bundleName)) {
    Engine::Log::Error("资源包名不是普通文件名，已拒绝： " + bundleName);
    return {};
  }
  return Root(baseOrUpdate) / "bundles" / bundleName;
}

fs::path Loader::ConfigPath(BaseOrUpdate baseOrUpdate, bool isTemp) {
  return Root(baseOrUpdate) / "bundles" / (isTemp ? "config_temp.bin" : "config.bin");
}

// ---- catalogues ----

Engine::Task<void> Loader::LoadConfigData() {
  // Asked once and kept: GetBundleWitch must pick files by the same answer that decides here
  // whether the update catalogue is read.
  updateCopyUsable_ = Downloader::UpdateCopyUsable();
  Engine::Task<std::shared_ptr<Config::Data>> base = LoadConfigData(BaseOrUpdate::Base, false);
  BaseData = co_await base;
  if (updateCopyUsable_) {
    Engine::Task<std::shared_ptr<Config::Data>> update = LoadConfigData(BaseOrUpdate::Update, false);
    UpdateData = co_await update;
    // Bundle files without their catalogue are not a copy to read from.
    updateCopyUsable_ = static_cast<bool>(UpdateData);
  } else {
    // A repeated call must not leave the update catalogue of an earlier one in use.
    UpdateData.reset();
    Engine::Log::Warning(
        "DownloadFlag is set (an asset update did not finish, or the update copy is marked for repair): the update "
        "copy is not used");
  }
}

Engine::Task<std::shared_ptr<Config::Data>> Loader::LoadConfigData(BaseOrUpdate baseOrUpdate, bool isTemp) {
  fs::path path = ConfigPath(baseOrUpdate, isTemp);
  // The lambda owns a copy of the path and touches nothing of the loader, because it runs on a
  // worker.
  Engine::Task<std::shared_ptr<Config::Data>> reading = Engine::RunOnWorker([path] { return Config::ReadFile(path); });
  std::shared_ptr<Config::Data> data = co_await reading;
  // A catalogue lacking either map counts as unreadable. For the update copy this also clears
  // updateCopyUsable_ in the caller.
  if (data && (!data->BundleArray || !data->AssetArray)) {
    Engine::Log::Error("asset catalogue " + path.string() + " has no bundle map or no asset map; it is not used");
    data.reset();
  }
  co_return data;
}

// ---- records ----

std::shared_ptr<AssetRef> Loader::FindAsset(uint32_t key) {
  // One record per key, so that all loads of an asset share its object, holders and pendingLoad. A
  // key the catalogue lacks is not remembered and is looked up again next time.
  if (auto it = AssetDic.find(key); it != AssetDic.end()) return it->second;
  const auto& data = ConfigData();
  if (!data || !data->AssetArray) return nullptr;
  auto entry = data->AssetArray->find(key);
  if (entry == data->AssetArray->end()) return nullptr;
  auto record = std::make_shared<AssetRef>(entry->second);
  record->bundleRef = FindBundle(record->asset.BundleName);
  if (record->asset.Dependencies) {
    // A null from FindBundle is stored too: dependencies[i] must stay in step with
    // Dependencies[i], from which CollectBundles takes the name of a lacking bundle.
    for (const std::string& name : *record->asset.Dependencies) record->dependencies.push_back(FindBundle(name));
  }
  AssetDic[key] = record;
  return record;
}

std::shared_ptr<BundleRef> Loader::FindBundle(const std::string& bundleName) {
  if (auto it = BundleDic.find(bundleName); it != BundleDic.end()) return it->second;
  const auto& data = ConfigData();
  if (!data || !data->BundleArray) return nullptr;
  auto entry = data->BundleArray->find(bundleName);
  if (entry == data->BundleArray->end()) return nullptr;
  if (!IsPlainBundleName(bundleName)) {
    Engine::Log::Error("资源包名不是普通文件名，已拒绝： " + bundleName);
    return nullptr;
  }
  // Where the file is read from is settled here, once per record: the update copy if it has the
  // file, else the packaged copy, even when the entry comes from the update catalogue.
  auto record = std::make_shared<BundleRef>(entry->second, GetBundleWitch(bundleName));
  record->bundle.Name = bundleName;  // the file is the one the key names
  // Under the update catalogue a file must have the listed size and CRC wherever it lies, so an
  // unchanged bundle read from the packaged copy is checked as well.
  record->mustMatch = data == UpdateData;
  BundleDic[bundleName] = record;
  return record;
}

std::shared_ptr<AssetRef> Loader::CheckAsset(const std::string& assetPath) {
  // An empty path gives null without an error line, unlike a path that is not in the catalogue.
  if (assetPath.empty()) return nullptr;
  uint32_t key = CRC::PathKey(assetPath);
  std::shared_ptr<AssetRef> record = FindAsset(key);
  if (!record) Engine::Log::Error(Engine::StrFormat("未找到资源： path {0} assetPathCRC {1}", assetPath, key));
  return record;
}

// The raw pointers of these three outlive the temporary shared_ptr because the dictionaries own
// the records, and after DropUpdateCopy the retired lists do.
AssetRef* Loader::CheckAssetRef(const std::string& assetPath) { return CheckAsset(assetPath).get(); }
AssetRef* Loader::GetAssetRef(uint32_t assetPathCRC) { return FindAsset(assetPathCRC).get(); }
BundleRef* Loader::GetBundleRef(const std::string& bundleName) { return FindBundle(bundleName).get(); }

BaseOrUpdate Loader::GetBundleWitch(const std::string& bundleName) const {
  if (!updateCopyUsable_ || !IsPlainBundleName(bundleName)) return BaseOrUpdate::Base;
  // With an error code, a missing folder or an unreadable file answers false, hence Base, instead
  // of throwing.
  std::error_code ec;
  return fs::is_regular_file(BundlePath(BaseOrUpdate::Update, bundleName), ec) ? BaseOrUpdate::Update
                                                                               : BaseOrUpdate::Base;
}

// ---- loading ----

bool Loader::CollectBundles(const AssetRef& record, std::vector<std::shared_ptr<BundleRef>>& out) {
  const auto lacking = [&](const std::string& name) {
    Engine::Log::Error("资源 " + AssetName(record) + " 所需的资源包 " + name + " 不在资源目录中");
    return false;
  };
  for (size_t i = 0; i < record.dependencies.size(); ++i) {
    if (!record.dependencies[i]) return lacking((*record.asset.Dependencies)[i]);
    out.push_back(record.dependencies[i]);
  }
  if (!record.bundleRef) return lacking(record.asset.BundleName);
  // The asset's own bundle must come last, since callers read the object from bundles.back().
  // Dependencies A and B with own bundle C give A, B, C.
  out.push_back(record.bundleRef);
  return true;
}

// True only when this call entered the record. Callers collect just those bundles for LetGo, so a
// failed load takes back its own entries and leaves those that were there before.
bool Loader::Hold(BundleRef& bundle, AssetRef* record) {
  if (bundle.HasChild(record)) return false;
  bundle.children.push_back(record);
  return true;
}

void Loader::LetGo(AssetRef* record, const std::vector<std::shared_ptr<BundleRef>>& held) {
  for (const auto& bundle : held) bundle->RemoveChild(record);
}

// Not a plain query: it can reset assetObject, which leaves the record ready for a fresh load.
bool Loader::StillLoaded(AssetRef& record) {
  if (!record.IsLoaded()) return false;
  // A bundle closed behind the loader's back took its objects with it: load the asset again.
  if (record.bundleRef && !record.bundleRef->IsOpen()) {
    record.assetObject.Reset();
    return false;
  }
  return true;
}

void Loader::Loaded(AssetRef& record, Engine::AssetObject object, std::type_index type) {
  record.assetObject = std::move(object);
  // A Template request for "ui/a.prefab" gives true; the same path loaded as another type gives
  // false.
  record.isTemplate = type == typeid(Engine::Template) && EndsWith(record.asset.AssetPath, ".prefab");
}

// A null result with a changed generation_ means that the update copy was dropped during the
// attempt, so a second one can succeed with packaged records: 0 before, 1 after a bundle with a
// wrong CRC, then the retry. With an unchanged number the failure is final.
AssetRef* Loader::LoadRecord(const std::string& path, std::type_index type) {
  const unsigned generation = generation_;
  AssetRef* record = LoadRecordOnce(path, type);
  if (!record && generation_ != generation) record = LoadRecordOnce(path, type);
  return record;
}

AssetRef* Loader::LoadRecordOnce(const std::string& path, std::type_index type) {
  std::shared_ptr<AssetRef> record = CheckAsset(path);
  if (!record) return nullptr;
  if (StillLoaded(*record)) {
    record->UpdateUsage();
    return record.get();
  }
  std::vector<std::shared_ptr<BundleRef>> bundles;
  if (!CollectBundles(*record, bundles)) return nullptr;
  std::vector<std::shared_ptr<BundleRef>> held;
  for (const auto& bundle : bundles) {
    // The order of the tests matters: an open bundle is not checked again, and a file of the wrong
    // size is refused before it is opened.
    if (!bundle->IsOpen() &&
        (!SizeOnDiskMatches(*bundle) ||
         !Accept(*bundle, Engine::AssetBundle::LoadFromFile(BundlePath(bundle->witch, bundle->bundle.Name))))) {
      LetGo(record.get(), held);
      return nullptr;
    }
    if (Hold(*bundle, record.get())) held.push_back(bundle);
  }
  record->UpdateUsage();
  // Reached only when every bundle in the list is open, with the record entered in each.
  Engine::AssetObject object = bundles.back()->assetBundle->LoadAsset(AssetName(*record), type);
  if (!object) {
    LetGo(record.get(), held);
    return nullptr;
  }
  Loaded(*record, std::move(object), type);
  return record.get();
}

// Not a coroutine: a record that is loaded already comes back at once, and the path is copied only
// for a load that has to wait.
Engine::Task<std::shared_ptr<AssetRef>> Loader::LoadRecordAsync(const std::string& path, std::type_index type) {
  std::shared_ptr<AssetRef> record = CheckAsset(path);
  if (!record) return Ready<std::shared_ptr<AssetRef>>(nullptr);
  if (StillLoaded(*record)) {
    record->UpdateUsage();
    return Ready(std::move(record));
  }
  return LoadRecordAsyncRetrying(path, std::move(record), type);
}

// The asynchronous counterpart of LoadRecord. Path and record are taken by value because the
// coroutine outlives its caller's variables once it suspends.
Engine::Task<std::shared_ptr<AssetRef>> Loader::LoadRecordAsyncRetrying(std::string path,
                                                                        std::shared_ptr<AssetRef> record,
                                                                        std::type_index type) {
  const unsigned generation = generation_;
  Engine::Task<std::shared_ptr<AssetRef>> first = LoadRecordAsyncOnce(std::move(record), type);
  std::shared_ptr<AssetRef> loaded = co_await first;
  // The number also changes when some other load dropped the update copy during the wait; that
  // earns a second try as well.
  if (loaded || generation_ == generation) co_return loaded;
  // The old record is retired by now, so the path has to be looked up again to reach the one built
  // from the packaged catalogue.
  std::shared_ptr<AssetRef> again = CheckAsset(path);
  if (!again) co_return nullptr;
  Engine::Task<std::shared_ptr<AssetRef>> second = LoadRecordAsyncOnce(std::move(again), type);
  std::shared_ptr<AssetRef> reloaded = co_await second;
  co_return reloaded;
}

// Not a coroutine: a record that is loaded, with its pictures in memory, comes back at once without
// a copy of the path.
Engine::Task<std::shared_ptr<AssetRef>> Loader::LoadRecordShownAsync(std::string_view path, std::type_index type) {
  if (!path.empty()) {
    // FindAsset rather than CheckAsset: an unknown path falls through to LoadAndShowAsync, whose
    // own lookup writes the error line, so it appears once.
    std::shared_ptr<AssetRef> record = FindAsset(CRC::PathKey(path));
    std::shared_ptr<const Engine::SpritePixels> own;
    if (record && StillLoaded(*record)) {
      std::span<const std::shared_ptr<const Engine::SpritePixels>> pictures = PicturesOf(record->assetObject, own);
      // none_of is true for an empty span, so an asset without pictures also comes back at once.
      if (std::none_of(pictures.begin(), pictures.end(), LeftMemory)) {
        record->UpdateUsage();
        return Ready(std::move(record));
      }
    }
  }
  return LoadAndShowAsync(std::string(path), type);
}

Engine::Task<std::shared_ptr<AssetRef>> Loader::LoadAndShowAsync(std::string path, std::type_index type) {
  std::shared_ptr<AssetRef> record;
  // Twice at most: the update copy is dropped once in a run.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Engine::Task<std::shared_ptr<AssetRef>> loading = LoadRecordAsync(path, type);
    record = co_await loading;
    if (!record) co_return nullptr;
    // What is handed out is shown at once: its pictures that left memory are decoded again on
    // workers first.
    std::shared_ptr<const Engine::SpritePixels> own;
    std::span<const std::shared_ptr<const Engine::SpritePixels>> pictures = PicturesOf(record->assetObject, own);
    // Nothing was waited for since the load ended, so the record cannot have been unloaded in
    // between.
    if (pictures.empty()) co_return record;
    if (std::any_of(pictures.begin(), pictures.end(), LeftMemory)) {
      // The vector holds its own references, since a drop during the wait may release the asset
      // whose pictures the span points to.
      std::vector<std::shared_ptr<const Engine::SpritePixels>> decode(pictures.begin(), pictures.end());
      Engine::Task<void> decoding = Engine::SpritePixels::DecodeAhead(std::move(decode));
      co_await decoding;
    }
    // Another load may have dropped the update copy meanwhile, which unloads every record: the
    // asset is then loaded again, from the packaged copy.
    if (StillLoaded(*record)) co_return record;
  }
  // Reached only when the record was found unloaded after decoding in both attempts.
  Engine::Log::Error("asset unloaded again while its pictures were decoded: path " + path);
  co_return nullptr;
}

Engine::Task<std::shared_ptr<AssetRef>> Loader::LoadRecordAsyncOnce(std::shared_ptr<AssetRef> record,
                                                                    std::type_index type) {
  // On the second try the record is a fresh one, which another load may have filled already.
  if (StillLoaded(*record)) {
    record->UpdateUsage();
    co_return record;
  }
  if (record->pendingLoad && !record->pendingLoad->IsCompleted()) {
    // Another request is loading it: share that load.
    Engine::Task<bool> shared = *record->pendingLoad;
    // shared is a copy of the task because LoadAsync resets pendingLoad at its end, while this
    // coroutine may still be waiting.
    bool ok = co_await shared;
    // ok alone is not enough: the record may have been unloaded between the end of that load and
    // this resumption.
    if (!ok || !record->IsLoaded()) co_return nullptr;
    record->UpdateUsage();
    co_return record;
  }
  Engine::Task<bool> loading = LoadAsync(record, type);
  // A load that finished without suspending has already cleared pendingLoad; storing it now would
  // leave a finished task on the record.
  if (!loading.IsCompleted()) record->pendingLoad = loading;
  bool ok = co_await loading;
  co_return ok ? record : nullptr;
}

Engine::Task<bool> Loader::LoadAsync(std::shared_ptr<AssetRef> record, std::type_index type) {
  std::vector<std::shared_ptr<BundleRef>> bundles;
  auto state = std::make_shared<LoadState>();
  state->failed = !CollectBundles(*record, bundles);
  if (!state->failed) {
    // Every dependency at once, then the asset's own bundle.
    std::vector<Engine::Task<void>> dependencies;
    // i + 1 leaves out the last entry, the asset's own bundle: of three bundles, 0 and 1 open
    // together and 2 follows. CollectBundles succeeded, so there is at least one.
    for (size_t i = 0; i + 1 < bundles.size(); ++i) dependencies.push_back(OpenAndHold(bundles[i], record, state));
    Engine::Task<void> all = Engine::WhenAll(std::move(dependencies));
    // Failures are reported through state, so the wait covers all openings and state->held is
    // complete before LetGo uses it.
    co_await all;
    // The update copy may have been dropped during the wait; a retired bundle belongs to the old
    // catalogue and must not be opened.
    if (bundles.back()->retired) state->failed = true;
    if (!state->failed) {
      Engine::Task<void> own = OpenAndHold(bundles.back(), record, state);
      co_await own;
    }
    // The bundle can be closed between its opening and this resumption, and assetBundle is
    // dereferenced just below.
    if (!state->failed && !bundles.back()->IsOpen()) state->failed = true;
    if (!state->failed) {
      record->UpdateUsage();
      Engine::Task<Engine::AssetObject> loading = bundles.back()->assetBundle->LoadAssetAsync(AssetName(*record), type);
      Engine::AssetObject object = co_await loading;
      // A record that went out of use meanwhile keeps nothing: the load runs again from the packaged copy.
      if (object && !bundles.back()->retired)
        Loaded(*record, std::move(object), type);
      else
        state->failed = true;
    }
    if (state->failed) LetGo(record.get(), state->held);
  }
  // Cleared on success and failure alike, so that a later request starts its own load instead of
  // joining this one.
  record->pendingLoad.reset();
  co_return !state->failed;
}

// The shared pointers are taken by value to keep bundle, record and state alive during the wait.
// The outcome goes into state because the task itself carries no result.
Engine::Task<void> Loader::OpenAndHold(std::shared_ptr<BundleRef> bundle, std::shared_ptr<AssetRef> record,
                                       std::shared_ptr<LoadState> state) {
  Engine::Task<bool> opening = OpenBundleAsync(bundle);
  bool opened = co_await opening;
  if (!opened) {
    state->failed = true;
    co_return;
  }
  if (Hold(*bundle, record.get())) state->held.push_back(bundle);
}

Engine::Task<bool> Loader::OpenBundleAsync(std::shared_ptr<BundleRef> bundle) {
  // Tested before IsOpen and pendingOpen, so a retired bundle is never opened again nor joined
  // while it opens.
  if (bundle->retired) return Engine::Task<bool>::FromResult(false);
  if (bundle->IsOpen()) return Engine::Task<bool>::FromResult(true);
  // Overlapping requests get the same task, so the file is opened once for all of them.
  if (bundle->pendingOpen && !bundle->pendingOpen->IsCompleted()) return *bundle->pendingOpen;
  Engine::Task<bool> opening = OpenBundleFile(bundle);
  if (!opening.IsCompleted()) bundle->pendingOpen = opening;
  return opening;
}

Engine::Task<bool> Loader::OpenBundleFile(std::shared_ptr<BundleRef> bundle) {
  // Nothing has suspended yet, so on this exit the caller receives a completed task and
  // pendingOpen stays unset.
  if (!SizeOnDiskMatches(*bundle)) co_return false;
  Engine::Task<std::shared_ptr<Engine::AssetBundle>> opening =
      Engine::AssetBundle::LoadFromFileAsync(BundlePath(bundle->witch, bundle->bundle.Name));
  std::shared_ptr<Engine::AssetBundle> opened = co_await opening;
  // Those who wait hold copies of the task, so clearing the field does not cut them off.
  bundle->pendingOpen.reset();
  if (bundle->IsOpen()) co_return true;  // a synchronous load opened (and checked) it meanwhile
  co_return Accept(*bundle, std::move(opened));
}

bool Loader::SizeOnDiskMatches(BundleRef& bundle) {
  // A retired bundle passes here because Accept is the one to refuse it; reporting it again would
  // serve nothing.
  if (!bundle.mustMatch || bundle.retired) return true;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(BundlePath(bundle.witch, bundle.bundle.Name), ec);
  // A file whose size cannot be read passes and is left to Accept, which reports that it does not
  // open. A negative Size matches no file: it is tested before the cast, which would make it a
  // huge number. With Size 100, a file of 100 bytes passes and one of 96 drops the update copy.
  if (ec || (bundle.bundle.Size >= 0 && size == static_cast<uintmax_t>(bundle.bundle.Size))) return true;
  // A mismatch in a packaged file drops the update copy too, since the update catalogue then does
  // not describe the files present.
  const char* copy = bundle.witch == BaseOrUpdate::Update ? "update copy" : "packaged copy";
  DropUpdateCopy(Engine::StrFormat("bundle {0} ({1}) has {2} bytes on disk, its catalogue entry {3} bytes",
                                   bundle.bundle.Name, copy, size, bundle.bundle.Size));
  return false;
}

// Synchronous and asynchronous openings both end here, and assetBundle is set nowhere else, so an
// open bundle has passed these checks.
bool Loader::Accept(BundleRef& bundle, std::shared_ptr<Engine::AssetBundle> opened) {
  // Only the loader opens files of the update copy, so a refused one is closed; a packaged file
  // may be the one another record opens, and is left to it.
  const auto refuse = [&] {
    if (opened && bundle.witch == BaseOrUpdate::Update) opened->Unload(true);
    return false;
  };
  // Comes first, because the bundle may have been retired while its file was opening and must then
  // neither be compared nor stored.
  if (bundle.retired) return refuse();
  if (bundle.mustMatch) {
    const Config::Bundle& entry = bundle.bundle;
    std::string fault;
    if (!opened) {
      fault = "does not open";
    } else if (opened->FileSize() != static_cast<uint64_t>(entry.Size) || opened->FileCrc() != entry.Crc) {
      fault = Engine::StrFormat("has {0} bytes and CRC {1}, its catalogue entry {2} bytes and CRC {3}",
                                opened->FileSize(), opened->FileCrc(), entry.Size, entry.Crc);
    }
    if (!fault.empty()) {
      const char* copy = bundle.witch == BaseOrUpdate::Update ? "update copy" : "packaged copy";
      // The drop closes only bundles already stored in a record. The file just opened is not yet
      // one of them, so refuse has to deal with it afterwards. bundle and entry stay valid, as
      // retiredBundles_ keeps the record.
      DropUpdateCopy("bundle " + entry.Name + " (" + copy + ") " + fault);
      return refuse();
    }
  }
  // Under the packaged catalogue a file that does not open fails this load alone; there is no
  // other copy to turn to.
  if (!opened) return false;
  bundle.assetBundle = std::move(opened);
  return true;
}

void Loader::DropUpdateCopy(const std::string& reason) {
  // UpdateData is reset below, so further faults found by loads still running return here and the
  // work is done once.
  if (!UpdateData) return;
  Engine::Log::Error("the asset update copy is not used for the rest of this run: " + reason +
                     "; everything is read from the packaged copy, and the update copy is marked for repair");
  UpdateData.reset();
  updateCopyUsable_ = false;
  // Tells the loads in progress that their failure came with a change of catalogue and is worth
  // one more try.
  ++generation_;
  // The mark: while it is set no start reads the update copy, and the next update rebuilds it.
  Engine::Prefs::SetInt(DownloadFlagKey, 1);
  Engine::Prefs::Save();
  // Every bundle opened so far is closed; what holders already have stays usable. New records
  // come from the packaged catalogue and never share an opened bundle with the old ones.
  for (auto& [name, bundle] : BundleDic) {
    // Set on the record itself because suspended loads hold pointers to it and test the flag when
    // they resume.
    bundle->retired = true;
    if (bundle->IsOpen()) bundle->assetBundle->Unload(false);
    bundle->assetBundle.reset();
    bundle->children.clear();
    // Retired records are kept, not destroyed: raw pointers handed out by GetBundleRef and
    // GetAssetRef still refer to them.
    retiredBundles_.push_back(bundle);
  }
  for (auto& [key, record] : AssetDic) {
    // Makes StillLoaded answer false for loads that resume with this record.
    record->assetObject.Reset();
    retiredAssets_.push_back(record);
  }
  // From here on FindBundle and FindAsset miss, and build new records from the packaged catalogue.
  BundleDic.clear();
  AssetDic.clear();
}

// ---- the operations ----

std::shared_ptr<Engine::Node> Loader::Instantiate(AssetRef& record) {
  std::shared_ptr<Engine::Template> t = record.assetObject.As<Engine::Template>();
  if (!t) {
    Engine::Log::Error("资源不是模板，无法克隆： path " + AssetName(record));
    return nullptr;
  }
  std::shared_ptr<Engine::Node> clone = t->Instantiate(nullptr);
  if (!clone) return nullptr;
  // Each clone is entered as a holder of the record; removing the destroyed ones first keeps the
  // list from growing with every clone ever made.
  record.DropDestroyedHolders();
  record.AddHolder(Engine::Ref<Engine::Object>(clone.get()));
  return clone;
}

std::shared_ptr<Engine::Node> Loader::Clone(const std::string& path) {
  AssetRef* record = LoadRecord(path, typeid(Engine::Template));
  return record ? Instantiate(*record) : nullptr;
}

// Not a coroutine itself, so the view is used only during this call; what waits is given the
// loading task and no path.
Engine::Task<std::shared_ptr<Engine::Node>> Loader::Clone_Async(std::string_view path) {
  Engine::Task<std::shared_ptr<AssetRef>> loading = LoadRecordShownAsync(path, typeid(Engine::Template));
  return InstantiateWhenLoaded(std::move(loading));
}

Engine::Task<std::shared_ptr<Engine::Node>> Loader::InstantiateWhenLoaded(
    Engine::Task<std::shared_ptr<AssetRef>> loading) {
  std::shared_ptr<AssetRef> record = co_await loading;
  co_return record ? Instantiate(*record) : nullptr;
}

bool Loader::RefuseShared(std::string_view assetPath, Engine::Object* owner, std::type_index type) {
  // Clone gives each caller its own nodes, whereas this way would hand out the shared template.
  // The suffix is tested too, as a .prefab path can be requested under another type.
  if (type == typeid(Engine::Node) || type == typeid(Engine::Template) || EndsWith(assetPath, ".prefab")) {
    Engine::Log::Error("模板只能通过 Clone 获取： path " + std::string(assetPath));
    return true;
  }
  if (Engine::IsNull(owner)) {
    Engine::Log::Error("加载资源需要一个所有者对象： path " + std::string(assetPath));
    return true;
  }
  return false;
}

Engine::AssetObject Loader::Hand(AssetRef& record, const Engine::Ref<Engine::Object>& owner, std::type_index type) {
  record.DropDestroyedHolders();
  record.AddHolder(owner);
  // A record keeps the object of the type it was loaded as. Asking for it later as another type
  // gives an empty object, not one of the wrong type.
  return record.assetObject.Type() == type ? record.assetObject : Engine::AssetObject();
}

Engine::AssetObject Loader::LoadAsset(const std::string& assetPath, Engine::Object* owner, std::type_index type) {
  if (RefuseShared(assetPath, owner, type)) return {};
  AssetRef* record = LoadRecord(assetPath, type);
  if (!record) return {};
  return Hand(*record, Engine::Ref<Engine::Object>(owner), type);
}

Engine::Task<Engine::AssetObject> Loader::LoadAsset_Async(std::string_view assetPath, Engine::Object* owner,
                                                          std::type_index type) {
  if (RefuseShared(assetPath, owner, type)) return Ready(Engine::AssetObject());
  // Taken before any wait: the owner may be destroyed while the load runs, and the raw pointer
  // must not be used after that.
  Engine::Ref<Engine::Object> holder(owner);
  Engine::Task<std::shared_ptr<AssetRef>> loading = LoadRecordShownAsync(assetPath, type);
  return HandWhenLoaded(std::move(loading), std::move(holder), type);
}

Engine::Task<Engine::AssetObject> Loader::HandWhenLoaded(Engine::Task<std::shared_ptr<AssetRef>> loading,
                                                         Engine::Ref<Engine::Object> holder, std::type_index type) {
  std::shared_ptr<AssetRef> record = co_await loading;
  if (!record) co_return Engine::AssetObject();
  co_return Hand(*record, holder, type);
}

namespace {

// Keeps the decoded pixels of what was loaded ahead on behalf of its node in memory while the node
// lives (a picture that nothing shows for a while leaves memory and would be decoded again when it
// is first shown); once the node is gone the usual rule applies.
class PreloadedPictures : public Engine::Component {
 public:
  void Keep(std::span<const std::shared_ptr<const Engine::SpritePixels>> pictures) {
    for (const auto& picture : pictures) {
      if (!picture) continue;
      // Counted once per entry in kept_, so a picture preloaded twice for a node is added twice
      // and released twice.
      picture->AddUser();
      kept_.push_back(picture);
    }
  }
  void OnDestroy() override {
    for (const auto& picture : kept_) picture->RemoveUser();
    kept_.clear();
  }

 private:
  std::vector<std::shared_ptr<const Engine::SpritePixels>> kept_;
};

}  // namespace

Engine::Task<bool> Loader::Preload_Async(std::string assetPath, Engine::Object* owner, std::type_index type) {
  if (Engine::IsNull(owner)) {
    Engine::Log::Error("加载资源需要一个所有者对象： path " + assetPath);
    co_return false;
  }
  Engine::Ref<Engine::Object> holder(owner);
  // Unlike LoadAsset this accepts templates, since the caller gets only a bool. Pictures that left
  // memory are not decoded here either.
  Engine::Task<std::shared_ptr<AssetRef>> loading = LoadRecordAsync(assetPath, type);
  std::shared_ptr<AssetRef> record = co_await loading;
  if (!record) co_return false;
  record->DropDestroyedHolders();
  record->AddHolder(holder);
  // The owner is reached through holder because time has passed since the call. An owner that is
  // not a node still holds the asset, but no pictures are kept for it.
  if (auto* node = dynamic_cast<Engine::Node*>(holder.Get())) {
    auto* kept = node->GetComponent<PreloadedPictures>();
    // One component gathers the pictures of all preloads made for the node.
    if (!kept) kept = node->AddComponent<PreloadedPictures>();
    // own needs to last only through Keep, which copies the shared pointers.
    std::shared_ptr<const Engine::SpritePixels> own;
    kept->Keep(PicturesOf(record->assetObject, own));
  }
  co_return true;
}

}  // namespace Veltrane::Asset
