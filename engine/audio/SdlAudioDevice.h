#pragma once
// The SDL_mixer back end. Channel 0 is kept for the music; the other channels play effects. Clips are
// converted to the device's format once, on their first play, and kept while the clip lives.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace Engine {

class SdlAudioDevice : public AudioDevice {
 public:
  // Opens SDL's audio with `driver` (null: SDL's choice, which honours SDL_AUDIODRIVER). Null, with
  // the reason in `error`, when no device opens. One may be open at a time.
  static std::unique_ptr<SdlAudioDevice> Open(const char* driver, int effectVoices, std::string* error);
  ~SdlAudioDevice() override;

  std::string Name() const override { return "sdl:" + driver_; }
  int EffectVoices() const override { return static_cast<int>(channels_.size()) - 1; }
  VoiceId PlayEffect(std::shared_ptr<const AudioClip> clip, float volume) override;
  VoiceId PlayMusic(std::shared_ptr<const AudioClip> clip, float volume) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  void StopAll() override;

  int DeviceFrequency() const { return frequency_; }
  int DeviceChannels() const { return deviceChannels_; }

 private:
  SdlAudioDevice() = default;
  struct Channel {
    VoiceId voice = 0;
    std::shared_ptr<const AudioClip> clip;  // keeps the converted samples alive while they play
  };
  struct Converted {
    std::weak_ptr<const AudioClip> clip;
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  int ChannelOf(VoiceId voice) const;
  VoiceId StartOn(int channel, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
  void FreeUnusedChunks();

  std::string driver_;
  int frequency_ = 0;
  int deviceChannels_ = 0;
  uint16_t format_ = 0;
  std::vector<Channel> channels_;
  std::unordered_map<uint64_t, Converted> converted_;
};

}  // namespace Engine
