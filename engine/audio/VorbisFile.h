#pragma once
// Ogg Vorbis streams decoded from memory (through libvorbisfile) into 16-bit PCM.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/PcmData.h"

namespace Engine {

class VorbisFile {
 public:
  // True when the bytes start with an Ogg page.
  static bool LooksLike(const uint8_t* data, size_t size);
  // On bad input answers nullopt and puts the reason in `error`. Streams longer than
  // kMaxClipSeconds, or whose format changes midway, are refused.
  static std::optional<PcmData> Decode(const uint8_t* data, size_t size, std::string* error);
};

}  // namespace Engine
