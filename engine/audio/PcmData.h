#pragma once
// Decoded sound samples: signed 16-bit, interleaved by channel.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

struct PcmData {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // frames × channels values

  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

// Limits every decoder enforces, so hostile bytes cannot ask for huge buffers.
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;
inline constexpr int kMaxChannels = 2;
inline constexpr int kMaxClipSeconds = 600;

}  // namespace Engine
