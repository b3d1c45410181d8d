// Fuzzes the bundle container reader, and loading every entry of a bundle that reads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetTypes.h"
#include "engine/asset/BundleFile.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  auto file = Engine::BundleFile::Parse(bytes, "fuzz.bundle");
  if (!file) return 0;
  // Every entry must lie inside the bytes it came from.
  for (const auto& e : file->Entries()) {
    auto span = file->Bytes(e);
    if (!span.empty() && (span.data() < bytes->data() || span.data() + span.size() > bytes->data() + bytes->size())) {
      __builtin_trap();
    }
    if (file->Find(e.name) == nullptr) __builtin_trap();
  }
  auto bundle = Engine::AssetBundle::LoadFromMemory(*bytes, "fuzz.bundle");
  if (!bundle) __builtin_trap();
  for (const auto& e : file->Entries()) {
    if (auto type = Engine::AssetTypes::FindKind(e.kind)) bundle->LoadAsset(e.name, type->type);
  }
  bundle->Unload(true);
  return 0;
}
