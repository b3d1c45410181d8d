#pragma once
// Where sound goes: the SDL_mixer back end, or the silent null back end (which tests use, in its
// recording form). One device is current at a time; the app (or a test) installs it, and
// Current() answers a silent device when none is installed, so callers never check for null.
//
// A device plays any number of one-shot effects at once (up to its voice count; the oldest effect
// gives way when all voices are busy) and one looped music track with its own volume. Every sound
// started gets a VoiceId that is never reused; 0 means "nothing was started". Volumes are in [0, 1].
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class AudioClip;
using VoiceId = uint64_t;

class AudioDevice {
 public:
  virtual ~AudioDevice();

  static AudioDevice* Current();
  // Installs `device` (not owned); null goes back to the silent default.
  static void SetCurrent(AudioDevice* device);

  // "null", "recording", or "sdl:" and SDL's driver name.
  virtual std::string Name() const = 0;
  // How many effects can sound at once.
  virtual int EffectVoices() const = 0;

  // Plays `clip` once at `volume`.
  virtual VoiceId PlayEffect(std::shared_ptr<const AudioClip> clip, float volume) = 0;
  // Starts `clip` as the music track, looping sample-exactly until stopped; replaces the track
  // that was playing.
  virtual VoiceId PlayMusic(std::shared_ptr<const AudioClip> clip, float volume) = 0;

  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  // Started, not yet finished or stopped, and not paused.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual bool IsPaused(VoiceId voice) const = 0;
  // Stops every effect and the music.
  virtual void StopAll() = 0;

 protected:
  // Voice ids are unique across devices, so a handle kept from one device never names a voice of
  // the next.
  static VoiceId NewVoiceId();
};

// Installs a device for the lifetime of this object and puts the previous one back afterwards.
class ScopedAudioDevice {
 public:
  explicit ScopedAudioDevice(AudioDevice* device) : previous_(AudioDevice::Current()) {
    AudioDevice::SetCurrent(device);
  }
  ~ScopedAudioDevice() { AudioDevice::SetCurrent(previous_); }
  ScopedAudioDevice(const ScopedAudioDevice&) = delete;
  ScopedAudioDevice& operator=(const ScopedAudioDevice&) = delete;

 private:
  AudioDevice* previous_;
};

}  // namespace Engine
