/*
 * Keeps a growing log of the sound events the null device raises and answers questions about it by
 * scanning from the oldest entry, so results come out in the order things happened. The lists
 * returned are copies, which stay valid when later events or Clear change the log.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace Engine {

void RecordingAudioDevice::OnEvent(AudioEventKind kind, VoiceId voice, const AudioClip& clip, bool music,
                                   float volume) {
  // Values go in by position, so their order must match AudioRecord's fields.
  records_.push_back(
      {kind, voice, music, clip.Name(), volume, Time::FrameCount(), Time::TimeSinceStart(), Time::ScaledNanos()});
}

std::vector<AudioRecord> RecordingAudioDevice::RecordsOf(AudioEventKind kind) const {
  std::vector<AudioRecord> out;
  for (const AudioRecord& r : records_) {
    if (r.kind == kind) out.push_back(r);
  }
  return out;
}

std::vector<AudioRecord> RecordingAudioDevice::EffectsPlayed() const {
  std::vector<AudioRecord> out;
  for (const AudioRecord& r : records_) {
    if (r.kind == AudioEventKind::Play && !r.music) out.push_back(r);
  }
  return out;
}

// Counts starts, so an effect stopped early still counts; music of the same name is left out.
int RecordingAudioDevice::EffectCount(std::string_view clip) const {
  int n = 0;
  for (const AudioRecord& r : records_) {
    if (r.kind == AudioEventKind::Play && !r.music && r.clip == clip) ++n;
  }
  return n;
}

std::vector<AudioRecord> RecordingAudioDevice::MusicStarts() const {
  std::vector<AudioRecord> out;
  for (const AudioRecord& r : records_) {
    if (r.kind == AudioEventKind::Play && r.music) out.push_back(r);
  }
  return out;
}

}  // namespace Engine
