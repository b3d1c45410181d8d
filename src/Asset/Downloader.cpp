/*
 * Brings the update copy of the bundles to the version the server names. Init takes a folder lock
 * and stores a flag, then StartDownload fetches the version file, compares catalogues, downloads
 * what differs or is damaged, and finally lets Clear move the new catalogue into place. The stored
 * flag marks the copy as unusable while it is being changed; if a run dies midway, the flag
 * outlives it and the next Init begins by deleting the copy. CalculateDiff fills removeList,
 * StartDownload extends it and Clear uses it up, so they must run in that order. Hashing is handed
 * to a worker.
 */
#include "Asset/Downloader.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "Asset/Loader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/StringUtil.h"
#include "engine/net/Http.h"
#include "engine/task/Scheduler.h"

namespace Veltrane::Asset {
namespace fs = std::filesystem;
using Engine::Log;
using Engine::StrFormat;

namespace {

// IsPlainFileName refuses names with this ending, so no bundle can share a path with another
// bundle's partial download.
constexpr const char* PartSuffix = ".download";
// version.json is a flat object; deeper nesting is not one.
constexpr int MaxJsonDepth = 16;

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // std::tolower is undefined for negative values, which a plain char can hold, hence the casts to
  // unsigned char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// Deepest bracket nesting outside strings.
int JsonDepth(std::string_view text) {
  // Scans without parsing, so ParseVersionInfo can refuse deep nesting before the JSON parser
  // builds anything. In {"a":"[["} the brackets inside the string do not count and the result is
  // 1.
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

fs::path PartPath(const fs::path& target) {
  fs::path part = target;
  // path's += extends the file name, where /= would add a folder level. The part file thus lies
  // beside its target and a rename can move it into place.
  part += PartSuffix;
  return part;
}

// Every bundle name a server catalogue uses must be plain, each map key must equal its bundle's
// Name, and sizes cannot be negative. Returns the first fault, or an empty string.
std::string CatalogueFault(const Config::Data& remote) {
  // Callers dereference both maps once this returns an empty string, so this test must stay first.
  if (!remote.BundleArray || !remote.AssetArray) return "a map is missing";
  for (const auto& [key, bundle] : *remote.BundleArray) {
    // The names become parts of local paths and of addresses, so a separator or ".." must not get
    // through.
    if (!Downloader::IsPlainFileName(key)) return "bundle name \"" + key + "\" is not a plain file name";
    if (bundle.Name != key) return "bundle \"" + key + "\" carries another name";
    if (bundle.Size < 0) return "bundle \"" + key + "\" has a negative size";
  }
  for (const auto& [key, asset] : *remote.AssetArray) {
    // Only the form of the name is tested here, not whether BundleArray lists such a bundle.
    if (!Downloader::IsPlainFileName(asset.BundleName)) {
      return "asset " + asset.AssetPath + " names bundle \"" + asset.BundleName + "\"";
    }
    if (asset.Dependencies) {
      for (const std::string& d : *asset.Dependencies) {
        if (!Downloader::IsPlainFileName(d)) return "asset " + asset.AssetPath + " depends on \"" + d + "\"";
      }
    }
  }
  return {};
}

fs::path BundlePath(const std::string& name) { return Loader::BundlePath(BaseOrUpdate::Update, name); }
fs::path ConfigPath(bool isTemp) { return Loader::ConfigPath(BaseOrUpdate::Update, isTemp); }

void RemoveQuietly(const fs::path& p) {
  // The error code overload keeps a failed delete from throwing; a file that does not exist is no
  // error either.
  std::error_code ec;
  fs::remove(p, ec);
}

// An advisory lock on a file (flock), held while the object lives. Other processes, and other
// openings of the file in this one, cannot take it meanwhile.
class FolderLock {
 public:
  FolderLock() = default;
  // Two copies would share one descriptor, and the first to be destroyed would release the lock
  // for both.
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  // Takes the lock at once or not at all; `why` says what stood in the way. The lock file is never
  // opened through a link (a dangling one would create a file outside the folder).
  bool TryLock(const fs::path& path, std::string& why) {
    std::error_code ec;
    // An error here is ignored because the open below then fails and reports the cause.
    fs::create_directories(path.parent_path(), ec);
    // O_CLOEXEC keeps a program started by this process from inheriting the descriptor, which
    // would hold the lock beyond this object's life.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
      why = "cannot open " + path.string() + ": " + std::strerror(errno);
      return false;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      // errno must be read before close, which may overwrite it.
      why = errno == EWOULDBLOCK ? "another update is running on " + path.parent_path().string()
                                 : "cannot lock " + path.string() + ": " + std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    return true;
  }

 private:
  int fd_ = -1;
};

// Whether a file has `size` bytes whose CRC-32 is `crc`; any thread.
bool FileMatches(const fs::path& path, int64_t size, uint32_t crc) {
  std::error_code ec;
  // The size test comes first because it spares reading a file of the wrong length. file_size
  // returns the largest uintmax_t on error, which a size of -1 would equal after the cast, so ec
  // is tested too.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != static_cast<uintmax_t>(size) || ec) return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::vector<unsigned char> buffer(1 << 16);
  // With a null buffer zlib's crc32 returns the starting value; the loop then feeds each block's
  // result into the next.
  uLong sum = crc32(0L, Z_NULL, 0);
  int64_t total = 0;
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    sum = crc32(sum, buffer.data(), static_cast<uInt>(n));
    total += static_cast<int64_t>(n);
  }
  // fread returns 0 both at the end and on an error, so ferror must tell them apart before the
  // file is closed.
  const bool readAll = !std::ferror(file);
  std::fclose(file);
  // The bytes read are counted again, because the file may have changed since its size was asked.
  return readAll && total == size && static_cast<uint32_t>(sum) == crc;
}

}  // namespace

// ---- flag ----

bool Downloader::DownloadFlag() const { return Engine::Prefs::GetInt(DownloadFlagKey, 0) != 0; }

// Returns true only once the value is saved. On failure the value in memory goes back to what it
// was, and a key that did not exist is deleted again rather than left as 0, so memory does not
// claim a state that was not stored.
bool Downloader::SetDownloadFlag(bool value) {
  const bool had = Engine::Prefs::HasKey(DownloadFlagKey);
  const int old = Engine::Prefs::GetInt(DownloadFlagKey, 0);
  Engine::Prefs::SetInt(DownloadFlagKey, value ? 1 : 0);
  if (Engine::Prefs::Save()) return true;
  if (had)
    Engine::Prefs::SetInt(DownloadFlagKey, old);
  else
    Engine::Prefs::DeleteKey(DownloadFlagKey);
  Log::Error(StrFormat("update: \"{0}\" = {1} cannot be saved", DownloadFlagKey, value ? 1 : 0));
  return false;
}

// A missing key counts as 0, so a copy that no update has ever marked is usable.
bool Downloader::UpdateCopyUsable() { return Engine::Prefs::GetInt(DownloadFlagKey, 0) == 0; }

// ---- paths and addresses ----

std::string Downloader::GetActiveVersionURL() const {
  // The version file sits directly below the platform folder, outside any version's own folder,
  // since it is fetched to learn the version.
  return StrFormat("{0}/{1}/{2}", downloadURL, Platform, VersionFileName);
}

std::string Downloader::GetServerFileURL(int versionCode, const std::string& fileName) const {
  // Version 7 and "bundles/config.bin" give downloadURL/Platform/7/bundles/config.bin.
  return StrFormat("{0}/{1}/{2}/{3}", downloadURL, Platform, versionCode, fileName);
}

bool Downloader::IsPlainFileName(std::string_view name) {
  // ".." is refused anywhere, so "a..b" fails as well.
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  // The length 3 is given explicitly because the set ends in a NUL, where a view built from the
  // bare literal would stop.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  // These names belong to the catalogues. Case is ignored because some file systems treat
  // "Config.BIN" as the same file.
  if (EqualsNoCase(name, "config.bin") || EqualsNoCase(name, "config_temp.bin")) return false;
  return !EndsWithNoCase(name, PartSuffix);
}

// ---- version file ----

std::optional<Downloader::VersionInfo> Downloader::ParseVersionInfo(std::string_view text) {
  const auto refuse = [](const char* why) -> std::optional<VersionInfo> {
    Log::Error(std::string("update: version.json refused: ") + why);
    return std::nullopt;
  };
  if (text.size() > static_cast<size_t>(MaxVersionFileBytes)) return refuse("too long");
  // Must come before the parse, which it protects from deep nesting.
  if (JsonDepth(text) > MaxJsonDepth) return refuse("nested too deeply");
  // With exceptions off, bad text yields a discarded value instead of a throw.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return refuse("not JSON");
  if (!json.is_object()) return refuse("not an object");
  auto version = json.find("version");
  if (version == json.end() || !version->is_number_integer()) return refuse("no integer \"version\"");
  VersionInfo info;
  // The parser stores non-negative integers as unsigned and negative ones as signed, so each kind
  // is range-checked in its own type before narrowing. 3000000000 takes this branch and is
  // refused, being above 2147483647.
  if (version->is_number_unsigned()) {
    uint64_t v = version->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return refuse("\"version\" out of range");
    info.version = static_cast<int>(v);
  } else {
    int64_t v = version->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      return refuse("\"version\" out of range");
    }
    info.version = static_cast<int>(v);
  }
  auto notes = json.find("releaseNotes");
  // Absent or null notes are accepted and leave the list empty; any other value that is not an
  // array refuses the whole file.
  if (notes != json.end() && !notes->is_null()) {
    if (!notes->is_array()) return refuse("\"releaseNotes\" is not an array");
    for (const nlohmann::json& note : *notes) {
      if (!note.is_string()) return refuse("\"releaseNotes\" holds a non-string");
      info.releaseNotes.push_back(note.get<std::string>());
    }
  }
  return info;
}

// Callers pass -1 as expectedBytes when the size is not known beforehand.
Engine::HttpRequest Downloader::Request(std::string url, int64_t maxBytes, int64_t expectedBytes) const {
  Engine::HttpRequest request;
  request.url = std::move(url);
  request.maxBytes = maxBytes;
  request.connectTimeoutMs = networkOptions.connectTimeoutMs;
  request.stallTimeoutMs = networkOptions.stallTimeoutMs;
  request.deadlineFloorMs = networkOptions.deadlineFloorMs;
  request.minBytesPerSecond = networkOptions.minBytesPerSecond;
  request.expectedBytes = expectedBytes;
  return request;
}

Engine::Task<std::optional<Downloader::VersionInfo>> Downloader::LoadRemoteActiveVersionFile() {
  Engine::HttpRequest request = Request(GetActiveVersionURL(), MaxVersionFileBytes, -1);
  Engine::HttpResponse response = co_await Engine::Http::Get(std::move(request));
  if (!response.Succeeded()) {
    Log::Warning(StrFormat("update: {0}/{1} not obtained: {2}", Platform, VersionFileName, response.error));
    co_return std::nullopt;
  }
  std::string text(response.body.begin(), response.body.end());
  co_return ParseVersionInfo(text);
}

Engine::Task<std::optional<Downloader::VersionInfo>> Downloader::LoadRemoteActiveVersionFile(int retryCount,
                                                                                             int timeInterval) {
  // retryCount is the total number of attempts, so 3 means at most three requests, and 0 or less
  // returns empty without asking. A version file that arrives but cannot be parsed is retried like
  // a failed request.
  while (retryCount > 0) {
    retryCount -= 1;
    std::optional<VersionInfo> info = co_await LoadRemoteActiveVersionFile();
    if (info) co_return info;
    co_await Engine::Delay(timeInterval);
  }
  co_return std::nullopt;
}

// ---- files ----

Engine::Task<bool> Downloader::DownloadOnce(std::string url, fs::path localPath, FileCheck check) {
  // The body goes to the part file and is renamed only after the checks pass, so a failed attempt
  // leaves whatever was at localPath untouched.
  const fs::path part = PartPath(localPath);
  // When the size is known it also lowers the cap: with maxBytes 1000 and size 300, the request
  // allows 300.
  Engine::HttpRequest request = Request(
      std::move(url), check.size ? std::min(check.maxBytes, *check.size) : check.maxBytes, check.size.value_or(-1));
  request.file = part;
  const std::string name = localPath.filename().string();
  Engine::HttpResponse response = co_await Engine::Http::Get(std::move(request));
  if (!response.Succeeded()) {
    Log::Warning(StrFormat("update: {0} not obtained: {1}", name, response.error));
    co_return false;
  }
  std::string fault;
  // A size or checksum is compared only when the caller supplied it; the catalogue is fetched with
  // neither, just a cap.
  if (check.size && response.bytes != *check.size) {
    fault = StrFormat("{0} bytes instead of {1}", response.bytes, *check.size);
  } else if (check.crc && response.crc32 != *check.crc) {
    fault = StrFormat("CRC {0} instead of {1}", response.crc32, *check.crc);
  }
  std::error_code ec;
  if (fault.empty()) {
    // The rename replaces an existing file of that name in one step.
    fs::rename(part, localPath, ec);
    if (ec) fault = "cannot be moved into place: " + ec.message();
  }
  if (!fault.empty()) {
    RemoveQuietly(part);
    Log::Warning(StrFormat("update: {0} refused: {1}", name, fault));
    co_return false;
  }
  co_return true;
}

Engine::Task<bool> Downloader::DownloadFile(std::string url, fs::path localPath, std::function<void(float)> progress,
                                            FileCheck check) {
  bool ok = co_await DownloadOnce(std::move(url), std::move(localPath), check);
  // Reports 1 once the attempt has ended, whether or not it succeeded, so it signals the end and
  // not success.
  if (progress) progress(1.0f);
  co_return ok;
}

Engine::Task<bool> Downloader::DownloadFile(std::string url, fs::path localPath, int retryCount, int timeInterval,
                                            std::function<void(float)> progress, FileCheck check) {
  while (retryCount > 0) {
    retryCount -= 1;
    // url, localPath and progress are copied, not moved, because the next attempt needs them
    // again.
    bool ok = co_await DownloadFile(url, localPath, progress, check);
    if (ok) co_return true;
    co_await Engine::Delay(timeInterval);
  }
  co_return false;
}

// ---- the update ----

std::vector<Config::Bundle> Downloader::CalculateDiff(const BundleMap* local, const BundleMap* remote) {
  // Returns the remote bundles that are new or whose Crc differs, and rebuilds removeList with
  // local names the remote lacks. Local {a:1, b:2, d:9} against remote {a:1, b:3, c:4} returns b
  // and c and sets removeList to d. A null map counts as empty.
  std::vector<Config::Bundle> list;
  if (remote) {
    for (const auto& [name, bundle] : *remote) {
      auto found = local ? local->find(name) : BundleMap::const_iterator();
      // The order of the tests matters: without a local map, found is a default iterator that must
      // not be compared or dereferenced. A change of Size alone is not seen here; StartDownload
      // catches it when it checks the kept files.
      if (!local || found == local->end() || found->second.Crc != bundle.Crc) list.push_back(bundle);
    }
  }
  removeList.clear();
  if (local) {
    for (const auto& [name, bundle] : *local) {
      if (!remote || !remote->contains(name)) removeList.push_back(name);
    }
  }
  return list;
}

Engine::Task<std::vector<std::string>> Downloader::CheckLocalBundles(std::vector<Config::Bundle> bundles) {
  // Holds everything the worker needs by value, so the worker touches neither this object nor the
  // catalogues.
  struct Job {
    std::string name;
    fs::path update, packaged;
    int64_t size;
    uint32_t crc;
  };
  std::vector<Job> jobs;
  std::vector<std::string> bad;
  for (const Config::Bundle& b : bundles) {
    if (!IsPlainFileName(b.Name)) {
      bad.push_back(b.Name);  // no file of the copy can be it
      continue;
    }
    jobs.push_back({b.Name, BundlePath(b.Name), Loader::BundlePath(BaseOrUpdate::Base, b.Name), b.Size, b.Crc});
  }
  // The jobs move into the closure, which then owns them while the coroutine is suspended.
  Engine::Task<std::vector<std::string>> checking = Engine::RunOnWorker([jobs = std::move(jobs)] {
    std::vector<std::string> failed;
    for (const Job& job : jobs) {
      std::error_code ec;
      // A file in the update copy hides the packaged one. If it is damaged the bundle fails, even
      // when the packaged file would match.
      const fs::path& file = fs::exists(job.update, ec) ? job.update : job.packaged;
      if (!FileMatches(file, job.size, job.crc)) failed.push_back(job.name);
    }
    return failed;
  });
  std::vector<std::string> failed = co_await checking;
  // Names that are not plain come first, then the failed files in job order.
  bad.insert(bad.end(), failed.begin(), failed.end());
  co_return bad;
}

std::string Downloader::SizeFault(const Config::Data& remote, const std::vector<Config::Bundle>& download) const {
  // Summed in 64 bits because each Size is an int32: two bundles of 2000000000 bytes already
  // exceed that type. BundleArray must be present, which CatalogueFault establishes beforehand.
  int64_t all = 0;
  for (const auto& [name, bundle] : *remote.BundleArray) all += bundle.Size;
  if (all > limits.maxTotalBytes) {
    return StrFormat("its bundles add up to {0} bytes, more than the {1} an update may hold", all,
                     limits.maxTotalBytes);
  }
  int64_t needed = 0;
  for (const Config::Bundle& b : download) needed += b.Size;
  // Stays empty when the free space cannot be found out; the space test is then skipped rather
  // than failed.
  std::optional<int64_t> available;
  if (limits.availableBytes) {
    available = limits.availableBytes();
  } else {
    std::error_code ec;
    fs::space_info space = fs::space(Engine::Paths::UserDir(), ec);
    // The space is reported as an unsigned number, so it is capped before the cast to keep it from
    // turning negative.
    if (!ec) available = static_cast<int64_t>(std::min<uintmax_t>(space.available, INT64_MAX));
  }
  if (available && needed > *available) {
    return StrFormat("{0} bytes to download, {1} free in the per-user folder", needed, *available);
  }
  return {};
}

bool Downloader::Clear() {
  for (const std::string& name : removeList) {
    // These names can come from the local catalogue, which CatalogueFault has not checked, so they
    // are tested before being turned into paths to delete.
    if (!IsPlainFileName(name)) {
      Log::Warning("update: not deleting \"" + name + "\": not a plain file name");
      continue;
    }
    RemoveQuietly(BundlePath(name));
  }
  std::error_code ec;
  // Must come after the bundles are in place: from here on the new catalogue describes the copy. A
  // file that could not be deleted above does not stop it.
  fs::rename(ConfigPath(true), ConfigPath(false), ec);  // one rename over the old catalogue
  if (ec) {
    Log::Error("update: the new catalogue cannot be moved into place: " + ec.message());
    return false;
  }
  return true;
}

void Downloader::ClearBundle() {
  std::error_code ec;
  fs::remove_all(ConfigPath(false).parent_path(), ec);  // the update copy's "bundles" folder
  if (ec) Log::Error("update: cannot delete the update copy: " + ec.message());
}

Engine::Task<Downloader::Result> Downloader::StartDownload(std::string url, Progress progress) {
  downloadURL = std::move(url);
  std::optional<VersionInfo> versionInfo = co_await LoadRemoteActiveVersionFile(RetryCount, RetryIntervalMs);
  if (!versionInfo) {
    Log::Error("update: no version file");
    co_return Result::E_Failure;
  }
  const int version = versionInfo->version;

  Loader* loader = Loader::Instance();
  // The update copy's catalogue is tried first, and the packaged one serves as the base for
  // comparison when there is none.
  Engine::Task<std::shared_ptr<Config::Data>> updateRead = loader->LoadConfigData(BaseOrUpdate::Update, false);
  std::shared_ptr<Config::Data> local = co_await updateRead;
  const bool localIsUpdate = static_cast<bool>(local);
  if (!local) {
    Engine::Task<std::shared_ptr<Config::Data>> baseRead = loader->LoadConfigData(BaseOrUpdate::Base, false);
    local = co_await baseRead;
  }
  // Any difference counts, so a server that names a lower version is followed too.
  if (local && local->VersionCode == version) {
    // The packaged copy is not ours to mend; the update copy is current only when it is intact.
    if (!localIsUpdate) co_return Result::E_None;
    std::vector<Config::Bundle> kept;
    for (const auto& [name, bundle] : *local->BundleArray) kept.push_back(bundle);
    // A damaged bundle does not end the run: control goes on to the ordinary download path, which
    // fetches the same version's catalogue again and then the bad bundles.
    std::vector<std::string> damaged = co_await CheckLocalBundles(std::move(kept));
    if (damaged.empty()) co_return Result::E_None;
    std::string names;
    for (const std::string& n : damaged) names += (names.empty() ? "" : ", ") + n;
    Log::Warning(
        StrFormat("update: version {0} is current, but these bundles do not match it: {1}; repairing", version, names));
  } else {
    Log::Info(StrFormat("update: version {0} -> {1}", local ? std::to_string(local->VersionCode) : "none", version));
  }

  FileCheck catalogueCheck;
  // Neither size nor checksum of the catalogue is known beforehand, so this cap and the checks
  // after decoding have to do.
  catalogueCheck.maxBytes = MaxCatalogueBytes;
  const fs::path tempConfig = ConfigPath(true);
  bool gotCatalogue = co_await DownloadFile(GetServerFileURL(version, "bundles/config.bin"), tempConfig, RetryCount,
                                            RetryIntervalMs, nullptr, catalogueCheck);
  if (!gotCatalogue) {
    Log::Error("update: no catalogue");
    co_return Result::E_Failure;
  }
  // The true argument selects the temporary catalogue just downloaded; the old one remains in
  // place until Clear.
  Engine::Task<std::shared_ptr<Config::Data>> remoteRead = loader->LoadConfigData(BaseOrUpdate::Update, true);
  std::shared_ptr<Config::Data> remote = co_await remoteRead;
  std::string fault = remote ? CatalogueFault(*remote) : "cannot be decoded";
  // With an empty list nothing needs space, so this tests just the total limit, before time is
  // spent hashing files.
  if (fault.empty()) fault = SizeFault(*remote, {});

  std::vector<Config::Bundle> list;
  if (fault.empty()) {
    const BundleMap& remoteBundles = *remote->BundleArray;
    const BundleMap* localBundles = local && local->BundleArray ? &*local->BundleArray : nullptr;
    std::vector<Config::Bundle> changed = CalculateDiff(localBundles, &remoteBundles);
    // The bundles the update keeps must be on disk as the new catalogue lists them.
    std::set<std::string> download;
    for (const Config::Bundle& b : changed) download.insert(b.Name);
    std::vector<Config::Bundle> kept;
    for (const auto& [name, bundle] : remoteBundles) {
      // An equal Crc in both catalogues says nothing about the disk, so bundles left out of the
      // diff are hashed against the new catalogue's size and checksum.
      if (!download.count(name)) kept.push_back(bundle);
    }
    std::vector<std::string> damaged = co_await CheckLocalBundles(std::move(kept));
    download.insert(damaged.begin(), damaged.end());
    // Walking the map again gives the list the new catalogue's records, in name order and without
    // duplicates, whether a bundle came from the diff or from the damage check.
    for (const auto& [name, bundle] : remoteBundles) {
      if (download.count(name)) list.push_back(bundle);
    }
    // Files of the update copy that the new catalogue does not list go too.
    std::error_code ec;
    // If the folder cannot be opened, the error code overload yields an end iterator and the loop
    // does not run.
    for (const auto& entry : fs::directory_iterator(ConfigPath(false).parent_path(), ec)) {
      const std::string name = entry.path().filename().string();
      // IsPlainFileName also passes over both catalogues and partial downloads, so these are not
      // put on the list. The search avoids listing a name twice that CalculateDiff has already
      // added.
      if (entry.is_regular_file(ec) && IsPlainFileName(name) && !remoteBundles.contains(name) &&
          std::find(removeList.begin(), removeList.end(), name) == removeList.end()) {
        removeList.push_back(name);
      }
    }
    // Repeated now that the list is known, so the free space is compared with what will really be
    // fetched.
    fault = SizeFault(*remote, list);
  }
  // Nothing but the temporary catalogue has been written so far, so removing it leaves the
  // existing copy as it was.
  if (!fault.empty()) {
    RemoveQuietly(tempConfig);
    Log::Error("update: catalogue of version " + std::to_string(version) + " refused: " + fault);
    co_return Result::E_Failure;
  }

  int64_t total = 0;
  for (const Config::Bundle& b : list) total += b.Size;
  int64_t completed = 0;
  for (const Config::Bundle& bundle : list) {
    FileCheck check;
    check.maxBytes = bundle.Size;
    check.size = bundle.Size;
    check.crc = bundle.Crc;
    bool ok = co_await DownloadFile(GetServerFileURL(version, "bundles/" + bundle.Name), BundlePath(bundle.Name),
                                    RetryCount, RetryIntervalMs, nullptr, check);
    // Earlier bundles may already have replaced files that the old catalogue describes, so the
    // copy matches neither version and is deleted whole.
    if (!ok) {
      Log::Error("update: bundle " + bundle.Name + " failed; the update copy is deleted");
      ClearBundle();
      co_return Result::E_Interrupted;
    }
    completed += bundle.Size;
    // Counts bytes of finished bundles, not of the one under way: sizes 100 and 300 report 100 of
    // 400, then 400 of 400. An empty list makes no report.
    if (progress) progress(static_cast<float>(completed), static_cast<float>(total));
  }
  if (!Clear()) {
    ClearBundle();
    co_return Result::E_Failure;
  }
  Log::Info(StrFormat("update: version {0} installed", version));
  co_return Result::E_Success;
}

Engine::Task<Downloader::Result> Downloader::Init(std::string url, Progress progress) {
  // Guards against a second Init on this object while the first is suspended; the lock below
  // covers other processes and other objects.
  if (running_) {
    Log::Error("update: already running");
    co_return Result::E_Failure;
  }
  // Lives in the coroutine's frame, so the lock is held across every co_await below and released
  // when Init ends, by return or by exception.
  FolderLock lock;
  std::string why;
  if (!lock.TryLock(Engine::Paths::UserDir() / LockFileName, why)) {
    Log::Error("update: not started: " + why);
    co_return Result::E_Failure;
  }
  // Must be read before the flag is set below, or every run would look like the continuation of an
  // unfinished one.
  const bool unfinished = DownloadFlag();
  // Without a stored flag, a crash during the update would leave a half-changed copy that looks
  // usable, so the update does not start.
  if (!SetDownloadFlag(true)) {
    Log::Error("update: not started: the guard cannot be stored");
    co_return Result::E_Failure;
  }
  running_ = true;
  // A flag left from before means an earlier run did not finish, so its files may belong to two
  // versions.
  if (unfinished) ClearBundle();
  Result result = Result::E_Failure;
  try {
    result = co_await StartDownload(std::move(url), std::move(progress));
  } catch (...) {
    running_ = false;  // the flag stays set: the next Init starts from an empty update copy
    throw;
  }
  running_ = false;
  // Should this fail, the flag stays set: the copy is not used and the next update rebuilds it.
  SetDownloadFlag(false);
  co_return result;
}

}  // namespace Veltrane::Asset
