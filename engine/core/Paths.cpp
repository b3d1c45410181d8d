#include "engine/core/Paths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>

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

namespace {

constexpr std::string_view kTempMark = ".tmp";

// A token of this process in the names of its temporaries: a temporary that carries this
// process's id but another token was left by an earlier process that had the same id.
const std::string& ProcessToken() {
  static const std::string token = [] {
    std::random_device rd;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
    return std::string(buf);
  }();
  return token;
}

std::atomic<uint64_t> temporaryCount{0};

bool WriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Whether a temporary named `entry` of the file `name` was left by a process that is gone.
bool IsStaleTemporary(std::string_view entry, std::string_view name) {
  if (entry.size() <= name.size() + kTempMark.size() || entry.substr(0, name.size()) != name ||
      entry.substr(name.size(), kTempMark.size()) != kTempMark) {
    return false;
  }
  std::string_view rest = entry.substr(name.size() + kTempMark.size());
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0 || digits > 9 || (digits < rest.size() && rest[digits] != '-')) return false;
  const long pid = std::strtol(std::string(rest.substr(0, digits)).c_str(), nullptr, 10);
  if (pid <= 0) return false;
  rest.remove_prefix(digits);
  if (pid == static_cast<long>(::getpid())) {
    const std::string mine = "-" + ProcessToken() + "-";
    return rest.substr(0, mine.size()) != mine;
  }
  // Alive (or another user's, which cannot be signalled): it may be writing now.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A new file beside `p`, created exclusively under a name of its own and never through a link,
// open for writing; -1 with errno set when it cannot be made.
int CreateTemporaryBeside(const fs::path& p, fs::path& tmp) {
  // Created here and now, never through a link; a name that is taken is never opened.
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = p;
    tmp += std::string(kTempMark) + std::to_string(::getpid()) + "-" + ProcessToken() + "-" +
           std::to_string(temporaryCount.fetch_add(1) + 1);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  return fd;
}

}  // namespace

bool WriteFileAtomicWith(const fs::path& p, const FileWriter& write, std::string* why) {
  const auto fail = [why](const std::string& text) {
    if (why)
      *why = text;
    else
      Log::Error(text);
    return false;
  };
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  fs::path tmp;
  int fd = CreateTemporaryBeside(p, tmp);
  if (fd < 0) return fail("cannot write " + tmp.string() + ": " + std::strerror(errno));
  std::string failure;
  errno = 0;
  bool ok = write(fd, failure);
  if (!ok && failure.empty()) failure = std::strerror(errno ? errno : EIO);
  if (ok && ::fsync(fd) != 0) ok = false, failure = std::strerror(errno);
  if (::close(fd) != 0 && ok) ok = false, failure = std::strerror(errno);
  if (!ok) {
    fs::remove(tmp, ec);
    return fail("cannot write " + tmp.string() + ": " + failure);
  }
  fs::rename(tmp, p, ec);
  if (ec) {
    const std::string reason = ec.message();
    fs::remove(tmp, ec);
    return fail("cannot replace " + p.string() + ": " + reason);
  }
  return true;
}

bool WriteFileAtomic(const fs::path& p, const void* data, size_t size, std::string* why) {
  return WriteFileAtomicWith(
      p, [data, size](int fd, std::string&) { return WriteAll(fd, data, size); }, why);
}

int RemoveStaleTemporaries(const fs::path& p) {
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string name = p.filename().string();
  if (name.empty()) return 0;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!IsStaleTemporary(entry, name)) continue;
    std::error_code kind;
    fs::file_status status = fs::symlink_status(it->path(), kind);
    if (kind || (!fs::is_regular_file(status) && !fs::is_symlink(status))) continue;
    std::error_code gone;
    if (fs::remove(it->path(), gone)) ++removed;
  }
  return removed;
}

fs::path KeepAside(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(p, ec)) || ec) return {};
  for (int i = 1; i <= 100; ++i) {
    fs::path aside = p;
    aside += ".unreadable" + (i > 1 ? std::to_string(i) : std::string());
    // A hard link never replaces a file that is there already; the name is then dropped, unless
    // another game has put a file of its own there meanwhile (a rename over it), which stays.
    if (::link(p.c_str(), aside.c_str()) == 0) {
      struct stat kept {};
      struct stat now {};
      if (::lstat(aside.c_str(), &kept) == 0 && ::lstat(p.c_str(), &now) == 0 && kept.st_dev == now.st_dev &&
          kept.st_ino == now.st_ino) {
        ::unlink(p.c_str());
      }
      return aside;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: a rename that never replaces a file either.
    if (::renameat2(AT_FDCWD, p.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    return {};
  }
  return {};
}

}  // namespace Engine
