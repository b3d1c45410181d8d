#pragma once
// The RIFF/WAVE container: reading PCM (8, 16, 24 or 32-bit integers, or 32-bit floats; mono or
// stereo, plain or "extensible" format) and writing 16-bit PCM.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/PcmData.h"

namespace Engine {

class WavFile {
 public:
  // True when the bytes start like a RIFF/WAVE file.
  static bool LooksLike(const uint8_t* data, size_t size);
  // Bounds-checked decode; on bad input answers nullopt and puts the reason in `error`.
  static std::optional<PcmData> Decode(const uint8_t* data, size_t size, std::string* error);
  // A canonical 44-byte-header 16-bit PCM file.
  static std::vector<uint8_t> Encode(const PcmData& pcm);
};

}  // namespace Engine
