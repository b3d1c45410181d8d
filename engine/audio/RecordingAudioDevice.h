#pragma once
// The null back end that also writes down everything it was asked to do, for tests: which clip
// started when (frame and scaled time) at which volume, and every stop, pause, resume and volume
// change of effects and music.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/NullAudioDevice.h"

namespace Engine {

struct AudioRecord {
  AudioEventKind kind;
  VoiceId voice;
  bool music;
  std::string clip;     // the clip's name
  float volume;         // the voice's volume after the change
  int64_t frame;        // Time::FrameCount()
  double time;          // Time::TimeSinceStart(), scaled seconds
  int64_t scaledNanos;  // the same, exactly
};

class RecordingAudioDevice : public NullAudioDevice {
 public:
  using NullAudioDevice::NullAudioDevice;
  std::string Name() const override { return "recording"; }

  const std::vector<AudioRecord>& Records() const { return records_; }
  // The records of one kind, in order.
  std::vector<AudioRecord> RecordsOf(AudioEventKind kind) const;
  // The effects started, in order.
  std::vector<AudioRecord> EffectsPlayed() const;
  // How many times an effect of this clip name was started.
  int EffectCount(std::string_view clip) const;
  // The music starts, in order.
  std::vector<AudioRecord> MusicStarts() const;
  void Clear() { records_.clear(); }

 protected:
  void OnEvent(AudioEventKind kind, VoiceId voice, const AudioClip& clip, bool music, float volume) override;

 private:
  std::vector<AudioRecord> records_;
};

}  // namespace Engine
