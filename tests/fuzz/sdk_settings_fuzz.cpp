// Fuzzes the SDK stand-ins' settings file reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "sdk/common/SdkSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  Sdk::SdkSettings settings;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // A copy of the defaults, taken before Apply can write to them, for the comparison after a
  // refusal.
  Sdk::SdkSettings before = settings;
  if (!Sdk::SdkSettings::Apply(text, settings, "fuzz")) {
    // A refused file changes nothing.
    if (settings.ads.behaviour != before.ads.behaviour || settings.publisher.behaviour != before.publisher.behaviour ||
        !settings.ads.placements.empty()) {
      __builtin_trap();
    }
  }
  // Checked whether the text was taken or refused: in both cases the settings left behind must
  // hold no negative delay.
  const Sdk::AdBehaviour& b = settings.ads.behaviour;
  if (b.loadDelayMs < 0 || b.countdownMs < 0 || b.callbackDelayMs < 0 || b.retryDelayMs < 0) __builtin_trap();
  return 0;
}
