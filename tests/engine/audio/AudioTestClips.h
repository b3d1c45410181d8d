#pragma once
// Clips of a known length for the audio tests.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace AudioTest {

// A silent mono clip of `seconds` at 8 kHz.
inline std::shared_ptr<Engine::AudioClip> Clip(const std::string& name, double seconds) {
  Engine::PcmData pcm;
  pcm.sampleRate = 8000;
  pcm.channels = 1;
  pcm.samples.assign(static_cast<size_t>(seconds * 8000), 0);
  return Engine::AudioClip::FromPcm(name, std::move(pcm));
}

}  // namespace AudioTest
