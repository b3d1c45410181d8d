#include "engine/core/Paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "engine/core/Log.h"

namespace Engine {
namespace fs = std::filesystem;
namespace {

std::mutex pathsMutex;
std::optional<fs::path> packagedOverride;
std::optional<fs::path> userOverride;

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

}  // namespace

fs::path Paths::ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

fs::path Paths::PackagedDir() {
  std::lock_guard lock(pathsMutex);
  if (packagedOverride) return *packagedOverride;
  if (const char* v = Env("VELTRANE_PACKAGE_DIR")) return fs::path(v);
  return ExecutableDir();
}

fs::path Paths::UserDir() {
  std::lock_guard lock(pathsMutex);
  if (userOverride) return *userOverride;
  if (const char* v = Env("VELTRANE_DATA_DIR")) return fs::path(v);
  if (const char* v = Env("XDG_DATA_HOME")) return fs::path(v) / "veltrane";
  if (const char* v = Env("HOME")) return fs::path(v) / ".local" / "share" / "veltrane";
  return fs::temp_directory_path() / "veltrane";
}

void Paths::SetPackagedDir(const fs::path& dir) {
  std::lock_guard lock(pathsMutex);
  packagedOverride = dir;
}

void Paths::SetUserDir(const fs::path& dir) {
  std::lock_guard lock(pathsMutex);
  userOverride = dir;
}

void Paths::Reset() {
  std::lock_guard lock(pathsMutex);
  packagedOverride.reset();
  userOverride.reset();
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& p, size_t maxBytes) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  auto size = fs::file_size(p, ec);
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> ReadFileText(const fs::path& p, size_t maxBytes) {
  auto bytes = ReadFileBytes(p, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool WriteFileAtomic(const fs::path& p, const void* data, size_t size) {
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  fs::path tmp = p;
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
      Log::Error("cannot write " + tmp.string());
      return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(::fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
      fs::remove(tmp, ec);
      Log::Error("cannot write " + tmp.string());
      return false;
    }
  }
  fs::rename(tmp, p, ec);
  if (ec) {
    fs::remove(tmp, ec);
    Log::Error("cannot replace " + p.string());
    return false;
  }
  return true;
}

}  // namespace Engine
