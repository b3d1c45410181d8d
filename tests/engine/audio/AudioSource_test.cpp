/*
 * Drives two AudioSource components on one node and checks what they ask of the audio device. The
 * fixture installs a RecordingAudioDevice as the current device, so sources reach it without being
 * handed it, and the tests read its records or query voices. Time moves only when a test steps the
 * App, which makes clip endings exact to the frame. A looping source shows up as the music track,
 * other plays as effects.
 */
#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

using namespace Engine;
using AudioTest::Clip;

namespace {

// Order matters here: members are destroyed in reverse, so the scoped install is undone before the
// device it points to goes away.
struct SourceFixture : ::testing::Test {
  App app;
  RecordingAudioDevice rec;
  ScopedAudioDevice install{&rec};
  std::shared_ptr<Node> node = Node::Create("AudioManager");
  AudioSource* effects = node->AddComponent<AudioSource>();
  AudioSource* music = node->AddComponent<AudioSource>();
};

TEST_F(SourceFixture, NothingPlaysOnCreation) {
  app.StepFrames(2);
  EXPECT_TRUE(rec.Records().empty());
  EXPECT_FALSE(effects->IsPlaying());
  EXPECT_FALSE(effects->Loop());
  EXPECT_FLOAT_EQ(effects->Volume(), 1.0f);
}

TEST_F(SourceFixture, OneShotsPlayAtTheSourceVolumeTimesTheirScaleAndOverlap) {
  effects->SetVolume(0.5f);
  auto coin = Clip("CoinAdd", 0.2);
  effects->PlayOneShot(coin, 0.5f);
  effects->PlayOneShot(coin, 1.0f);
  auto played = rec.EffectsPlayed();
  ASSERT_EQ(played.size(), 2u);
  // Source volume times scale: 0.5 * 0.5 = 0.25, and 0.5 * 1.0 = 0.5 for the second.
  EXPECT_FLOAT_EQ(played[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(played[1].volume, 0.5f);
  EXPECT_TRUE(rec.IsPlaying(played[0].voice));
  EXPECT_TRUE(rec.IsPlaying(played[1].voice));
  EXPECT_TRUE(effects->IsPlaying());
}

TEST_F(SourceFixture, AVolumeChangeReachesWhatIsPlayingAtOnce) {
  auto clip = Clip("Hit", 1.0);
  effects->PlayOneShot(clip, 0.5f);
  music->SetLoop(true);
  music->SetClip(Clip("BackMusic", 1.0));
  music->SetVolume(0.3f);
  music->Play();
  // Drops the records of the starts, while the voices play on, so what follows holds just the two
  // volume changes.
  rec.Clear();
  effects->SetVolume(0.4f);
  music->SetVolume(2.0f);  // clamped
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
  auto changes = rec.RecordsOf(AudioEventKind::Volume);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_FALSE(changes[0].music);
  EXPECT_FLOAT_EQ(changes[0].volume, 0.2f);  // the one-shot keeps its scale
  EXPECT_TRUE(changes[1].music);
  EXPECT_FLOAT_EQ(changes[1].volume, 1.0f);
}

TEST_F(SourceFixture, ALoopingSourcePlaysTheMusicTrack) {
  music->SetLoop(true);
  music->SetClip(Clip("BackMusic", 0.1));
  music->SetVolume(0.3f);
  music->Play();
  auto starts = rec.MusicStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].clip, "BackMusic");
  EXPECT_FLOAT_EQ(starts[0].volume, 0.3f);
  // At 60 frames a second this is 2 s, twenty times the 0.1 s clip, so without looping it would
  // have ended long before.
  app.StepFrames(120);
  EXPECT_TRUE(music->IsPlaying());
  music->Pause();
  EXPECT_FALSE(music->IsPlaying());
  music->UnPause();
  EXPECT_TRUE(music->IsPlaying());
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(rec.RecordsOf(AudioEventKind::Stop).size(), 1u);
}

TEST_F(SourceFixture, PlayRestartsTheClipAndIsPlayingEndsWithIt) {
  effects->SetClip(Clip("Result", 0.05));
  effects->Play();
  effects->Play();  // replaces the first
  EXPECT_EQ(rec.RecordsOf(AudioEventKind::Stop).size(), 1u);
  // 0.05 s is 3 frames at 60 a second: still playing after 2, ended after the third.
  app.StepFrames(2);
  EXPECT_TRUE(effects->IsPlaying());
  app.StepFrame();
  EXPECT_FALSE(effects->IsPlaying());
}

TEST_F(SourceFixture, StopEndsThePlaySoundAndEveryOneShot) {
  auto clip = Clip("Hit", 1.0);
  effects->SetClip(clip);
  effects->Play();
  effects->PlayOneShot(clip);
  effects->PlayOneShot(clip);
  effects->Stop();
  EXPECT_FALSE(effects->IsPlaying());
  // One stop for the Play sound and one for each of the two one-shots.
  EXPECT_EQ(rec.RecordsOf(AudioEventKind::Stop).size(), 3u);
}

TEST_F(SourceFixture, ADisabledSourceStaysSilentAndDestroyingTheNodeStopsItsSounds) {
  music->SetLoop(true);
  music->SetClip(Clip("BackMusic", 1.0));
  music->Play();
  {
    LogCapture log;
    effects->SetEnabled(false);
    // Dropped with a warning, not queued until the source is enabled again.
    effects->PlayOneShot(Clip("Click", 0.1));
    EXPECT_TRUE(log.Contains("disabled audio source", LogLevel::Warning));
  }
  EXPECT_TRUE(rec.EffectsPlayed().empty());
  std::shared_ptr<AudioSource> keep = SharedOf(music);  // a destroyed source stays safe to ask
  node->Destroy();
  // The checks wait for a frame step, so they do not demand that the sounds stop inside Destroy
  // itself.
  app.StepFrame();
  EXPECT_EQ(rec.MusicVoice(), 0u);
  EXPECT_FALSE(keep->IsPlaying());
  keep->Play();
  // Still the one start from before: Play on a destroyed source must not reach the device.
  EXPECT_EQ(rec.MusicStarts().size(), 1u);
}

TEST_F(SourceFixture, NullClipsPlayNothing) {
  // No clip has been set, so this is the null case for Play, as the next line is for PlayOneShot.
  effects->Play();
  effects->PlayOneShot(nullptr, 1);
  EXPECT_TRUE(rec.Records().empty());
  EXPECT_FALSE(effects->IsPlaying());
}

}  // namespace
