#pragma once
// A sound emitter on a node, playing through the current audio device.
//
// - Play() starts the source's clip from its beginning: once as an effect, or, when the source
//   loops, on the device's music track (there is one: the last looping source to play owns it).
//   It replaces whatever the source's previous Play() started.
// - PlayOneShot(clip, scale) plays a clip once at Volume() × scale; one-shots overlap freely and do
//   not touch the Play() sound.
// - SetVolume changes the volume of everything the source is playing at once; a one-shot keeps the
//   scale it started with.
// - Stop() ends the Play() sound and every one-shot. Disabling or destroying the source stops it too.
// - A source never plays by itself on creation.
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource : public Component {
 public:
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
  float Volume() const { return volume_; }
  // Clamped to [0, 1].
  void SetVolume(float volume);
  bool Loop() const { return loop_; }
  // Takes effect at the next Play().
  void SetLoop(bool loop) { loop_ = loop; }

  void Play();
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  void Stop();
  // Pause and resume the Play() sound.
  void Pause();
  void UnPause();
  // True while the Play() sound or any one-shot of this source is sounding (not paused).
  bool IsPlaying() const;

  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  bool CanPlay(const char* what) const;
  void Prune();

  struct OneShot {
    VoiceId voice;
    float scale;
  };
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  VoiceId main_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace Engine
