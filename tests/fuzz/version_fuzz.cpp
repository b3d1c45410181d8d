// Fuzz target for the update server's version.json reader: any text gives a version record or
// an empty result, never a crash.
#include <cstdint>
#include <string_view>

#include "Asset/Downloader.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    Engine::Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  Veltrane::Asset::Downloader::ParseVersionInfo(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
