/*
 * Gives a test its own packaged and user folders, points the engine's paths at them, and undoes
 * both when the object goes. Create it before anything that reads those paths, and write files
 * below its folders with the helpers.
 */
#pragma once
// Shared by the SDK stand-ins' tests: fresh packaged and per-user folders for one test, and small
// file helpers.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Paths.h"

namespace SdkTest {

class TempFolders {
 public:
  TempFolders() {
    // The process id keeps test processes running side by side apart.
    root = std::filesystem::temp_directory_path() / ("veltrane-sdk-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(root);
    packaged = root / "packaged";
    user = root / "user";
    std::filesystem::create_directories(packaged);
    std::filesystem::create_directories(user);
    Engine::Paths::SetPackagedDir(packaged);
    Engine::Paths::SetUserDir(user);
  }
  ~TempFolders() {
    Engine::Paths::Reset();
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempFolders(const TempFolders&) = delete;
  TempFolders& operator=(const TempFolders&) = delete;

  std::filesystem::path root, packaged, user;
};

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace SdkTest
