/*
 * Pins down how RecordingAudioDevice imitates playback: voices age as the App steps frames, and
 * starts, stops, pauses and volume changes are kept as records. Most tests call the device
 * directly; a few install it to check AudioDevice::Current. Voice ids tie the calls together, and
 * 0 stands for no voice. The last two tests cover the rules for the current device itself,
 * including the null device that is current when nothing is installed.
 */
#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "engine/app/App.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Time.h"

using namespace Engine;
using AudioTest::Clip;

namespace {

TEST(RecordingAudioDevice, RecordsWhichClipStartedInWhichFrameAtWhichVolume) {
  App app;
  RecordingAudioDevice rec;
  ScopedAudioDevice install(&rec);
  ASSERT_EQ(AudioDevice::Current(), &rec);
  auto box = Clip("Box", 0.1);
  auto coin = Clip("CoinAdd", 0.3);

  app.StepFrames(3);
  Time::SetTimeScale(2);  // the records carry scaled time
  AudioDevice::Current()->PlayEffect(box, 0.25f);
  app.StepFrame();
  AudioDevice::Current()->PlayEffect(coin, 1.5f);  // clamped
  // A negative volume becomes 0, but the start is still recorded, which is why Box counts 2 plays
  // below.
  AudioDevice::Current()->PlayEffect(box, -1.0f);

  auto played = rec.EffectsPlayed();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].clip, "Box");
  EXPECT_EQ(played[0].frame, 3);
  EXPECT_FLOAT_EQ(played[0].volume, 0.25f);
  EXPECT_EQ(played[1].clip, "CoinAdd");
  EXPECT_EQ(played[1].frame, 4);
  EXPECT_FLOAT_EQ(played[1].volume, 1.0f);
  EXPECT_FLOAT_EQ(played[2].volume, 0.0f);
  // No frame has passed since the last plays, so the current scaled time is still the recorded
  // one.
  EXPECT_EQ(played[1].scaledNanos, Time::ScaledNanos());
  // Three frames at scale 1 and one at scale 2: 3/60 + 2/60 = 5/60 s, about 0.083.
  EXPECT_NEAR(played[1].time, 3.0 / 60 + 2.0 / 60, 1e-6);
  EXPECT_EQ(rec.EffectCount("Box"), 2);
  EXPECT_EQ(rec.EffectCount("Toast"), 0);
  // The time scale is static state that outlives this test's App, so it is put back.
  Time::SetTimeScale(1);
}

TEST(RecordingAudioDevice, AnEffectPlaysForItsLengthOfRealTime) {
  App app;  // 60 frames a second
  RecordingAudioDevice rec;
  Time::SetTimeScale(0.5f);  // sound runs on real time, not game time
  struct Case {
    const char* clip;
    double seconds;
    // Seconds times 60: 0.05 gives 3 and 0.3 gives 18. On game time at half speed these would be 6
    // and 36.
    int frames;  // the frame at which it has ended
  };
  // 0.3 s is not exact in a float: it must still end on frame 18, as a 300 ms delay does.
  for (const Case& c : {Case{"Click", 0.05, 3}, Case{"Box", 0.3, 18}}) {
    SCOPED_TRACE(c.clip);
    VoiceId v = rec.PlayEffect(Clip(c.clip, c.seconds), 1);
    ASSERT_NE(v, 0u);
    // Stops one frame short, so the two checks around the next step fix the exact frame of the
    // ending.
    app.StepFrames(c.frames - 1);
    EXPECT_TRUE(rec.IsPlaying(v));
    app.StepFrame();
    EXPECT_FALSE(rec.IsPlaying(v));
  }
  Time::SetTimeScale(1);
}

TEST(RecordingAudioDevice, PauseHoldsTheRemainingTime) {
  App app;
  RecordingAudioDevice rec;
  // 0.05 s is 3 frames: one runs before the pause and two after Resume. The 10 frames in between
  // must not count.
  VoiceId v = rec.PlayEffect(Clip("Pop", 0.05), 1);
  app.StepFrame();
  rec.Pause(v);
  EXPECT_FALSE(rec.IsPlaying(v));
  EXPECT_TRUE(rec.IsPaused(v));
  app.StepFrames(10);
  rec.Resume(v);
  app.StepFrame();
  EXPECT_TRUE(rec.IsPlaying(v));
  app.StepFrame();
  EXPECT_FALSE(rec.IsPlaying(v));
  auto kinds = rec.Records();
  // Play, Pause and Resume; running out by itself adds no Stop record.
  ASSERT_EQ(kinds.size(), 3u);
  EXPECT_EQ(kinds[1].kind, AudioEventKind::Pause);
  EXPECT_EQ(kinds[2].kind, AudioEventKind::Resume);
}

TEST(RecordingAudioDevice, MusicLoopsUntilStoppedAndRecordsEveryChange) {
  App app;
  RecordingAudioDevice rec;
  auto music = Clip("BackMusic", 0.1);
  auto other = Clip("Other", 0.1);
  VoiceId m = rec.PlayMusic(music, 0.3f);
  // One second, ten times the length of the track.
  app.StepFrames(60);
  EXPECT_TRUE(rec.IsPlaying(m));
  EXPECT_EQ(rec.MusicVoice(), m);
  rec.SetVolume(m, 0.5f);
  rec.SetVolume(m, 0.5f);  // no change, no record
  EXPECT_FLOAT_EQ(rec.VolumeOf(m), 0.5f);
  // The old track's Stop is recorded before the new Play, and it carries the volume the track had
  // at that moment, 0.5 and not the 0.3 it started with.
  VoiceId m2 = rec.PlayMusic(other, 0.2f);  // replaces the track
  EXPECT_FALSE(rec.IsPlaying(m));
  rec.Stop(m2);
  EXPECT_EQ(rec.MusicVoice(), 0u);

  struct Expect {
    AudioEventKind kind;
    const char* clip;
    float volume;
  };
  Expect expected[] = {{AudioEventKind::Play, "BackMusic", 0.3f},
                       {AudioEventKind::Volume, "BackMusic", 0.5f},
                       {AudioEventKind::Stop, "BackMusic", 0.5f},
                       {AudioEventKind::Play, "Other", 0.2f},
                       {AudioEventKind::Stop, "Other", 0.2f}};
  // An assertion that ends the test, because the loop below indexes the records by the expected
  // count.
  ASSERT_EQ(rec.Records().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rec.Records()[i].kind, expected[i].kind);
    EXPECT_TRUE(rec.Records()[i].music);
    EXPECT_EQ(rec.Records()[i].clip, expected[i].clip);
    EXPECT_FLOAT_EQ(rec.Records()[i].volume, expected[i].volume);
  }
  EXPECT_EQ(rec.MusicStarts().size(), 2u);
}

TEST(RecordingAudioDevice, WhenEveryVoiceIsBusyTheOldestEffectGivesWay) {
  App app;
  // Four effect voices for five effects, so the last one has to take a voice from the first.
  RecordingAudioDevice rec(4);
  auto clip = Clip("Hit", 1.0);
  VoiceId music = rec.PlayMusic(clip, 1);  // the music has its own track
  std::vector<VoiceId> v;
  for (int i = 0; i < 5; ++i) v.push_back(rec.PlayEffect(clip, 1));
  EXPECT_FALSE(rec.IsPlaying(v[0]));
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(rec.IsPlaying(v[i]));
  EXPECT_TRUE(rec.IsPlaying(music));
  rec.StopAll();
  for (VoiceId id : v) EXPECT_FALSE(rec.IsPlaying(id));
  EXPECT_FALSE(rec.IsPlaying(music));
}

TEST(RecordingAudioDevice, AVoiceThatEndedNamesNothingOnceItsPlaceIsReused) {
  App app;
  // Two places, both filled below, so the later effect must reuse one that `stopped` or `ended`
  // held.
  RecordingAudioDevice rec(2);
  auto shortClip = Clip("Click", 0.05);
  auto longClip = Clip("Hit", 1.0);
  VoiceId stopped = rec.PlayEffect(longClip, 1);
  VoiceId ended = rec.PlayEffect(shortClip, 1);
  rec.Stop(stopped);
  app.StepFrames(3);  // `ended` has run out
  // One place is taken again, the other is left free.
  VoiceId a = rec.PlayEffect(longClip, 0.5f);
  // Clears the records but not the voices, so anything recorded after this comes from the stale
  // ids in the loop.
  rec.Clear();

  for (VoiceId old : {stopped, ended, VoiceId{0}}) {
    EXPECT_FALSE(rec.IsPlaying(old));
    EXPECT_FALSE(rec.IsPaused(old));
    rec.SetVolume(old, 1);
    rec.Pause(old);
    rec.Stop(old);
  }
  EXPECT_TRUE(rec.Records().empty()) << "nothing reached the voices in their places";
  EXPECT_TRUE(rec.IsPlaying(a));
  // Still 0.5: a stale SetVolume(old, 1) that reached the new voice would have made it 1.
  EXPECT_FLOAT_EQ(rec.VolumeOf(a), 0.5f);
}

TEST(AudioDevice, CurrentIsNeverNullAndVoiceIdsAreNotReusedAcrossDevices) {
  AudioDevice* silent = AudioDevice::Current();
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(silent->Name(), "null");
  auto clip = Clip("x", 0.5);
  // Declared outside the scope so that the id outlives the device that issued it.
  VoiceId first;
  {
    RecordingAudioDevice a;
    ScopedAudioDevice install(&a);
    first = AudioDevice::Current()->PlayEffect(clip, 1);
  }
  // The scoped install puts the former device back, the very same object and not just another
  // silent one.
  EXPECT_EQ(AudioDevice::Current(), silent);
  RecordingAudioDevice b;
  // Both devices are new and play their first effect, so ids counted per device would collide
  // here.
  EXPECT_NE(b.PlayEffect(clip, 1), first);
  EXPECT_FALSE(b.IsPlaying(first));
  // A null clip starts nothing and gets the id for no voice.
  EXPECT_EQ(b.PlayEffect(nullptr, 1), 0u);
}

TEST(AudioDevice, ADestroyedCurrentDeviceIsUninstalled) {
  auto rec = std::make_unique<RecordingAudioDevice>();
  AudioDevice::SetCurrent(rec.get());
  // Destroyed while still current and with no scoped install to undo it, so the device must take
  // itself out; otherwise Current would return a dangling pointer.
  rec.reset();
  EXPECT_EQ(AudioDevice::Current()->Name(), "null");
}

}  // namespace
