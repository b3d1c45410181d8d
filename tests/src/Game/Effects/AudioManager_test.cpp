// The sound service through the recording audio back end, over the built clips.
#include "Game/Effects/AudioManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "Asset/CRC.h"
#include "engine/core/Prefs.h"
#include "src/Game/FeedbackFixture.h"

namespace {

using namespace FeedbackTest;
using Engine::AudioEventKind;

// Plays sounds through the one AudioManager and checks the result from three sides: the clips and
// volumes the recording device saw, the requests that reached the loader, and the log lines.
// Overlapping first uses are made by holding two tasks before awaiting either. A missing file is
// imitated by taking its entry out of the loader's live catalogue, which has an effect just on
// clips not loaded yet, since a loaded clip is replayed without a new request. Init has to run
// before a sound is played or a source is read, because it creates the sound object and its
// sources.
constexpr const char* kAudio = "Assets/Pellmont/Res/Audio/";

std::string AudioPath(const std::string& name) { return kAudio + name + ".mp3"; }

class AudioManagerTest : public FeedbackFixture {
 protected:
  AudioManager& audio() { return *Singleton<AudioManager>::Instance(); }

  // Takes a path out of the catalogue, as if its file were missing; Restore puts it back.
  void Remove(const std::string& path) {
    uint32_t key = Veltrane::Asset::CRC::PathKey(path);
    auto& assets = *loader().BaseData->AssetArray;
    // The entry is kept before it is erased, so Restore can put the same one back. at() throws for
    // a path that is not listed, so a misspelt name cannot pass as a missing file.
    removed[key] = assets.at(key);
    assets.erase(key);
  }
  void Restore() {
    for (auto& [key, entry] : removed) (*loader().BaseData->AssetArray)[key] = entry;
    // Emptied so that a later Remove and Restore pair deals with its own entries alone.
    removed.clear();
  }

  // The volume the last effect of this clip started at.
  std::optional<float> EffectVolume(const std::string& path) {
    std::optional<float> v;
    // Later matches overwrite earlier ones. The result stays empty if the clip never started,
    // which callers can tell from a start at volume 0.
    for (const auto& r : device.EffectsPlayed()) {
      if (r.clip == path) v = r.volume;
    }
    return v;
  }

  // Catalogue entries taken out by Remove, under their path keys.
  std::map<uint32_t, Veltrane::Asset::Config::Asset> removed;
};

TEST_F(AudioManagerTest, WithoutStoredSettingsEffectsAreFullAndMusicIsAtThreeTenths) {
  audio().Init();
  EXPECT_FLOAT_EQ(audio().GetSFXVolume(), 1.0f);
  EXPECT_FLOAT_EQ(audio().GetBGMVolume(), 0.3f);
  EXPECT_FLOAT_EQ(audio().GetMasterVolume(), 1.0f);
  ASSERT_TRUE(audio().audioSource && audio().bgmAudioSource);
  EXPECT_FALSE(audio().audioSource->Loop());
  EXPECT_TRUE(audio().bgmAudioSource->Loop());
  EXPECT_FALSE(audio().audioSource->IsPlaying());
  EXPECT_EQ(h.Find("AudioManager"), audio().soundObject.Get());

  Await(audio().PlayCoinAddSound());
  EXPECT_EQ(EffectVolume(AudioPath("CoinAdd")), 1.0f);
  Await(audio().PlayBackMusic());
  ASSERT_EQ(device.MusicStarts().size(), 1u);
  EXPECT_FLOAT_EQ(device.MusicStarts()[0].volume, 0.3f);
}

TEST_F(AudioManagerTest, StoredSettingsAreClampedAndAppliedAsTheSquareForEffects) {
  struct Case {
    std::optional<float> sfx, bgm;
    float sfxField, bgmField;
    float heardEffect, heardMusic;
  };
  // Music is heard at its clamped setting, effects at the square of theirs, because the setting
  // counts twice: as the source's volume and as the scale of the single play. For 0.5 the source
  // stands at 0.5 and the effect is heard at 0.5 x 0.5 = 0.25. Out-of-range values are clamped
  // first, so 1.5 gives 1 and -0.2 gives 0.
  const Case cases[] = {
      {0.5f, std::nullopt, 0.5f, 0.3f, 0.25f, 0.3f},
      {std::nullopt, 1.7f, 1.0f, 1.0f, 1.0f, 1.0f},
      {0.0f, -0.2f, 0.0f, 0.0f, 0.0f, 0.0f},
      {1.5f, 0.8f, 1.0f, 0.8f, 1.0f, 0.8f},
  };
  for (const Case& c : cases) {
    // A fresh process holds one AudioManager; this table drives its setters directly afterwards,
    // so the first row goes through Init and the others through LoadSettings.
    SCOPED_TRACE(testing::Message() << "sfx " << c.sfx.value_or(-9) << " bgm " << c.bgm.value_or(-9));
    // Without this, a row that stores nothing would read the value stored by the row before.
    Engine::Prefs::DeleteAll();
    if (c.sfx) Engine::Prefs::SetFloat(AudioManager::SFXVolumeKey, *c.sfx);
    if (c.bgm) Engine::Prefs::SetFloat(AudioManager::BGMVolumeKey, *c.bgm);
    // Puts the volumes back to the defaults between rows. The setters store nothing, so the
    // settings written just above survive. In the first row they run before Init, while there is
    // no sound object yet.
    audio().SetSFXVolume(AudioManager::DefaultSFXVolume);
    audio().SetBGMVolume(AudioManager::DefaultBGMVolume);
    if (!audio().soundObject)
      audio().Init();
    else
      audio().LoadSettings();

    EXPECT_FLOAT_EQ(audio().GetSFXVolume(), c.sfxField);
    EXPECT_FLOAT_EQ(audio().GetBGMVolume(), c.bgmField);
    EXPECT_FLOAT_EQ(audio().audioSource->Volume(), c.sfxField);
    EXPECT_FLOAT_EQ(audio().bgmAudioSource->Volume(), c.heardMusic);
    device.Clear();
    Await(audio().PlayClickSound());
    auto heard = EffectVolume(AudioPath("Click"));
    if (c.heardEffect > 0) {
      ASSERT_TRUE(heard);
      EXPECT_NEAR(*heard, c.heardEffect, 1e-6);
    } else {
      // At volume 0 the service may skip the play or start it silently; both count as silence.
      EXPECT_TRUE(!heard || *heard == 0.0f);
    }
  }
}

TEST_F(AudioManagerTest, SlidersChangeTheLoudnessAtOnceAndStoreNothing) {
  audio().Init();
  Await(audio().PlayBackMusic());
  Engine::VoiceId music = device.MusicVoice();
  // Voice 0 means that no music is running, as after StopBackMusic.
  ASSERT_NE(music, 0u);

  audio().SetBGMVolume(0.6f);
  EXPECT_FLOAT_EQ(device.VolumeOf(music), 0.6f);
  audio().SetBGMVolume(2.0f);
  EXPECT_FLOAT_EQ(device.VolumeOf(music), 1.0f);

  // An effect keeps the scale it started with; the source's volume follows the slider at once.
  Await(audio().PlayResultSound());
  // Started at the default setting, so its own scale is 1.0. Once the source drops to 0.5 it is
  // heard at 1.0 x 0.5 = 0.5, not at the 0.25 a new effect would get.
  Engine::VoiceId effect = device.EffectsPlayed().back().voice;
  audio().SetSFXVolume(0.5f);
  EXPECT_FLOAT_EQ(audio().audioSource->Volume(), 0.5f);
  // A short clip may have ended by now, and then there is no voice left to measure.
  if (device.IsPlaying(effect)) EXPECT_FLOAT_EQ(device.VolumeOf(effect), 0.5f);

  EXPECT_FALSE(Engine::Prefs::HasKey(AudioManager::BGMVolumeKey));
  EXPECT_FALSE(Engine::Prefs::HasKey(AudioManager::SFXVolumeKey));
}

TEST_F(AudioManagerTest, EachClipIsLoadedOnceAndTheShieldPlaysTheHealthFileFromItsOwnClip) {
  audio().Init();
  using Play = Engine::Task<void> (AudioManager::*)();
  struct Effect {
    Play play;
    const char* file;
  };
  const Effect effects[] = {
      {&AudioManager::PlayBoxSound, "Box"},
      {&AudioManager::PlayCoinAddSound, "CoinAdd"},
      {&AudioManager::PlayCoinSpendSound, "CoinSpend"},
      {&AudioManager::PlayHealthAddSound, "HealthAdd"},
      {&AudioManager::PlayUnitPlaceSound, "UnitPlace"},
      {&AudioManager::PlayShieldAddSound, "HealthAdd"},
      {&AudioManager::PlayToastSound, "Toast"},
      {&AudioManager::PlayClickSound, "Click"},
      {&AudioManager::PlayRefreshSound, "Refresh"},
      {&AudioManager::PlayPopupSound, "Popup"},
      {&AudioManager::PlayResultSound, "Result"},
  };
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.file);
    // Two first uses that overlap while the file loads, then one more once it is cached.
    Engine::Task<void> first = (audio().*e.play)();
    Engine::Task<void> second = (audio().*e.play)();
    Await(first);
    Await(second);
    Engine::Task<void> cached = (audio().*e.play)();
    EXPECT_TRUE(cached.IsCompleted()) << "a cached clip starts without waiting";
  }
  // A second pass, because HealthAdd has two rows and its totals are right only after both have
  // played. Every row plays three times, so that file reaches 2 x 3 = 6 starts from two requests,
  // while the others have 3 starts from one.
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.file);
    // The health file is loaded once for the health field and once for the shield field.
    EXPECT_EQ(Requests(AudioPath(e.file)), std::string(e.file) == "HealthAdd" ? 2 : 1);
    EXPECT_EQ(device.EffectCount(AudioPath(e.file)), std::string(e.file) == "HealthAdd" ? 6 : 3);
  }
  ASSERT_TRUE(audio().healthAddSound && audio().shieldAddSound);
  EXPECT_EQ(audio().healthAddSound->Name(), audio().shieldAddSound->Name());
}

TEST_F(AudioManagerTest, AMissingClipPlaysNothingNeverFailsItsCallerAndIsTriedAgain) {
  audio().Init();
  Remove(AudioPath("CoinAdd"));
  Remove(AudioPath("StartBattle"));
  Engine::Task<void> coin = audio().PlayCoinAddSound();
  Engine::Task<void> start = audio().PlayStartBattleSound();
  Await(coin);
  Await(start);
  EXPECT_FALSE(coin.IsFaulted());
  EXPECT_FALSE(start.IsFaulted());
  EXPECT_TRUE(device.EffectsPlayed().empty());
  // The empty clip and the unset flag are what let the next call try the load again.
  EXPECT_FALSE(audio().coinAddSound);
  EXPECT_FALSE(audio().startBattleSoundLoaded);

  // Back in the catalogue: the next calls load and play.
  Restore();
  Await(audio().PlayCoinAddSound());
  Await(audio().PlayStartBattleSound());
  EXPECT_EQ(device.EffectCount(AudioPath("CoinAdd")), 1);
  EXPECT_EQ(device.EffectCount(AudioPath("StartBattle")), 1);
  EXPECT_TRUE(audio().startBattleSoundLoaded);
  EXPECT_TRUE(h.Log().Contains("战斗开始音效加载完成: StartBattle.mp3"));
  EXPECT_TRUE(h.Log().Contains("播放战斗开始音效: StartBattle.mp3"));
  Await(audio().PlayStartBattleSound());
  // Three calls, one request: the call made while the entry was missing did not count as one, and
  // the last call used the loaded clip.
  EXPECT_EQ(Requests(AudioPath("StartBattle")), 1);
}

TEST_F(AudioManagerTest, AttackListsLoadOnceWithoutDuplicatesAndLogTheFilePlayed) {
  audio().Init();
  // Two first attacks at once share one load of the list.
  Engine::Task<void> a = audio().PlayEnemyAttackSound();
  Engine::Task<void> b = audio().PlayEnemyAttackSound();
  Await(a);
  Await(b);
  EXPECT_TRUE(audio().enemyAttackSoundsLoaded);
  EXPECT_EQ(audio().enemyAttackSounds.size(), 3u);
  // One completion line for two overlapping calls shows that the second joined the first load. A
  // second load could also have added the three clips again.
  EXPECT_EQ(h.Log().Count("敌人攻击音效加载完成，共加载了 3 个音效"), 1);
  EXPECT_FALSE(audio().unitAttackSoundsLoaded) << "each list has its own flag";

  std::set<std::string> played;
  // Which clip plays varies from attack to attack, so it takes many attacks to see all three. With
  // even picks, the chance that 30 of them miss some clip is about 3 x (2/3)^30, or 1 in 60,000.
  for (int i = 0; i < 30; ++i) {
    h.Log().Clear();
    device.Clear();
    Await(audio().PlayUnitAttackSound());
    ASSERT_EQ(device.EffectsPlayed().size(), 1u);
    std::string clip = device.EffectsPlayed()[0].clip;
    played.insert(clip);
    // "Assets/Pellmont/Res/Audio/Attack6.mp3" is logged as "Attack6.mp3".
    EXPECT_TRUE(h.Log().Contains("播放单位攻击音效: " + clip.substr(clip.rfind('/') + 1))) << clip;
  }
  EXPECT_EQ(played.size(), 3u) << "each of the three clips comes up";
  for (const char* path : AudioManager::AttackPaths) EXPECT_EQ(Requests(path), 2) << path;  // once per list
}

TEST_F(AudioManagerTest, AttackListsSkipMissingFilesAndAreNotLoadedAgain) {
  audio().Init();
  // All three files missing: attacks are silent and the list is not loaded again.
  for (const char* path : AudioManager::AttackPaths) Remove(path);
  Await(audio().PlayUnitAttackSound());
  // Unlike the start sound's flag, a list's flag is set even when nothing could be loaded, so
  // missing files do not cost a new load on every attack.
  EXPECT_TRUE(audio().unitAttackSoundsLoaded);
  EXPECT_TRUE(audio().unitAttackSounds.empty());
  EXPECT_TRUE(h.Log().Contains("单位攻击音效加载完成，共加载了 0 个音效"));
  h.Log().Clear();
  Await(audio().PlayUnitAttackSound());
  EXPECT_TRUE(device.EffectsPlayed().empty()) << "attacks are silent";
  EXPECT_FALSE(h.Log().Contains("未找到资源")) << "the list is not loaded again";

  // Only Attack3.mp3 missing: two clips, the second from Attack6.mp3.
  Restore();
  Remove(AudioPath("Attack3"));
  // The enemy list has its own flag and is still unloaded here, so this call sees the changed
  // catalogue.
  Await(audio().LoadEnemyAttackSounds());
  EXPECT_EQ(audio().enemyAttackSounds.size(), 2u);
  EXPECT_TRUE(h.Log().Contains("敌人攻击音效加载完成，共加载了 2 个音效"));
  for (int i = 0; i < 20; ++i) {
    device.Clear();
    h.Log().Clear();
    Await(audio().PlayEnemyAttackSound());
    ASSERT_EQ(device.EffectsPlayed().size(), 1u);
    // The gap left by Attack3 must not shift the names: the file logged has to belong to the clip
    // that was heard, whichever of the two came up.
    bool six = device.EffectsPlayed()[0].clip == AudioPath("Attack6");
    EXPECT_EQ(h.Log().Contains("播放敌人攻击音效: Attack6.mp3"), six);
    EXPECT_EQ(h.Log().Contains("播放敌人攻击音效: Attack2.mp3"), !six);
  }
}

TEST_F(AudioManagerTest, MusicStartsOnceAndAFailedLoadLeavesItStartable) {
  audio().Init();
  Remove(AudioManager::BackMusicPath);
  Await(audio().PlayBackMusic());
  // If the flag stayed set after a failed load, later calls would take the music as running and
  // never start it.
  EXPECT_FALSE(audio().isBGMPlaying);
  EXPECT_TRUE(device.MusicStarts().empty());

  Restore();
  // Both calls are made before the music has started, so the flag alone cannot hold back the
  // second; still a single start is expected.
  Engine::Task<void> one = audio().PlayBackMusic();
  Engine::Task<void> two = audio().PlayBackMusic();
  Await(one);
  Await(two);
  EXPECT_TRUE(audio().isBGMPlaying);
  ASSERT_EQ(device.MusicStarts().size(), 1u);
  EXPECT_EQ(device.MusicStarts()[0].clip, AudioManager::BackMusicPath);
  EXPECT_TRUE(h.Log().Contains("战斗背景音乐开始播放"));
  Await(audio().PlayBackMusic());
  EXPECT_EQ(device.MusicStarts().size(), 1u) << "a second call leaves the running music alone";
  EXPECT_TRUE(device.IsPlaying(device.MusicVoice()));

  audio().PauseBackMusic();
  EXPECT_TRUE(device.IsPaused(device.MusicVoice()));
  audio().ResumeBackMusic();
  EXPECT_TRUE(device.IsPlaying(device.MusicVoice()));
  audio().StopBackMusic();
  EXPECT_FALSE(audio().isBGMPlaying);
  EXPECT_EQ(device.MusicVoice(), 0u);
  EXPECT_TRUE(h.Log().Contains("战斗背景音乐已停止"));
}

}  // namespace
