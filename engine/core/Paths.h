#pragma once
// The two storage folders: the packaged read-only folder (beside the executable) and the per-user
// data folder. Both can be overridden by the command line or the environment
// (VELTRANE_PACKAGE_DIR, VELTRANE_DATA_DIR).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Paths {
 public:
  static std::filesystem::path PackagedDir();
  static std::filesystem::path UserDir();
  static void SetPackagedDir(const std::filesystem::path& dir);
  static void SetUserDir(const std::filesystem::path& dir);
  // Forgets overrides (tests).
  static void Reset();
  // The folder of the running executable.
  static std::filesystem::path ExecutableDir();
};

// Whole-file helpers. Reads refuse files larger than maxBytes.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& p, size_t maxBytes = size_t{512} << 20);
std::optional<std::string> ReadFileText(const std::filesystem::path& p, size_t maxBytes = size_t{64} << 20);
// Writes to a temporary file beside `p`, then renames it over `p`: readers see the old or the new
// content, never half of it. Creates missing parent folders. The temporary
// ("<name>.tmp<pid>-<token>-<n>") is created exclusively and never opened through a link, so a link
// planted beside `p` neither receives the bytes nor replaces `p`. On failure `why` (when given)
// says what went wrong and nothing is logged; without it one error line is logged.
bool WriteFileAtomic(const std::filesystem::path& p, const void* data, size_t size, std::string* why = nullptr);
inline bool WriteFileAtomic(const std::filesystem::path& p, const std::string& s, std::string* why = nullptr) {
  return WriteFileAtomic(p, s.data(), s.size(), why);
}

// WriteFileAtomic for a writer that produces the bytes itself (a PNG encoder): `write` is given the
// temporary's descriptor, open for writing, writes everything through it (without closing it) and
// says whether it did; where it did not, `failure` (or else errno) says why. The bytes are on disk
// before the temporary replaces `p`; on failure nothing replaces `p` and no temporary is left.
using FileWriter = std::function<bool(int fd, std::string& failure)>;
bool WriteFileAtomicWith(const std::filesystem::path& p, const FileWriter& write, std::string* why = nullptr);

// Removes the temporaries that WriteFileAtomic left beside `p` in processes that are gone (a kill
// between the write and the rename). Those of a live process, which may be writing now (several
// games may share one folder), are left alone. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& p);

// Moves an unreadable file aside ("<name>.unreadable", "<name>.unreadable2", ...), never replacing
// a file kept aside earlier, so that the next write does not overwrite what it held. Only regular
// files are moved. The path it now has, or empty when it could not be moved.
std::filesystem::path KeepAside(const std::filesystem::path& p);

}  // namespace Engine
