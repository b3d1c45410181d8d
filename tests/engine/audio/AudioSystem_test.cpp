/*
 * Checks how AudioSystem picks a device and how SdlAudioDevice plays through SDL's dummy driver,
 * which needs no sound hardware. AudioSystem tries the driver SDL would use, then the fallback
 * list, then settles for the null device, and it keeps its choice installed as the current device
 * for its own lifetime. SdlAudioDevice is also opened directly, with a voice count and an error
 * string. No App steps frames here, so playback runs on the wall clock.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "AudioTestClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Log.h"

using namespace Engine;
using AudioTest::Clip;

namespace {

// Each test runs in its own process, so changing SDL_AUDIODRIVER here touches no other test.
struct FallbackCase {
  const char* what;
  const char* envDriver;
  std::vector<std::string> fallbacks;
  const char* device;
  // One warning per failed step: none when the first driver opens, one when the fallback is
  // needed, two when that fails as well.
  int warnings;
};

TEST(AudioSystem, FallsBackToTheDummyDriverThenToSilence) {
  FallbackCase cases[] = {
      {"the sound device SDL picks", "dummy", {"dummy"}, "sdl:dummy", 0},
      {"no device: SDL's dummy driver", "no-such-driver", {"dummy"}, "sdl:dummy", 1},
      {"nothing opens: silent", "no-such-driver", {"no-such-fallback"}, "null", 2},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before AudioSystem is built, since SDL reads the variable when it opens audio.
    setenv("SDL_AUDIODRIVER", c.envDriver, 1);
    LogCapture log;
    AudioOptions options;
    options.fallbackDrivers = c.fallbacks;
    {
      AudioSystem audio(options);
      EXPECT_EQ(audio.Device().Name(), c.device);
      EXPECT_EQ(AudioDevice::Current(), &audio.Device());
      EXPECT_EQ(log.CountLevel(LogLevel::Warning), c.warnings);
      EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
      // Whatever it fell back to plays without failing.
      VoiceId v = audio.Device().PlayEffect(Clip("Box", 0.5), 1);
      EXPECT_NE(v, 0u);
    }
    // Leaving the scope destroyed the system, and the null device is current again.
    EXPECT_EQ(AudioDevice::Current()->Name(), "null");
  }
}

TEST(AudioSystem, SilentOptionSkipsSdl) {
  AudioOptions options;
  options.silent = true;
  AudioSystem audio(options);
  EXPECT_EQ(audio.Device().Name(), "null");
}

TEST(SdlAudioDevice, PlaysEffectsAndALoopedTrackOnTheDummyDriver) {
  std::string error;
  auto device = SdlAudioDevice::Open("dummy", 4, &error);
  ASSERT_TRUE(device) << error;
  EXPECT_EQ(device->EffectVoices(), 4);
  // Far longer than the test, so an effect that stops did so because of a call made here and not
  // by running out.
  auto clip = Clip("Hit", 2.0);
  auto music = Clip("Music", 0.05);  // far shorter than the test: it must loop to keep playing

  VoiceId m = device->PlayMusic(music, 0.3f);
  std::vector<VoiceId> v;
  // Five effects on four voices. The music started earlier than any of them, yet it must not be
  // the one to give way.
  for (int i = 0; i < 5; ++i) v.push_back(device->PlayEffect(clip, 0.5f));
  EXPECT_FALSE(device->IsPlaying(v[0]));  // gave way to the fifth
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(device->IsPlaying(v[i]));
  EXPECT_TRUE(device->IsPlaying(m));

  device->Pause(v[1]);
  EXPECT_TRUE(device->IsPaused(v[1]));
  // A paused voice counts as not playing, though it still exists and can resume.
  EXPECT_FALSE(device->IsPlaying(v[1]));
  device->Resume(v[1]);
  EXPECT_TRUE(device->IsPlaying(v[1]));
  device->Stop(v[2]);
  EXPECT_FALSE(device->IsPlaying(v[2]));
  device->SetVolume(m, 1.0f);
  SDL_Delay(150);  // three lengths of the track: still playing, since it loops
  EXPECT_TRUE(device->IsPlaying(m));
  device->StopAll();
  EXPECT_FALSE(device->IsPlaying(m));
  EXPECT_FALSE(device->IsPlaying(v[4]));
}

TEST(SdlAudioDevice, AnUnknownDriverOrASecondDeviceDoesNotOpen) {
  std::string error;
  EXPECT_FALSE(SdlAudioDevice::Open("no-such-driver", 4, &error));
  // Failure has to give a reason, not just a null device.
  EXPECT_FALSE(error.empty());
  auto first = SdlAudioDevice::Open("dummy", 4, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(SdlAudioDevice::Open("dummy", 4, &error));
  EXPECT_NE(error.find("already open"), std::string::npos);
  // Releases the one open device; the next Open succeeds only because of this.
  first.reset();
  EXPECT_TRUE(SdlAudioDevice::Open("dummy", 4, &error));
}

}  // namespace
