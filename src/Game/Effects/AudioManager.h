#pragma once
// The game's one sound service: short effects on one effects source and one looped background track
// on a music source, at a master, an effects and a music volume. The effects and music volumes are
// kept across starts as the stored settings "SFXVolume" and "BGMVolume" (read once by Init; the
// settings panel writes them).
//
// Every clip is loaded through the Loader the first time its play operation runs and stays cached
// until the application ends. A play operation's task completes once the sound has been started
// (after the load on first use), never when it has finished playing. A clip that cannot be loaded
// plays nothing and never fails its caller; the one-shots and the start sound try the load again at
// their next call. Overlapping first uses of one clip or one attack list share a single load.
//
// Loudness: the effects source plays at master x sfx, and every effect is started on it with the
// scale master x sfx taken at the call, so an effect is heard at (master x sfx)^2. The music plays
// at master x bgm. Main thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Asset/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"

class AudioManager : public Veltrane::Asset::Singleton<AudioManager> {
 public:
  using Clip = std::shared_ptr<Engine::AudioClip>;

  // The stored settings and their defaults when the key is absent.
  static constexpr const char* BGMVolumeKey = "BGMVolume";
  static constexpr const char* SFXVolumeKey = "SFXVolume";
  static constexpr float DefaultBGMVolume = 0.3f;
  static constexpr float DefaultSFXVolume = 1.0f;

  static constexpr const char* BackMusicPath = "Assets/Pellmont/Res/Audio/BackMusic.mp3";
  static constexpr const char* StartBattlePath = "Assets/Pellmont/Res/Audio/StartBattle.mp3";
  // Both attack lists load these, in this order.
  static constexpr std::array<const char*, 3> AttackPaths = {"Assets/Pellmont/Res/Audio/Attack2.mp3",
                                                             "Assets/Pellmont/Res/Audio/Attack3.mp3",
                                                             "Assets/Pellmont/Res/Audio/Attack6.mp3"};
  // The paths of the one-shot effects, in the order of their table (a clip may serve two effects).
  static std::vector<const char*> EffectPaths();

  // ---- set-up and volumes ----
  // Creates the object "AudioManager" with the effects and music sources, then applies the stored
  // settings. Runs once at start-up, after the asset catalogue has loaded; a later call while the
  // object lives does nothing.
  void Init();
  // Applies "BGMVolume", then "SFXVolume", each only when stored.
  void LoadSettings();
  // Clamp to [0, 1] and change the source's volume at once (also for what it is playing). Store nothing.
  void SetBGMVolume(float volume);
  void SetSFXVolume(float volume);
  void SetMasterVolume(float volume);
  float GetBGMVolume() const { return bgmVolume; }
  float GetSFXVolume() const { return sfxVolume; }
  float GetMasterVolume() const { return masterVolume; }
  // Plays `clip` once on the effects source at the scale master x sfx x volumeScale.
  void PlaySound(const Clip& clip, float volumeScale);

  // ---- one-shot effects ----
  Engine::Task<void> PlayBoxSound();
  Engine::Task<void> PlayCoinAddSound();
  Engine::Task<void> PlayCoinSpendSound();
  Engine::Task<void> PlayHealthAddSound();
  Engine::Task<void> PlayUnitPlaceSound();
  // The health file, played from its own cached clip.
  Engine::Task<void> PlayShieldAddSound();
  Engine::Task<void> PlayToastSound();
  Engine::Task<void> PlayClickSound();
  Engine::Task<void> PlayRefreshSound();
  Engine::Task<void> PlayPopupSound();
  Engine::Task<void> PlayResultSound();

  // ---- attacks, start of a spin, music ----
  // One clip of the list at random (the global random generator); the list is loaded first when it
  // has not been. A list counts as loaded once its three loads ended, whatever they gave.
  Engine::Task<void> PlayEnemyAttackSound();
  Engine::Task<void> PlayUnitAttackSound();
  Engine::Task<void> LoadEnemyAttackSounds();
  Engine::Task<void> LoadUnitAttackSounds();
  Engine::Task<void> PlayStartBattleSound();
  Engine::Task<void> LoadStartBattleSound();
  // Starts the looped track once per run; later calls leave the running music alone. A track that
  // could not be loaded is not marked as playing, so a later call starts it.
  Engine::Task<void> PlayBackMusic();
  // These act only while the music has been started.
  void StopBackMusic();
  void PauseBackMusic();
  void ResumeBackMusic();

  // ---- state, in the order of the design ----
  Engine::Ref<Engine::AudioSource> audioSource;
  Clip boxSound;
  Clip coinAddSound;
  Clip coinSpendSound;
  Clip healthAddSound;
  Clip unitPlaceSound;
  Clip shieldAddSound;
  Clip toastSound;
  Clip clickSound;
  Clip refreshSound;
  Clip popupSound;
  Clip resultSound;
  std::vector<Clip> enemyAttackSounds;
  bool enemyAttackSoundsLoaded = false;
  std::vector<Clip> unitAttackSounds;
  bool unitAttackSoundsLoaded = false;
  Clip startBattleSound;
  bool startBattleSoundLoaded = false;
  Engine::Ref<Engine::AudioSource> bgmAudioSource;
  Clip backMusic;
  bool isBGMPlaying = false;
  float masterVolume = 1.0f;
  float sfxVolume = DefaultSFXVolume;
  float bgmVolume = DefaultBGMVolume;
  Engine::Ref<Engine::Node> soundObject;

 private:
  friend class Veltrane::Asset::Singleton<AudioManager>;
  AudioManager() = default;

  enum Effect {
    Box,
    CoinAdd,
    CoinSpend,
    HealthAdd,
    UnitPlace,
    ShieldAdd,
    Toast,
    Click,
    Refresh,
    Popup,
    Result,
    EffectCount
  };
  struct EffectInfo {
    Clip AudioManager::*field;
    const char* path;
  };
  static const EffectInfo Effects[EffectCount];

  // One attack list with the number in each loaded clip's file name (2, 3 or 6).
  struct AttackList {
    std::vector<Clip> AudioManager::*clips;
    bool AudioManager::*loaded;
    const char* owner;  // "敌人" or "单位", for the log lines
    std::vector<int> numbers;
    Engine::Task<void> loading;
  };

  Engine::Task<void> PlayEffect(Effect effect);
  Engine::Task<void> LoadAttackSounds(AttackList* list);
  Engine::Task<void> LoadAttackList(AttackList* list);
  Engine::Task<void> PlayAttackSound(AttackList* list);
  Engine::Task<void> LoadStartClip();
  // The loader's task for `path` on behalf of the sound object, shared while it is under way.
  Engine::Task<Clip> LoadClip(Engine::Task<Clip>& pending, const char* path);
  float EffectScale() const { return masterVolume * sfxVolume; }

  std::array<Engine::Task<Clip>, EffectCount> effectLoads_;
  AttackList enemyList_{&AudioManager::enemyAttackSounds, &AudioManager::enemyAttackSoundsLoaded, "敌人", {}, {}};
  AttackList unitList_{&AudioManager::unitAttackSounds, &AudioManager::unitAttackSoundsLoaded, "单位", {}, {}};
  Engine::Task<Clip> startLoad_;
  Engine::Task<void> startLoading_;
  Engine::Task<Clip> musicLoad_;
};
