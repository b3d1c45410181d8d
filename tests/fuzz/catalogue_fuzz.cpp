// Fuzz target for the asset catalogue reader: any bytes must give a catalogue or an empty result,
// never a crash or a huge allocation; a catalogue that reads must survive a write and read again.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Asset/Config.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    Engine::Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  namespace Config = Veltrane::Asset::Config;
  std::shared_ptr<Config::Data> read = Config::Read(std::span<const uint8_t>(data, size));
  if (!read) return 0;
  for (Config::StringForm form : {Config::StringForm::Utf8, Config::StringForm::Utf16}) {
    std::shared_ptr<Config::Data> again = Config::Read(Config::Write(*read, form));
    if (!again || !(*again == *read)) std::abort();
  }
  return 0;
}
