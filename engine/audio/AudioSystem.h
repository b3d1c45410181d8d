#pragma once
// Opens the sound output at start-up and installs it as the current device for its lifetime.
//
// Fallback rule: the sound device SDL picks (honouring SDL_AUDIODRIVER); when it cannot be opened (no
// sound card, as in CI), SDL's dummy driver; when that fails too, the silent null device. Sound never
// fails start-up: each step down writes one warning line.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine {

struct AudioOptions {
  // Skip SDL entirely and run silent (headless runs).
  bool silent = false;
  int effectVoices = 32;
  // Tried in order after SDL's own choice fails.
  std::vector<std::string> fallbackDrivers = {"dummy"};
};

class AudioSystem {
 public:
  explicit AudioSystem(const AudioOptions& options = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioDevice& Device() { return *device_; }

  // The fallback chain alone: always answers a device.
  static std::unique_ptr<AudioDevice> OpenDevice(const AudioOptions& options);

 private:
  std::unique_ptr<AudioDevice> device_;
  AudioDevice* previous_;
};

}  // namespace Engine
