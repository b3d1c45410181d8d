/*
 * Picks a device by walking down the fallback chain, installs it, and puts the previous one back
 * at the end.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Log.h"

namespace Engine {

std::unique_ptr<AudioDevice> AudioSystem::OpenDevice(const AudioOptions& options) {
  if (options.silent) return std::make_unique<NullAudioDevice>(options.effectVoices);
  std::string error;
  // The same error string is passed to each attempt, so a warning can give the reason the one
  // before it failed.
  if (auto device = SdlAudioDevice::Open(nullptr, options.effectVoices, &error)) return device;
  for (const std::string& driver : options.fallbackDrivers) {
    Log::Warning("audio: no sound device (" + error + "); trying SDL's \"" + driver + "\" driver");
    if (auto device = SdlAudioDevice::Open(driver.c_str(), options.effectVoices, &error)) return device;
  }
  Log::Warning("audio: no sound device (" + error + "); running silent");
  return std::make_unique<NullAudioDevice>(options.effectVoices);
}

AudioSystem::AudioSystem(const AudioOptions& options)
    : device_(OpenDevice(options)), previous_(AudioDevice::Current()) {
  AudioDevice::SetCurrent(device_.get());
  Log::Info("audio: output on " + device_->Name());
}

AudioSystem::~AudioSystem() {
  // A device installed by someone else in the meantime stays current. This must run before the
  // reset, while device_ still holds the pointer to compare with.
  if (AudioDevice::Current() == device_.get()) AudioDevice::SetCurrent(previous_);
  device_.reset();
}

}  // namespace Engine
