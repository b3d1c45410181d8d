/*
 * Plays clips through SDL_mixer, with a table that ties voice ids to the mixer channels they were
 * started on. Open brings up SDL's audio, then the mixer, and the destructor takes them down in
 * reverse. Both play calls go through StartOn, which gets a converted chunk from ChunkFor and
 * records the new id; the calls that take a voice look it up with ChannelOf and do nothing once
 * its sound has ended. Converted bytes must outlive their playback, so channels hold their clip
 * while the cache has just a weak reference.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

constexpr int kMusicChannel = 0;
// SDL_mixer has one output and one set of channels: one device at a time.
bool deviceOpen = false;

// Maps 0..1 onto the mixer's 0..128, so 0.3 gives 38.4 and then 38. NaN and infinity become
// silence; clamp would pass NaN on to lround.
int MixVolume(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(const char* driver, int effectVoices, std::string* error) {
  if (deviceOpen) {
    if (error) *error = "an SDL audio device is already open";
    return nullptr;
  }
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  int initResult = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // the choice is made; later opens choose afresh
  if (initResult != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  const char* name = SDL_GetCurrentAudioDriver();
  device->driver_ = name ? name : "unknown";
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The device may have opened with other values than those asked for, and ChunkFor must convert
  // to the real ones.
  Mix_QuerySpec(&frequency, &format, &channels);
  device->frequency_ = frequency;
  device->format_ = format;
  device->deviceChannels_ = channels;
  // One music channel plus at least one for effects: 32 voices give 33 channels, 0 or less gives
  // 2.
  int total = 1 + std::max(1, effectVoices);
  Mix_AllocateChannels(total);
  Mix_ReserveChannels(1);
  device->channels_.resize(static_cast<size_t>(total));
  deviceOpen = true;
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  // The mixer reads the converted bytes while it plays, so silence it before the chunks and their
  // buffers go.
  Mix_HaltChannel(-1);
  for (auto& [id, c] : converted_) Mix_FreeChunk(c.chunk);
  converted_.clear();
  channels_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

Mix_Chunk* SdlAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = converted_.find(clip->Id());
  if (it != converted_.end()) return it->second.chunk;
  FreeUnusedChunks();

  const PcmData& pcm = clip->Pcm();
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(pcm.channels), pcm.sampleRate, format_,
                                               static_cast<Uint8>(deviceChannels_), frequency_);
  if (!stream) {
    Log::Error(std::string("audio: cannot convert clip \"") + clip->Name() + "\": " + SDL_GetError());
    return nullptr;
  }
  Converted c;
  SDL_AudioStreamPut(stream, pcm.samples.data(), static_cast<int>(pcm.samples.size() * sizeof(int16_t)));
  // Without the flush the stream may hold back the clip's last samples while it waits for more
  // input.
  SDL_AudioStreamFlush(stream);
  int available = SDL_AudioStreamAvailable(stream);
  int frameBytes = deviceChannels_ * SDL_AUDIO_BITSIZE(format_) / 8;
  c.bytes.resize(static_cast<size_t>(std::max(0, available)));
  int got = available > 0 ? SDL_AudioStreamGet(stream, c.bytes.data(), available) : 0;
  SDL_FreeAudioStream(stream);
  if (got <= 0 || frameBytes <= 0) {
    Log::Error(std::string("audio: clip \"") + clip->Name() + "\" converted to nothing");
    return nullptr;
  }
  // Cut to whole frames: with 4-byte frames, 4098 bytes become 4096.
  c.bytes.resize(static_cast<size_t>(got - got % frameBytes));
  // The chunk points into c.bytes without copying, so the bytes must not be resized after this;
  // moving the vector into the map keeps its buffer in place.
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
  if (!c.chunk) {
    Log::Error(std::string("audio: clip \"") + clip->Name() + "\" not playable: " + Mix_GetError());
    return nullptr;
  }
  c.clip = clip;
  Mix_Chunk* chunk = c.chunk;
  converted_.emplace(clip->Id(), std::move(c));
  return chunk;
}

void SdlAudioDevice::FreeUnusedChunks() {
  // A clip nobody holds any more is not playing either (channels hold their clip).
  for (auto it = converted_.begin(); it != converted_.end();) {
    if (it->second.clip.expired()) {
      Mix_FreeChunk(it->second.chunk);
      it = converted_.erase(it);
    } else {
      ++it;
    }
  }
}

// A paused channel still counts as playing in SDL_mixer, so a paused voice is found here and can
// be resumed. Id 0 marks an empty slot and must not match one.
int SdlAudioDevice::ChannelOf(VoiceId voice) const {
  if (voice == 0) return -1;
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].voice == voice) return Mix_Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
  }
  return -1;
}

VoiceId SdlAudioDevice::StartOn(int channel, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
  // Convert before halting, so a clip that cannot be converted leaves the channel's present sound
  // running.
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return 0;
  Mix_HaltChannel(channel);
  Mix_Volume(channel, MixVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    Log::Error(std::string("audio: cannot play \"") + clip->Name() + "\": " + Mix_GetError());
    channels_[static_cast<size_t>(channel)] = {};
    return 0;
  }
  VoiceId id = NewVoiceId();
  channels_[static_cast<size_t>(channel)] = {id, clip};
  return id;
}

VoiceId SdlAudioDevice::PlayEffect(std::shared_ptr<const AudioClip> clip, float volume) {
  if (!clip) return 0;
  // A free effect channel, else the one that has played longest.
  int chosen = -1;
  VoiceId oldest = UINT64_MAX;
  for (int ch = 1; ch < static_cast<int>(channels_.size()); ++ch) {
    if (!Mix_Playing(ch)) {
      chosen = ch;
      break;
    }
    // Ids stand in for start times, which relies on NewVoiceId handing out rising numbers: with 7,
    // 5 and 9 busy, the channel of 5 is taken.
    if (channels_[static_cast<size_t>(ch)].voice < oldest) {
      oldest = channels_[static_cast<size_t>(ch)].voice;
      chosen = ch;
    }
  }
  if (chosen < 0) return 0;
  return StartOn(chosen, clip, volume, false);
}

VoiceId SdlAudioDevice::PlayMusic(std::shared_ptr<const AudioClip> clip, float volume) {
  if (!clip) return 0;
  return StartOn(kMusicChannel, clip, volume, true);
}

void SdlAudioDevice::Stop(VoiceId voice) {
  int ch = ChannelOf(voice);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  // Dropping the clip here lets a later conversion free its bytes, once nobody else holds it.
  channels_[static_cast<size_t>(ch)] = {};
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
  int ch = ChannelOf(voice);
  if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

void SdlAudioDevice::Pause(VoiceId voice) {
  int ch = ChannelOf(voice);
  if (ch >= 0) Mix_Pause(ch);
}

void SdlAudioDevice::Resume(VoiceId voice) {
  int ch = ChannelOf(voice);
  if (ch >= 0) Mix_Resume(ch);
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
  int ch = ChannelOf(voice);
  return ch >= 0 && !Mix_Paused(ch);
}

bool SdlAudioDevice::IsPaused(VoiceId voice) const {
  int ch = ChannelOf(voice);
  return ch >= 0 && Mix_Paused(ch);
}

void SdlAudioDevice::StopAll() {
  Mix_HaltChannel(-1);
  for (Channel& c : channels_) c = {};
}

}  // namespace Engine
