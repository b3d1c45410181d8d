#pragma once
// The two storage folders: the packaged read-only folder (beside the executable) and the per-user
// data folder. Both can be overridden by the command line or the environment
// (VELTRANE_PACKAGE_DIR, VELTRANE_DATA_DIR).
#include <filesystem>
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
// content, never half of it. Creates missing parent folders.
bool WriteFileAtomic(const std::filesystem::path& p, const void* data, size_t size);
inline bool WriteFileAtomic(const std::filesystem::path& p, const std::string& s) {
  return WriteFileAtomic(p, s.data(), s.size());
}

}  // namespace Engine
