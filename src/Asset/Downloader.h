#pragma once
// The asset update client. It brings the per-user update copy of the bundles up to the version a
// static content server announces:
//   <base>/Android/version.json                       {"version": N, "releaseNotes": [...]}
//   <base>/Android/<N>/bundles/config.bin             the catalogue of version N
//   <base>/Android/<N>/bundles/<bundle name>          each bundle
// It compares the server's version with the local catalogue (the update copy's, else the packaged
// one; files and reads are the Loader's), downloads the new catalogue and every new or changed bundle, deletes bundles
// that are gone and swaps the new catalogue in last. Nothing in the application starts it: an integration that wants
// updates calls Init with the server's base address before the catalogues are loaded.
//
// Safety rules, on top of the plain flow:
// - every bundle name of a server catalogue must be a plain file name (not empty, no '/', '\\',
//   NUL or "..", not one of the update copy's own file names); otherwise the whole update is
//   refused with E_Failure before any bundle is written;
// - each bundle is checked against the catalogue's Size and Crc, and a response longer than
//   expected is cut off; a mismatch counts as a failed attempt;
// - every download goes to "<target>.download" and replaces the target by rename; the catalogue
//   is replaced last, by one rename over the old one;
// - "DownloadFlag" (an int setting) is 1 while an update runs, and when the loader found the
//   update copy damaged (it marks it for repair). While it is set the update copy is not usable
//   (UpdateCopyUsable): the loader then reads the packaged copy only, and the next Init wipes the
//   copy first. An update whose flag cannot be saved does not start (E_Failure, nothing touched);
// - one update per folder: Init holds an advisory lock on "update.lock" in the per-user folder for
//   the whole update; a second updater (another process) ends at once with E_Failure;
// - every request has an overall deadline that grows with the expected size from a floor, so a
//   server sending a byte now and then cannot hold an update for hours;
// - a server catalogue whose bundles add up to more than Limits::maxTotalBytes, or whose bundles
//   to download do not fit the free space of the folder, is refused before any bundle is written;
// - the bundles the update would keep are checked on disk (the file the loader would read: the
//   update copy's, else the packaged one, against the size and CRC the new catalogue lists); one
//   that does not match is downloaded again, and files of the update copy that the new catalogue
//   does not list are deleted. So stale files never stay beside a new catalogue, and a version
//   that is already current is only answered E_None when the update copy's bundles are intact;
//   otherwise the update runs and repairs them.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Asset/Config.h"
#include "Asset/Singleton.h"
#include "engine/net/HttpTypes.h"
#include "engine/task/Task.h"

namespace Veltrane::Asset {

class Downloader : public Singleton<Downloader> {
 public:
  enum class Result {
    E_None = 0,         // already current
    E_Failure = 1,      // no version file, no usable catalogue, or a refused catalogue
    E_Interrupted = 2,  // a bundle could not be downloaded; the update copy was wiped
    E_Success = 3,      // update complete
  };

  struct VersionInfo {
    int version = 0;
    std::vector<std::string> releaseNotes;
  };

  // (completed bytes, total bytes), once per completed bundle.
  using Progress = std::function<void(float done, float total)>;
  using BundleMap = std::map<std::string, Config::Bundle>;

  // What one download must look like to count as a success.
  struct FileCheck {
    int64_t maxBytes = int64_t{64} << 20;
    std::optional<int64_t> size;
    std::optional<uint32_t> crc;
  };

  // Limits of every request; tests shorten them. A request must end within deadlineFloorMs plus
  // its expected size at minBytesPerSecond.
  struct NetworkOptions {
    int connectTimeoutMs = 10000;
    int stallTimeoutMs = 15000;
    int deadlineFloorMs = 30000;
    int64_t minBytesPerSecond = 16 * 1024;
  };

  // What a server catalogue may ask for.
  struct Limits {
    // The bundles of a catalogue, added up.
    int64_t maxTotalBytes = int64_t{1} << 30;
    // Free bytes for the update copy; null asks the file system about the per-user folder.
    std::function<std::optional<int64_t>()> availableBytes;
  };

  static constexpr const char* DownloadFlagKey = "DownloadFlag";
  static constexpr const char* Platform = "Android";
  static constexpr const char* VersionFileName = "version.json";
  // In the per-user folder, beside "bundles" (which an update may delete whole).
  static constexpr const char* LockFileName = "update.lock";
  static constexpr int RetryCount = 5;
  static constexpr int RetryIntervalMs = 1000;
  static constexpr int64_t MaxVersionFileBytes = 64 * 1024;
  // A server catalogue's size is not known before it arrives, so this cap is also what its
  // deadline grows with: about 17 minutes at the slowest allowed rate. A catalogue listing 20,000
  // bundles of a few assets each stays below 10 MiB.
  static constexpr int64_t MaxCatalogueBytes = int64_t{16} << 20;

  // The base address of the current update.
  std::string downloadURL;
  // Bundles to delete from the update copy once the update succeeds.
  std::vector<std::string> removeList;
  NetworkOptions networkOptions;
  Limits limits;

  bool isDownload() const { return true; }
  // The stored "DownloadFlag": true when its value is not 0. Setting it saves at once; false (and
  // an error line, the value unchanged) when it cannot be saved.
  bool DownloadFlag() const;
  bool SetDownloadFlag(bool value);
  // False while "DownloadFlag" is set (an update started and did not finish): the update copy
  // may be half-written, so the loader must use the packaged copy alone.
  static bool UpdateCopyUsable();

  // The entry point: takes the folder's lock, stores the flag, wipes the update copy when an
  // earlier update did not finish (or the copy is marked for repair), then runs the update with
  // the flag set. Refused with E_Failure, touching nothing, while another update runs (in this
  // process or another) and when the flag cannot be stored.
  Engine::Task<Result> Init(std::string url, Progress progress);
  // The update itself.
  Engine::Task<Result> StartDownload(std::string url, Progress progress);

  // The server's version record, with retries (each failure is followed by a wait of
  // timeInterval ms of game time, also the last one), or one attempt. Empty on failure.
  Engine::Task<std::optional<VersionInfo>> LoadRemoteActiveVersionFile(int retryCount, int timeInterval);
  Engine::Task<std::optional<VersionInfo>> LoadRemoteActiveVersionFile();

  // Downloads url to localPath (through "<localPath>.download" and a rename), with retries as
  // above, or one attempt. `progress` receives 1.0 after each attempt.
  Engine::Task<bool> DownloadFile(std::string url, std::filesystem::path localPath, int retryCount, int timeInterval,
                                  std::function<void(float)> progress, FileCheck check);
  Engine::Task<bool> DownloadFile(std::string url, std::filesystem::path localPath, std::function<void(float)> progress,
                                  FileCheck check);

  // The remote bundles that are new or whose Crc differs (all of them when local is null), in
  // map order; fills removeList with the local bundles remote lacks.
  std::vector<Config::Bundle> CalculateDiff(const BundleMap* local, const BundleMap* remote);
  // The names of the bundles whose file, as the loader would read it under a catalogue listing
  // them (the update copy's, else the packaged one), is missing or does not match the size and
  // CRC listed. Reads the files on a worker.
  Engine::Task<std::vector<std::string>> CheckLocalBundles(std::vector<Config::Bundle> bundles);
  // Deletes the removeList bundles, then renames the new catalogue over the old one. False (and
  // an error line) when the catalogue could not be swapped in.
  bool Clear();
  // Deletes the update copy's "bundles" folder with everything in it.
  void ClearBundle();

  std::string GetActiveVersionURL() const;
  std::string GetServerFileURL(int versionCode, const std::string& fileName) const;

  // version.json: an object with an integer "version" (int32) and an optional array of strings
  // "releaseNotes". Anything else gives an empty result and one error line.
  static std::optional<VersionInfo> ParseVersionInfo(std::string_view text);
  // Not empty, no separator, no "..", no NUL, and not a file name the update copy uses itself.
  static bool IsPlainFileName(std::string_view name);

 private:
  friend class Singleton<Downloader>;
  Downloader() = default;

  Engine::Task<bool> DownloadOnce(std::string url, std::filesystem::path localPath, FileCheck check);
  // A request with the network options and a deadline for `expectedBytes` (-1: what the server
  // announces, at most maxBytes).
  Engine::HttpRequest Request(std::string url, int64_t maxBytes, int64_t expectedBytes) const;
  // Why the catalogue cannot be installed (too large in all, or no room for `download`), or empty.
  std::string SizeFault(const Config::Data& remote, const std::vector<Config::Bundle>& download) const;
  bool running_ = false;
};

}  // namespace Veltrane::Asset
