/*
 * Holds the process-wide current device, the silent one used when none is installed, and the
 * counter from which voice ids are drawn.
 */
#include "engine/audio/AudioDevice.h"

#include <atomic>

#include "engine/audio/NullAudioDevice.h"

namespace Engine {
namespace {
AudioDevice* currentDevice = nullptr;
std::atomic<VoiceId> nextVoice{1};

AudioDevice* SilentDefault() {
  static NullAudioDevice device;
  return &device;
}
}  // namespace

AudioDevice::~AudioDevice() {
  // A device destroyed while installed uninstalls itself, so Current() never answers a dangling
  // pointer to it.
  if (currentDevice == this) currentDevice = nullptr;
}

AudioDevice* AudioDevice::Current() { return currentDevice ? currentDevice : SilentDefault(); }

void AudioDevice::SetCurrent(AudioDevice* device) { currentDevice = device; }

VoiceId AudioDevice::NewVoiceId() { return nextVoice.fetch_add(1); }

}  // namespace Engine
