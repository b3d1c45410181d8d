// Fuzzes the audio clip decoders (WAV and Ogg Vorbis, chosen by content).
#include <cstddef>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  auto clip = Engine::AudioClip::FromBytes("fuzz.mp3", data, size);
  if (clip && (clip->SampleFrames() == 0 || clip->Channels() < 1 || clip->Channels() > 2)) __builtin_trap();
  return 0;
}
