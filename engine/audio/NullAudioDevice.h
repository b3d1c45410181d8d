#pragma once
// The silent back end. It keeps the same voice bookkeeping as a real device: an effect counts as
// playing for its clip's length of real (unscaled) time, so on the manual clock of the headless
// runner it ends on a known frame; the music plays until stopped; when every effect voice is busy
// the oldest effect gives way.
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine {

enum class AudioEventKind { Play, Stop, Volume, Pause, Resume };

class NullAudioDevice : public AudioDevice {
 public:
  explicit NullAudioDevice(int effectVoices = 32);

  std::string Name() const override { return "null"; }
  int EffectVoices() const override { return effectVoices_; }
  VoiceId PlayEffect(std::shared_ptr<const AudioClip> clip, float volume) override;
  VoiceId PlayMusic(std::shared_ptr<const AudioClip> clip, float volume) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  void StopAll() override;

  // The current music voice (0 when none) and the volume of a live voice (0 when it has ended).
  VoiceId MusicVoice() const;
  float VolumeOf(VoiceId voice) const;

 protected:
  // Called for every change a listener could hear, after it took effect.
  virtual void OnEvent(AudioEventKind kind, VoiceId voice, const AudioClip& clip, bool music, float volume) {}

 private:
  struct Voice {
    VoiceId id = 0;  // 0: a free slot
    std::shared_ptr<const AudioClip> clip;
    bool music = false;
    bool paused = false;
    float volume = 0;
    int64_t playedNanos = 0;  // played before the last resume
    int64_t resumedAt = 0;    // real clock when it last started or resumed
    uint64_t order = 0;
  };
  bool Finished(const Voice& v) const;
  Voice* Live(VoiceId voice);
  const Voice* Live(VoiceId voice) const;
  void Prune();
  VoiceId Start(std::shared_ptr<const AudioClip> clip, float volume, bool music);

  int effectVoices_;
  VoiceId music_ = 0;
  // Slots, reused as voices end: starting a sound in steady play does not allocate.
  std::vector<Voice> voices_;
};

}  // namespace Engine
