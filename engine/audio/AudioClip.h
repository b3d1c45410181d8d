#pragma once
// A decoded sound: the asset type behind every effect and music track.
//
// Clips are decoded from bytes by their content, never by their name: the game names its clips
// ".mp3" while the bytes we ship are WAV (or Ogg Vorbis). Bad bytes give a null clip and one error
// line in the log.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/PcmData.h"

namespace Engine {

class AudioClip {
 public:
  static std::shared_ptr<AudioClip> FromBytes(std::string name, const uint8_t* data, size_t size);
  static std::shared_ptr<AudioClip> FromBytes(std::string name, const std::vector<uint8_t>& bytes) {
    return FromBytes(std::move(name), bytes.data(), bytes.size());
  }
  // A clip over samples made in code (nullptr, with a log line, when they are empty or malformed).
  static std::shared_ptr<AudioClip> FromPcm(std::string name, PcmData pcm);

  const std::string& Name() const { return name_; }
  // Seconds of sound.
  float Length() const { return static_cast<float>(pcm_.Seconds()); }
  int Frequency() const { return pcm_.sampleRate; }
  int Channels() const { return pcm_.channels; }
  size_t SampleFrames() const { return pcm_.Frames(); }
  const PcmData& Pcm() const { return pcm_; }
  // Unique per clip for the life of the process (device caches key on it).
  uint64_t Id() const { return id_; }

 private:
  AudioClip(std::string name, PcmData pcm);
  std::string name_;
  PcmData pcm_;
  uint64_t id_;
};

}  // namespace Engine
