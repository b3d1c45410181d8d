// The settings panel by pointer: opening it changes nothing, each slider changes its volume at
// once, confirm stores both, and the stored volumes are what the sound service reads back at the
// next start.
#include "Game/Panels/SetupUI.h"

#include <gtest/gtest.h>

#include "Game/Effects/AudioManager.h"
#include "engine/core/Prefs.h"
#include "src/Game/Panels/PanelFixture.h"

namespace {

using namespace PanelTest;

AudioManager& Audio() { return *Veltrane::Asset::Singleton<AudioManager>::Instance(); }

class SetupUITest : public PanelFixture {
 protected:
  std::shared_ptr<SetupUI> Open() {
    std::shared_ptr<SetupUI> panel = Push<SetupUI>();
    EXPECT_TRUE(panel);
    if (panel) Await(panel->Init());
    return panel;
  }
  // A point on a slider's track at fraction t of its length.
  static Engine::Vec2 OnTrack(Engine::Slider* slider, float t) {
    Engine::Vec2 corners[4];
    slider->GetNode()->WorldCorners(corners);
    float left = corners[0].x, right = corners[2].x;
    return {left + (right - left) * t, (corners[0].y + corners[2].y) / 2};
  }
};

TEST_F(SetupUITest, OpeningShowsTheCurrentVolumesAndChangesNone) {
  Audio().SetBGMVolume(0.45f);
  Audio().SetSFXVolume(0.8f);
  std::shared_ptr<SetupUI> panel = Open();
  ASSERT_TRUE(panel);
  EXPECT_FLOAT_EQ(panel->MusicSlider->Value(), 0.45f);
  EXPECT_FLOAT_EQ(panel->SoundSlider->Value(), 0.8f);
  EXPECT_FLOAT_EQ(Audio().bgmVolume, 0.45f);
  EXPECT_FLOAT_EQ(Audio().sfxVolume, 0.8f);
  EXPECT_FALSE(panel->isInitializing);
  EXPECT_EQ(panel->setupBg->LocalScale().x, 1.0f);
  EXPECT_FALSE(Engine::Prefs::HasKey(AudioManager::BGMVolumeKey)) << "nothing is stored before confirm";
  Shoot("SetupUI");
}

TEST_F(SetupUITest, SlidersApplyAtOnceConfirmStoresBothAndTheNextStartReadsThem) {
  std::shared_ptr<SetupUI> panel = Open();
  ASSERT_TRUE(panel);

  // Drag each knob along its track.
  h.Press(panel->MusicSlider->HandleRect());
  h.MoveSmoothly(OnTrack(panel->MusicSlider.Get(), 0.25f), 4);
  h.Release();
  EXPECT_NEAR(Audio().bgmVolume, 0.25f, 0.01f) << "the music volume follows the slider at once";
  EXPECT_NEAR(Audio().bgmAudioSource->Volume(), Audio().masterVolume * Audio().bgmVolume, 1e-4f);

  h.Press(panel->SoundSlider->HandleRect());
  h.MoveSmoothly(OnTrack(panel->SoundSlider.Get(), 0.6f), 4);
  h.Release();
  EXPECT_NEAR(Audio().sfxVolume, 0.6f, 0.01f);
  EXPECT_FALSE(Engine::Prefs::HasKey(AudioManager::SFXVolumeKey)) << "moving a slider stores nothing";

  const float music = Audio().bgmVolume, sound = Audio().sfxVolume;
  ASSERT_TRUE(h.Click(panel->Confirm->GetNode()));
  StepUntil([] { return Toasted("设置已保存"); }, "the toast 设置已保存");
  h.Step();
  EXPECT_FALSE(IsOpen<SetupUI>());

  // The next start: the stored file is read again and the sound service takes its volumes from it.
  Engine::Prefs::Reload();
  EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat(AudioManager::BGMVolumeKey, -1), music);
  EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat(AudioManager::SFXVolumeKey, -1), sound);
  Audio().SetBGMVolume(1.0f);
  Audio().SetSFXVolume(1.0f);
  Audio().LoadSettings();
  EXPECT_FLOAT_EQ(Audio().bgmVolume, music);
  EXPECT_FLOAT_EQ(Audio().sfxVolume, sound);
}

}  // namespace
