/*
 * Opens asset bundles and hands out decoded assets, one open bundle per file and one cached object
 * per name and type. A load passes through Prepare (cache and refusals), ReadAndDecode (bytes to
 * object) and Finish (links to other assets, then caches). The async paths run reading and
 * decoding on a worker and do the rest after the co_await. Since other loads or an Unload can
 * happen during a wait, they look at the shared maps again on resuming. Those maps have no lock,
 * so the worker jobs leave them alone.
 */
#include "engine/asset/AssetBundle.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>

#include "engine/asset/AssetTypes.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/task/Scheduler.h"

namespace Engine {
namespace fs = std::filesystem;
namespace {

// `open` holds strong references, so a bundle stays open until Unload takes it out, even if no
// caller keeps it. `pending` holds file opens still under way, so that a second request for the
// same path joins the first.
struct OpenBundles {
  std::map<std::string, std::shared_ptr<AssetBundle>> open;
  std::map<std::string, Task<std::shared_ptr<AssetBundle>>> pending;
};
OpenBundles& Bundles() {
  static OpenBundles b;
  return b;
}

// Atomic because Read::FromFile also runs on workers. It counts attempts, so a file that fails its
// checks is counted too.
std::atomic<uint64_t> fileReads{0};

// Linking an asset may load the assets it names, which link in turn; content nests one or two
// levels, a crafted bundle could nest thousands and overflow the stack.
constexpr int MaxLinkDepth = 16;
// Counts the link callbacks now nested on this thread, across all bundles, since a linked asset
// may sit in another bundle.
thread_local int linkDepth = 0;

// Makes spellings of one path share a key: "a/../b" and "b" give the same string. The clean-up is
// purely textual, so a symbolic link and its target stay two keys.
std::string FileKey(const fs::path& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  return (ec ? path : abs).lexically_normal().string();
}

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (size_t done = 0; done < bytes.size();) {
    // zlib takes its length as a uInt, which can be narrower than size_t, so the bytes go in
    // pieces of at most 1 GiB, each continuing the running checksum: 2.5 GiB takes three calls.
    uInt chunk = static_cast<uInt>(std::min<size_t>(bytes.size() - done, 1u << 30));
    crc = crc32(crc, bytes.data() + done, chunk);
    done += chunk;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace

// A checked bundle and what its bytes were.
struct AssetBundle::Read {
  std::shared_ptr<const BundleFile> file;
  uint64_t size = 0;
  uint32_t crc = 0;
  explicit operator bool() const { return static_cast<bool>(file); }

  // Checks bytes as a bundle; any thread. Logs one error line on failure.
  static Read FromBytes(std::vector<uint8_t> bytes, std::string_view label) {
    Read read;
    // Size and checksum must be taken before the bytes are moved into the parser.
    read.size = bytes.size();
    read.crc = Crc32(bytes);
    read.file = BundleFile::Parse(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), label);
    return read;
  }
  // Reads and checks a bundle file, keeping its table and the open file; any thread. Logs one
  // error line on failure.
  static Read FromFile(const fs::path& path) {
    ++fileReads;
    BundleFile::Opened opened = BundleFile::Open(path, path.string());
    Read read;
    read.size = opened.size;
    read.crc = opened.crc;
    read.file = std::move(opened.file);
    return read;
  }
};

namespace {

struct Decoded {
  std::shared_ptr<void> object;
  bool badBytes = false;  // the bytes were read but do not decode: they never will
};

// Reads an entry's bytes (from the file, for a bundle opened from one) and decodes them; the bytes
// are dropped once decoded. Any thread.
Decoded ReadAndDecode(const BundleFile& file, const BundleFile::Entry& entry, const AssetType& type,
                      const std::string& name) {
  std::optional<BundleFile::EntryBytes> bytes = file.Read(entry);
  // A failed read leaves `badBytes` false, so a later load tries again. Only bytes that were read
  // and did not decode set it, and the callers then remember the asset as undecodable.
  if (!bytes) return {};
  Decoded decoded;
  Guard([&] { decoded.object = type.decode(bytes->Span(), name); },
        [&name](const std::string& text) { Log::Error("cannot decode asset " + name + ": " + text); });
  decoded.badBytes = !decoded.object;
  return decoded;
}

}  // namespace

AssetBundle::AssetBundle(Read read, std::string name, std::string key)
    : file_(std::move(read.file)),
      name_(std::move(name)),
      key_(std::move(key)),
      fileSize_(read.size),
      fileCrc_(read.crc) {}

AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const fs::path& path) {
  std::string key = FileKey(path);
  OpenBundles& b = Bundles();
  if (auto it = b.open.find(key); it != b.open.end()) return it->second;
  Read file = Read::FromFile(path);
  if (!file) return nullptr;
  if (auto it = b.open.find(key); it != b.open.end()) return it->second;
  std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(file), path.filename().string(), key));
  b.open[key] = bundle;
  return bundle;
}

Task<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromFileAsync(const fs::path& path) {
  std::string key = FileKey(path);
  OpenBundles& b = Bundles();
  if (auto it = b.open.find(key); it != b.open.end()) return Task<std::shared_ptr<AssetBundle>>::FromResult(it->second);
  if (auto it = b.pending.find(key); it != b.pending.end()) return it->second;
  Task<std::shared_ptr<AssetBundle>> opening = OpenAsync(path, key);
  // Only an unfinished open is recorded. OpenAsync erases the key when it resumes, so an entry
  // added after it had finished would stay for good.
  if (!opening.IsCompleted()) b.pending[key] = opening;
  return opening;
}

Task<std::shared_ptr<AssetBundle>> AssetBundle::OpenAsync(fs::path path, std::string key) {
  Task<Read> reading = RunOnWorker([path] { return Read::FromFile(path); });
  Read file = co_await reading;
  OpenBundles& b = Bundles();
  // Erased before the result is looked at, so that after a failure the next request starts a new
  // read.
  b.pending.erase(key);
  // A LoadFromFile of the same path may have opened the bundle while the worker read. That
  // instance wins and this read is dropped, which keeps one bundle per key.
  if (auto it = b.open.find(key); it != b.open.end()) co_return it->second;
  if (!file) co_return nullptr;
  std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(file), path.filename().string(), key));
  b.open[key] = bundle;
  co_return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, const std::string& name) {
  // The prefix keeps names of in-memory bundles apart from file paths. A name already in use is
  // refused instead of giving back the open bundle, since the new bytes may differ from it.
  std::string key = "memory:" + name;
  OpenBundles& b = Bundles();
  if (b.open.count(key)) {
    Log::Error("a bundle named " + name + " is already open");
    return nullptr;
  }
  Read file = Read::FromBytes(std::move(bytes), name);
  if (!file) return nullptr;
  std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(file), name, key));
  b.open[key] = bundle;
  return bundle;
}

// Returns a copy of the list, so callers can unload bundles while they walk it; Unload erases from
// the map itself.
std::vector<std::shared_ptr<AssetBundle>> AssetBundle::AllLoaded() {
  std::vector<std::shared_ptr<AssetBundle>> out;
  for (auto& [key, bundle] : Bundles().open) out.push_back(bundle);
  return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
  for (auto& bundle : AllLoaded()) bundle->Unload(unloadAllLoadedObjects);
}

int AssetBundle::UnloadUnusedAssets() {
  // A released template lets go of the sprites it named, so repeat until a pass frees nothing.
  int released = 0;
  for (bool again = true; again;) {
    again = false;
    for (auto& bundle : AllLoaded()) {
      for (auto it = bundle->loaded_.begin(); it != bundle->loaded_.end();) {
        // A count of 1 means that only this cache holds the object. If a sprite is visited before
        // the template that names it, the first pass frees the template, the second the sprite,
        // the third finds nothing, and the result is 2.
        if (it->second.UseCount() == 1) {
          it = bundle->loaded_.erase(it);
          ++released;
          again = true;
        } else {
          ++it;
        }
      }
    }
  }
  return released;
}

uint64_t AssetBundle::FileReads() { return fileReads.load(); }

size_t AssetBundle::DataBytesHeld() const { return file_ ? file_->DataBytesHeld() : 0; }

bool AssetBundle::Contains(std::string_view assetName) const {
  return !unloaded_ && file_ && file_->Find(assetName) != nullptr;
}

std::string AssetBundle::KindOf(std::string_view assetName) const {
  if (unloaded_ || !file_) return {};
  const BundleFile::Entry* e = file_->Find(assetName);
  return e ? e->kind : std::string();
}

std::vector<std::string> AssetBundle::AllAssetNames() const {
  std::vector<std::string> out;
  if (unloaded_ || !file_) return out;
  for (const auto& e : file_->Entries()) out.push_back(e.name);
  return out;
}

// Three outcomes: an entry means that the caller must decode it; null with `failed` false means
// that `cached` holds the answer; null with `failed` true means that the load is refused.
// `assetType` is set for use whenever an entry is returned.
const BundleFile::Entry* AssetBundle::Prepare(const std::string& assetName, std::type_index type, bool& failed,
                                              AssetObject& cached, std::shared_ptr<const AssetType>& assetType) {
  failed = true;
  if (unloaded_) {
    Log::Error("cannot load " + assetName + ": bundle " + name_ + " is unloaded");
    return nullptr;
  }
  if (auto it = loaded_.find(Key(assetName, type)); it != loaded_.end()) {
    failed = false;
    cached = it->second;
    return nullptr;
  }
  if (undecodable_.count(Key(assetName, type))) return nullptr;  // reported when it failed
  // Catches cycles: while A links it loads B, B's link step asks for A again, and A is still in
  // `linking_`. Without this the two would recurse until the depth limit.
  if (linking_.count(Key(assetName, type))) {
    Log::Error("cannot load " + assetName + ": it names itself, directly or through the assets it names");
    return nullptr;
  }
  const BundleFile::Entry* entry = file_->Find(assetName);
  if (!entry) {
    Log::Error("asset " + assetName + " is not in bundle " + name_);
    return nullptr;
  }
  assetType = AssetTypes::Find(type);
  if (!assetType) {
    Log::Error(std::string("cannot load ") + assetName + ": no asset type is registered for " + type.name());
    return nullptr;
  }
  // Checked before decoding, so a decoder is never given the bytes of another kind of asset.
  if (assetType->kind != entry->kind) {
    Log::Error("asset " + assetName + " in bundle " + name_ + " is of kind '" + entry->kind + "', not a " +
               assetType->typeName);
    return nullptr;
  }
  failed = false;
  return entry;
}

// Links a decoded object and caches it. The cache is written only after linking succeeds, so a
// half-linked object is never handed out; a null object gives an empty result.
AssetObject AssetBundle::Finish(const std::string& assetName, const std::shared_ptr<const AssetType>& assetType,
                                std::shared_ptr<void> object) {
  if (!object) return {};
  if (assetType->link) {
    if (linkDepth >= MaxLinkDepth) {
      Log::Error("cannot load " + assetName + ": the assets it names are nested too deeply");
      return {};
    }
    AssetLinkContext context{this, assetName};
    const Key key(assetName, assetType->type);
    linking_.insert(key);
    ++linkDepth;
    // Undoes the mark and the depth count on every way out of this block, the early return
    // included. It refers to `key`, which is declared before it and so outlives it.
    struct Unmark {
      std::set<Key>& set;
      const Key& key;
      ~Unmark() {
        set.erase(key);
        --linkDepth;
      }
    } unmark{linking_, key};
    // Starts false, so a link callback that throws before giving an answer counts as a failure.
    bool linked = false;
    Guard([&] { linked = assetType->link(object.get(), context); },
          [&assetName](const std::string& text) { Log::Error("cannot link asset " + assetName + ": " + text); });
    if (!linked) return {};
  }
  AssetObject result(assetType->type, std::move(object));
  loaded_[Key(assetName, assetType->type)] = result;
  return result;
}

// Does the whole load on the calling thread and does not wait for an async load of the same asset;
// that one finds this result in the cache when it resumes.
AssetObject AssetBundle::LoadAsset(const std::string& assetName, std::type_index type) {
  bool failed = false;
  AssetObject cached;
  std::shared_ptr<const AssetType> assetType;
  const BundleFile::Entry* entry = Prepare(assetName, type, failed, cached, assetType);
  if (!entry) return failed ? AssetObject() : cached;
  Decoded decoded = ReadAndDecode(*file_, *entry, *assetType, assetName);
  if (decoded.badBytes) undecodable_.insert(Key(assetName, type));
  return Finish(assetName, assetType, std::move(decoded.object));
}

Task<AssetObject> AssetBundle::LoadAssetAsync(const std::string& assetName, std::type_index type) {
  bool failed = false;
  AssetObject cached;
  std::shared_ptr<const AssetType> assetType;
  const BundleFile::Entry* entry = Prepare(assetName, type, failed, cached, assetType);
  if (!entry) return Task<AssetObject>::FromResult(failed ? AssetObject() : cached);
  Key key(assetName, type);
  // Callers that ask while the asset is loading share one task, so it is decoded once for all of
  // them.
  if (auto it = pending_.find(key); it != pending_.end()) return it->second;
  Task<AssetObject> loading = LoadAsync(shared_from_this(), assetName, type, std::move(assetType));
  if (!loading.IsCompleted()) pending_.emplace(key, loading);
  return loading;
}

Task<AssetObject> AssetBundle::LoadAsync(std::shared_ptr<AssetBundle> self, std::string assetName, std::type_index type,
                                         std::shared_ptr<const AssetType> assetType) {
  // `self` keeps the bundle alive across the waits, and this reference keeps the file usable by
  // the worker even if Unload resets `file_` meanwhile.
  std::shared_ptr<const BundleFile> file = self->file_;
  Task<Decoded> decoding = RunOnWorker([file, assetType, assetName] {
    const BundleFile::Entry* entry = file->Find(assetName);
    return entry ? ReadAndDecode(*file, *entry, *assetType, assetName) : Decoded{};
  });
  Decoded decoded = co_await decoding;
  std::shared_ptr<void> object = std::move(decoded.object);
  if (decoded.badBytes) self->undecodable_.insert(Key(assetName, type));
  // Loads the simple assets this one names ahead of time, so that the link step finds them cached
  // instead of decoding them one after another on this thread.
  if (object && assetType->dependencies && !self->unloaded_) {
    Task<void> preloading = PreloadLeaves(self, assetType->dependencies(object.get()));
    co_await preloading;
  }
  // Stays pending until the preload is over, so requests made during it join this load. It is
  // erased before the outcomes below, so a failed load does not block a later try.
  self->pending_.erase(Key(assetName, type));
  if (self->unloaded_) {
    Log::Error("cannot load " + assetName + ": bundle " + self->name_ + " was unloaded while it loaded");
    co_return AssetObject();
  }
  // A LoadAsset call may have cached the asset during the waits. Its object is returned and the
  // one decoded here is dropped, so all callers share one object.
  if (auto it = self->loaded_.find(Key(assetName, type)); it != self->loaded_.end()) co_return it->second;
  co_return self->Finish(assetName, assetType, std::move(object));
}

Task<void> AssetBundle::PreloadLeaves(std::shared_ptr<AssetBundle> self, std::vector<std::string> names) {
  std::vector<Task<void>> loads;
  for (const std::string& name : names) {
    // Where the link step will look: this bundle first, then the other open ones.
    std::shared_ptr<AssetBundle> holder;
    if (self->Contains(name)) {
      holder = self;
    } else {
      for (const auto& other : AllLoaded()) {
        if (other->Contains(name)) {
          holder = other;
          break;
        }
      }
    }
    if (!holder) continue;  // the link step reports it
    auto type = AssetTypes::FindKind(holder->KindOf(name));
    // Assets that name others are left to the link step, which guards against cycles.
    if (!type || type->dependencies) continue;
    // Each load is started before the first wait, so the decoding jobs can overlap on the workers.
    loads.push_back(Preload(holder, name, type->type));
  }
  Task<void> all = WhenAll(std::move(loads));
  co_await all;
}

// Turns a typed load into a Task<void>, the form PreloadLeaves gathers for WhenAll. `holder` is
// taken by value, so the bundle lives until the load ends.
Task<void> AssetBundle::Preload(std::shared_ptr<AssetBundle> holder, std::string name, std::type_index type) {
  Task<AssetObject> loading = holder->LoadAssetAsync(name, type);
  co_await loading;  // a failure is the link step's to report (it was logged here already)
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloaded_) return;
  std::shared_ptr<AssetBundle> keep = shared_from_this();  // the open list may hold the last reference
  // Set before anything is released: from here Prepare refuses new loads, and an async load that
  // resumes later gives up instead of filling the cache again.
  unloaded_ = true;
  OpenBundles& b = Bundles();
  if (auto it = b.open.find(key_); it != b.open.end() && it->second.get() == this) b.open.erase(it);
  // The cache is emptied into a local, so the bundle's own references go when this function
  // returns. Without `unloadAllLoadedObjects`, objects held elsewhere live on untouched; with it,
  // their release callback runs even though others still hold them.
  std::map<Key, AssetObject> objects = std::move(loaded_);
  loaded_.clear();
  if (unloadAllLoadedObjects) {
    for (auto& [key, object] : objects) {
      auto type = AssetTypes::Find(object.Type());
      if (type && type->release) type->release(const_cast<void*>(object.Raw()));
    }
  }
  file_.reset();
}

}  // namespace Engine
