// Fuzzes the preferences file reader.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::map<std::string, Engine::Prefs::Value> values;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (Engine::Prefs::Parse(text, values)) {
    // Whatever parses must serialise back to something that parses to the same values.
    std::map<std::string, Engine::Prefs::Value> again;
    if (!Engine::Prefs::Parse(Engine::Prefs::Serialize(values), again) || again != values) __builtin_trap();
  }
  return 0;
}
