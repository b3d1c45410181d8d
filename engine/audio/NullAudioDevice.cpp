/*
 * Simulates playback without making sound. A voice is a record in voices_, and whether it still
 * sounds is worked out from the real-time clock whenever it is asked about; no timer ends it.
 * Live() treats a finished voice as absent, and Prune() frees its slot at the next start. A slot
 * with id 0 is free and has no clip. Changes to a voice are passed on through OnEvent.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

// At least one effect voice is kept, so when Start() finds all of them busy there is always an
// oldest one to stop.
NullAudioDevice::NullAudioDevice(int effectVoices) : effectVoices_(std::max(1, effectVoices)) {
  voices_.reserve(static_cast<size_t>(effectVoices_) + 1);  // every effect and the music
}

bool NullAudioDevice::Finished(const Voice& v) const {
  if (v.music) return false;
  // playedNanos holds the stretches before the last pause; the current stretch is added only while
  // the voice runs.
  int64_t played = v.playedNanos + (v.paused ? 0 : Time::RealNanos() - v.resumedAt);
  // The exact length of the samples: Length() is a float, and 0.3f s would outlast 18 frames.
  return static_cast<double>(played) >= v.clip->Pcm().Seconds() * 1e9;
}

NullAudioDevice::Voice* NullAudioDevice::Live(VoiceId voice) {
  return const_cast<Voice*>(static_cast<const NullAudioDevice*>(this)->Live(voice));
}

const NullAudioDevice::Voice* NullAudioDevice::Live(VoiceId voice) const {
  // Free slots carry id 0 and would match in the loop, where Finished() would then read through
  // their empty clip.
  if (voice == 0) return nullptr;
  for (const Voice& v : voices_) {
    if (v.id == voice) return Finished(v) ? nullptr : &v;
  }
  return nullptr;
}

void NullAudioDevice::Prune() {
  for (Voice& v : voices_) {
    if (v.id && Finished(v)) v = Voice{};
  }
}

VoiceId NullAudioDevice::Start(std::shared_ptr<const AudioClip> clip, float volume, bool music) {
  if (!clip) return 0;
  // Finished effects must go first, or they would count as busy below and push out one that still
  // sounds.
  Prune();
  if (music) {
    Stop(music_);  // the new track replaces the old one
  } else {
    int busy = 0;
    VoiceId oldest = 0;
    uint64_t oldestOrder = UINT64_MAX;
    for (const Voice& v : voices_) {
      if (!v.id || v.music) continue;
      ++busy;
      // Order is the voice id, which grows with each start: with a limit of 3 and orders 5, 7 and
      // 9 busy, 5 is stopped.
      if (v.order < oldestOrder) oldestOrder = v.order, oldest = v.id;
    }
    if (busy >= effectVoices_) Stop(oldest);  // the oldest effect gives way
  }
  VoiceId id = NewVoiceId();
  auto slot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& s) { return s.id == 0; });
  Voice& v = slot != voices_.end() ? *slot : voices_.emplace_back();
  v = Voice{};
  v.id = id;
  v.clip = std::move(clip);
  v.music = music;
  v.volume = ClampVolume(volume);
  v.resumedAt = Time::RealNanos();
  v.order = id;
  if (music) music_ = id;
  OnEvent(AudioEventKind::Play, id, *v.clip, music, v.volume);
  return id;
}

VoiceId NullAudioDevice::PlayEffect(std::shared_ptr<const AudioClip> clip, float volume) {
  return Start(std::move(clip), volume, false);
}

VoiceId NullAudioDevice::PlayMusic(std::shared_ptr<const AudioClip> clip, float volume) {
  return Start(std::move(clip), volume, true);
}

void NullAudioDevice::Stop(VoiceId voice) {
  Voice* v = Live(voice);
  if (!v) return;
  // The slot is freed before the event goes out, so a handler that asks about this voice finds it
  // gone, while the local copy keeps the clip alive for the call.
  Voice gone = std::move(*v);
  *v = Voice{};
  if (voice == music_) music_ = 0;
  OnEvent(AudioEventKind::Stop, voice, *gone.clip, gone.music, gone.volume);
}

void NullAudioDevice::SetVolume(VoiceId voice, float volume) {
  Voice* v = Live(voice);
  if (!v) return;
  float clamped = ClampVolume(volume);
  // Setting the volume a voice already has sends no event.
  if (clamped == v->volume) return;
  v->volume = clamped;
  OnEvent(AudioEventKind::Volume, voice, *v->clip, v->music, v->volume);
}

void NullAudioDevice::Pause(VoiceId voice) {
  Voice* v = Live(voice);
  if (!v || v->paused) return;
  // Banks the stretch just played. A voice started at 0 s, paused at 2 s and resumed at 5 s has
  // played 2 + 1 = 3 s at 6 s, because Resume() restarts resumedAt.
  v->playedNanos += Time::RealNanos() - v->resumedAt;
  v->paused = true;
  OnEvent(AudioEventKind::Pause, voice, *v->clip, v->music, v->volume);
}

void NullAudioDevice::Resume(VoiceId voice) {
  Voice* v = Live(voice);
  if (!v || !v->paused) return;
  v->paused = false;
  v->resumedAt = Time::RealNanos();
  OnEvent(AudioEventKind::Resume, voice, *v->clip, v->music, v->volume);
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v && !v->paused;
}

bool NullAudioDevice::IsPaused(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v && v->paused;
}

void NullAudioDevice::StopAll() {
  // Ids are collected first because Stop() changes the slots during the walk.
  std::vector<VoiceId> ids;
  for (const Voice& v : voices_) {
    if (v.id) ids.push_back(v.id);
  }
  // Slots are reused, so their order is not the starting order; sorting by id makes the stop
  // events follow it.
  std::sort(ids.begin(), ids.end());
  for (VoiceId id : ids) Stop(id);
  voices_.clear();
  music_ = 0;
}

VoiceId NullAudioDevice::MusicVoice() const { return Live(music_) ? music_ : 0; }

float NullAudioDevice::VolumeOf(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v ? v->volume : 0.0f;
}

}  // namespace Engine
