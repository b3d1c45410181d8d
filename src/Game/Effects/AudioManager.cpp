/*
 * Plays the game's sounds by loading each clip on demand, keeping it in a member and starting it
 * on one of the two sources that Init creates. The one-shot operations run through PlayEffect,
 * which takes the clip's member and path from the Effects table, while the enemy and unit attack
 * sounds share one set of functions and differ only in the AttackList passed in. Load tasks are
 * kept in members so that overlapping calls wait for the same load. Init has to come first, since
 * PlaySound and PlayBackMusic start nothing without their source.
 */
#include "Game/Effects/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "Asset/Loader.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtil.h"

using Veltrane::Asset::Loader;
using Veltrane::Asset::Singleton;

namespace {

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// Indexed by Effect, so the rows must stand in the enum's order: row 5 is ShieldAdd, which fills
// shieldAddSound from the health file. A new enum value needs its row here too, because a shorter
// table still compiles and leaves that entry's member pointer null.
const AudioManager::EffectInfo AudioManager::Effects[EffectCount] = {
    {&AudioManager::boxSound, "Assets/Pellmont/Res/Audio/Box.mp3"},
    {&AudioManager::coinAddSound, "Assets/Pellmont/Res/Audio/CoinAdd.mp3"},
    {&AudioManager::coinSpendSound, "Assets/Pellmont/Res/Audio/CoinSpend.mp3"},
    {&AudioManager::healthAddSound, "Assets/Pellmont/Res/Audio/HealthAdd.mp3"},
    {&AudioManager::unitPlaceSound, "Assets/Pellmont/Res/Audio/UnitPlace.mp3"},
    {&AudioManager::shieldAddSound, "Assets/Pellmont/Res/Audio/HealthAdd.mp3"},
    {&AudioManager::toastSound, "Assets/Pellmont/Res/Audio/Toast.mp3"},
    {&AudioManager::clickSound, "Assets/Pellmont/Res/Audio/Click.mp3"},
    {&AudioManager::refreshSound, "Assets/Pellmont/Res/Audio/Refresh.mp3"},
    {&AudioManager::popupSound, "Assets/Pellmont/Res/Audio/Popup.mp3"},
    {&AudioManager::resultSound, "Assets/Pellmont/Res/Audio/Result.mp3"},
};

std::vector<const char*> AudioManager::EffectPaths() {
  std::vector<const char*> paths;
  for (const EffectInfo& effect : Effects) paths.push_back(effect.path);
  return paths;
}

// ---- set-up and volumes ----

void AudioManager::Init() {
  if (soundObject) return;
  std::shared_ptr<Engine::Node> node = Engine::Node::Create("AudioManager");
  node->DontDestroyOnLoad();
  soundObject = node;

  Engine::AudioSource* effects = node->AddComponent<Engine::AudioSource>();
  effects->SetLoop(false);
  effects->SetVolume(masterVolume * sfxVolume);
  audioSource = effects;

  Engine::AudioSource* music = node->AddComponent<Engine::AudioSource>();
  music->SetLoop(true);
  music->SetVolume(masterVolume * bgmVolume);
  bgmAudioSource = music;

  enemyAttackSounds.clear();
  unitAttackSounds.clear();
  // Comes last because the setters it calls pass the stored volumes on to the sources, which must
  // exist by then.
  LoadSettings();
}

void AudioManager::LoadSettings() {
  if (Engine::Prefs::HasKey(BGMVolumeKey)) SetBGMVolume(Engine::Prefs::GetFloat(BGMVolumeKey, DefaultBGMVolume));
  if (Engine::Prefs::HasKey(SFXVolumeKey)) SetSFXVolume(Engine::Prefs::GetFloat(SFXVolumeKey, DefaultSFXVolume));
}

void AudioManager::SetBGMVolume(float volume) {
  bgmVolume = Clamp01(volume);
  if (bgmAudioSource) bgmAudioSource->SetVolume(masterVolume * bgmVolume);
}

void AudioManager::SetSFXVolume(float volume) {
  sfxVolume = Clamp01(volume);
  if (audioSource) audioSource->SetVolume(masterVolume * sfxVolume);
}

void AudioManager::SetMasterVolume(float volume) {
  masterVolume = Clamp01(volume);
  if (audioSource) audioSource->SetVolume(masterVolume * sfxVolume);
  if (bgmAudioSource) bgmAudioSource->SetVolume(masterVolume * bgmVolume);
}

// With master 0.5 and sfx 0.8 the source stands at 0.4 and the scale is 0.4 as well, so a
// volumeScale of 1 is heard at 0.16. A null clip, or a call before Init, plays nothing.
void AudioManager::PlaySound(const Clip& clip, float volumeScale) {
  if (clip && audioSource) audioSource->PlayOneShot(clip, EffectScale() * volumeScale);
}

// ---- loads ----

Engine::Task<AudioManager::Clip> AudioManager::LoadClip(Engine::Task<Clip>& pending, const char* path) {
  // The pending task is the caller's own member, passed by reference, so a load under way is
  // handed to each caller that asks for it. An unset or finished task is replaced, which is what
  // lets a clip that came back empty be tried again.
  if (!pending.Valid() || pending.IsCompleted()) {
    pending = Singleton<Loader>::Instance()->LoadAsset_Async<Engine::AudioClip>(path, soundObject.Get());
  }
  return pending;
}

// ---- one-shot effects ----

Engine::Task<void> AudioManager::PlayEffect(Effect effect) {
  const EffectInfo& info = Effects[effect];
  // Calls that arrive during the first load wait for the same task, then each one plays the clip:
  // two quick clicks give one load and two sounds.
  if (!(this->*info.field)) {
    Engine::Task<Clip> loading = LoadClip(effectLoads_[effect], info.path);
    Clip loaded = co_await loading;
    this->*info.field = loaded;  // stored even when empty: the next call then loads again
  }
  PlaySound(this->*info.field, 1.0f);
}

Engine::Task<void> AudioManager::PlayBoxSound() { return PlayEffect(Box); }
Engine::Task<void> AudioManager::PlayCoinAddSound() { return PlayEffect(CoinAdd); }
Engine::Task<void> AudioManager::PlayCoinSpendSound() { return PlayEffect(CoinSpend); }
Engine::Task<void> AudioManager::PlayHealthAddSound() { return PlayEffect(HealthAdd); }
Engine::Task<void> AudioManager::PlayUnitPlaceSound() { return PlayEffect(UnitPlace); }
Engine::Task<void> AudioManager::PlayShieldAddSound() { return PlayEffect(ShieldAdd); }
Engine::Task<void> AudioManager::PlayToastSound() { return PlayEffect(Toast); }
Engine::Task<void> AudioManager::PlayClickSound() { return PlayEffect(Click); }
Engine::Task<void> AudioManager::PlayRefreshSound() { return PlayEffect(Refresh); }
Engine::Task<void> AudioManager::PlayPopupSound() { return PlayEffect(Popup); }
Engine::Task<void> AudioManager::PlayResultSound() { return PlayEffect(Result); }

// ---- attack sounds ----

Engine::Task<void> AudioManager::LoadEnemyAttackSounds() { return LoadAttackSounds(&enemyList_); }
Engine::Task<void> AudioManager::LoadUnitAttackSounds() { return LoadAttackSounds(&unitList_); }
Engine::Task<void> AudioManager::PlayEnemyAttackSound() { return PlayAttackSound(&enemyList_); }
Engine::Task<void> AudioManager::PlayUnitAttackSound() { return PlayAttackSound(&unitList_); }

Engine::Task<void> AudioManager::LoadAttackSounds(AttackList* list) {
  if (this->*list->loaded) return Engine::CompletedTask();
  // One load per list at a time: a request while it runs waits for that one.
  if (!list->loading.Valid() || list->loading.IsCompleted()) list->loading = LoadAttackList(list);
  return list->loading;
}

Engine::Task<void> AudioManager::LoadAttackList(AttackList* list) {
  std::vector<Clip>& clips = this->*list->clips;
  // A load that throws is logged and goes no further, so a play call waiting on this task carries
  // on with the clips gathered up to then.
  try {
    // Drops what an earlier attempt gathered before it threw; otherwise a repeated load would put
    // those clips in the list twice.
    clips.clear();
    list->numbers.clear();
    for (const char* path : AttackPaths) {
      Engine::Task<Clip> loading =
          Singleton<Loader>::Instance()->LoadAsset_Async<Engine::AudioClip>(path, soundObject.Get());
      Clip clip = co_await loading;
      // A clip that failed is left out of both vectors, which keeps them matched index for index:
      // without Attack3 they hold two clips and the numbers 2 and 6.
      if (!clip) continue;
      clips.push_back(clip);
      // "Assets/Pellmont/Res/Audio/Attack6.mp3" -> 6
      std::string name(path);
      // The first digit in each of these paths is the one after Attack, and atoi stops at the dot,
      // so the 3 of mp3 plays no part. A digit in a folder name would be taken instead.
      size_t digit = name.find_first_of("0123456789");
      list->numbers.push_back(digit == std::string::npos ? 0 : std::atoi(name.c_str() + digit));
    }
    // Reached even when no clip loaded, so an empty list is not tried again and PlayAttackSound
    // returns at n == 0. An exception skips this line, and the next request then starts the list
    // afresh.
    this->*list->loaded = true;
    Engine::Log::Info(Engine::StrFormat("{0}攻击音效加载完成，共加载了 {1} 个音效", list->owner, clips.size()));
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("加载") + list->owner + "攻击音效时发生错误: " + e.what());
  }
}

Engine::Task<void> AudioManager::PlayAttackSound(AttackList* list) {
  if (!(this->*list->loaded)) {
    Engine::Task<void> loading = LoadAttackSounds(list);
    co_await loading;
  }
  const std::vector<Clip>& clips = this->*list->clips;
  int n = static_cast<int>(clips.size());
  if (n == 0) co_return;
  int index = Engine::Random::Range(0, n);
  if (!clips[index]) co_return;
  PlaySound(clips[index], 1.0f);
  int number = index < static_cast<int>(list->numbers.size()) ? list->numbers[index] : 0;
  // Written in place: a line for every lunge.
  char line[96];
  std::snprintf(line, sizeof line, "播放%s攻击音效: Attack%d.mp3", list->owner, number);
  Engine::Log::Info(line);
}

// ---- start of a spin ----

Engine::Task<void> AudioManager::LoadStartBattleSound() {
  if (startBattleSoundLoaded) return Engine::CompletedTask();
  // This task covers the whole step up to storing the clip and setting the flag, whereas
  // startLoad_ covers just the loader's part, so whoever waits on it finds startBattleSound
  // already filled in.
  if (!startLoading_.Valid() || startLoading_.IsCompleted()) startLoading_ = LoadStartClip();
  return startLoading_;
}

Engine::Task<void> AudioManager::LoadStartClip() {
  try {
    Engine::Task<Clip> loading = LoadClip(startLoad_, StartBattlePath);
    Clip clip = co_await loading;
    startBattleSound = clip;
    // Unlike the attack lists, the flag is set only when a clip arrived, so an empty result leads
    // to another load at the next call.
    if (startBattleSound) {
      startBattleSoundLoaded = true;
      Engine::Log::Info("战斗开始音效加载完成: StartBattle.mp3");
    }
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("加载战斗开始音效时发生错误: ") + e.what());
  }
}

Engine::Task<void> AudioManager::PlayStartBattleSound() {
  if (!startBattleSoundLoaded) {
    Engine::Task<void> loading = LoadStartBattleSound();
    co_await loading;
  }
  if (!startBattleSound) co_return;
  PlaySound(startBattleSound, 1.0f);
  Engine::Log::Info("播放战斗开始音效: StartBattle.mp3");
}

// ---- music ----

Engine::Task<void> AudioManager::PlayBackMusic() {
  if (!backMusic) {
    Engine::Task<Clip> loading = LoadClip(musicLoad_, BackMusicPath);
    Clip clip = co_await loading;
    // Another call that waited on the same load may have stored the track already; its clip is
    // then kept.
    if (!backMusic) backMusic = clip;
  }
  // A track that did not load is not marked as playing: the next call loads it again and starts it.
  if (isBGMPlaying || !backMusic || !bgmAudioSource) co_return;
  bgmAudioSource->SetClip(backMusic);
  bgmAudioSource->Play();
  // Nothing is awaited between the test of this flag and setting it, so of two calls that shared
  // the load, the first starts the track and the second leaves it running.
  isBGMPlaying = true;
  Engine::Log::Info("战斗背景音乐开始播放");
}

void AudioManager::StopBackMusic() {
  if (!isBGMPlaying) return;
  if (bgmAudioSource) bgmAudioSource->Stop();
  isBGMPlaying = false;
  Engine::Log::Info("战斗背景音乐已停止");
}

// isBGMPlaying stays true through a pause, which lets ResumeBackMusic act and keeps PlayBackMusic
// from restarting a paused track. After StopBackMusic it is false, so resuming does nothing and
// the music needs PlayBackMusic again.
void AudioManager::PauseBackMusic() {
  if (!isBGMPlaying) return;
  if (bgmAudioSource) bgmAudioSource->Pause();
  Engine::Log::Info("战斗背景音乐已暂停");
}

void AudioManager::ResumeBackMusic() {
  if (!isBGMPlaying) return;
  if (bgmAudioSource) bgmAudioSource->UnPause();
  Engine::Log::Info("战斗背景音乐已恢复播放");
}
