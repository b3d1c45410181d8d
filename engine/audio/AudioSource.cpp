/*
 * Turns a source's calls into calls on whichever device is current at that moment. The source
 * keeps only voice ids: main_ for the Play() sound and a list for the one-shots. A one-shot that
 * ends by itself leaves its id in the list until Prune() next runs, on a volume change or a new
 * one-shot.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Engine {

void AudioSource::SetVolume(float volume) {
  // NaN would pass through clamp unchanged, so anything not finite becomes 0.
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  AudioDevice* device = AudioDevice::Current();
  if (main_) device->SetVolume(main_, volume_);
  Prune();
  // A one-shot started at scale 0.8 goes to 0.4 when the source's volume becomes 0.5.
  for (const OneShot& s : oneShots_) device->SetVolume(s.voice, volume_ * s.scale);
}

bool AudioSource::CanPlay(const char* what) const {
  if (IsDestroyRequested()) return false;
  if (!IsActiveAndEnabled()) {
    Node* n = GetNode();
    Log::Warning(std::string("audio: ") + what + " on a disabled audio source" + (n ? " at " + n->Path() : ""));
    return false;
  }
  return true;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  AudioDevice* device = AudioDevice::Current();
  // Stopping comes before the clip check, so Play() without a clip still ends the earlier sound.
  if (main_) device->Stop(main_);
  main_ = 0;
  if (!clip_) return;
  main_ = loop_ ? device->PlayMusic(clip_, volume_) : device->PlayEffect(clip_, volume_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip || !CanPlay("PlayOneShot")) return;
  float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
  Prune();
  VoiceId voice = AudioDevice::Current()->PlayEffect(std::move(clip), volume_ * scale);
  // Voice 0 means nothing was started, so there is nothing to keep.
  if (voice) oneShots_.push_back({voice, scale});
}

void AudioSource::Stop() {
  AudioDevice* device = AudioDevice::Current();
  if (main_) device->Stop(main_);
  main_ = 0;
  for (const OneShot& s : oneShots_) device->Stop(s.voice);
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (main_) AudioDevice::Current()->Pause(main_);
}

void AudioSource::UnPause() {
  if (main_) AudioDevice::Current()->Resume(main_);
}

bool AudioSource::IsPlaying() const {
  AudioDevice* device = AudioDevice::Current();
  if (main_ && device->IsPlaying(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [device](const OneShot& s) { return device->IsPlaying(s.voice); });
}

void AudioSource::Prune() {
  AudioDevice* device = AudioDevice::Current();
  // A paused voice also reports that it is not playing; asking both questions tells it from a
  // finished one.
  std::erase_if(oneShots_,
                [device](const OneShot& s) { return !device->IsPlaying(s.voice) && !device->IsPaused(s.voice); });
}

}  // namespace Engine
