// Fuzzes the bundle container reader, from memory and from a file (which must agree), and loading
// every entry of a bundle that reads.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetTypes.h"
#include "engine/asset/BundleFile.h"
#include "engine/core/Log.h"

namespace {

// The bytes as a file, opened by its /proc path: an in-memory file, so the run leaves nothing behind.
Engine::BundleFile::Opened OpenAsFile(const uint8_t* data, size_t size) {
  const int fd = ::memfd_create("fuzz.bundle", MFD_CLOEXEC);
  if (fd < 0) __builtin_trap();
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) __builtin_trap();
    done += static_cast<size_t>(n);
  }
  Engine::BundleFile::Opened opened = Engine::BundleFile::Open("/proc/self/fd/" + std::to_string(fd), "fuzz.bundle");
  ::close(fd);  // the bundle keeps its own descriptor
  return opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  auto file = Engine::BundleFile::Parse(bytes, "fuzz.bundle");
  const Engine::BundleFile::Opened opened = OpenAsFile(data, size);
  if (static_cast<bool>(file) != static_cast<bool>(opened.file) || opened.size != size) __builtin_trap();
  if (!file) return 0;
  if (opened.file->Entries().size() != file->Entries().size()) __builtin_trap();
  for (const auto& e : file->Entries()) {
    // Every entry must lie inside the bytes it came from, and read the same from the file.
    auto held = file->Read(e);
    if (!held) __builtin_trap();
    auto span = held->Span();
    if (span.size() != e.size) __builtin_trap();
    if (!span.empty() && (span.data() < bytes->data() || span.data() + span.size() > bytes->data() + bytes->size())) {
      __builtin_trap();
    }
    if (file->Find(e.name) == nullptr) __builtin_trap();
    const auto* fromFile = opened.file->Find(e.name);
    if (!fromFile || fromFile->kind != e.kind) __builtin_trap();
    auto read = opened.file->Read(*fromFile);
    if (!read || !std::equal(span.begin(), span.end(), read->Span().begin(), read->Span().end())) __builtin_trap();
  }
  auto bundle = Engine::AssetBundle::LoadFromMemory(*bytes, "fuzz.bundle");
  if (!bundle) __builtin_trap();
  for (const auto& e : file->Entries()) {
    if (auto type = Engine::AssetTypes::FindKind(e.kind)) bundle->LoadAsset(e.name, type->type);
  }
  bundle->Unload(true);
  return 0;
}
