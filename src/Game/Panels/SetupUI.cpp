/*
 * Fills two sliders from the audio manager and sends their changes straight back to it. The audio
 * manager holds the current volumes, so SaveSettings reads them there and not from the sliders.
 * The listener ids are kept so that a repeated InitializeUI does not attach a slider twice and
 * OnDestroy can detach everything; 0 stands for no listener.
 */
#include "Game/Panels/SetupUI.h"

#include "Asset/Singleton.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Panels/PanelKit.h"
#include "Main/Main.h"
#include "engine/core/Prefs.h"

namespace {

AudioManager& Audio() { return *Veltrane::Asset::Singleton<AudioManager>::Instance(); }

// Sets a flag for the life of a scope, however the scope is left.
struct InitializingScope {
  bool& flag;
  explicit InitializingScope(bool& f) : flag(f) { flag = true; }
  ~InitializingScope() { flag = false; }
};

}  // namespace

Engine::Task<void> SetupUI::Init() {
  Audio().PlayPopupSound().Forget();
  InitializeUI();
  return PanelKit::PopIn(setupBg.Get());
}

void SetupUI::InitializeUI() {
  InitializingScope scope(isInitializing);
  // The slider listeners look the panel up through this reference on each call and do nothing once
  // it yields null.
  Engine::Ref<SetupUI> self(this);
  if (Engine::Slider* slider = MusicSlider.Get()) {
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    // On a repeated call the earlier listener is still attached here and may fire; isInitializing
    // makes the handler ignore it.
    slider->SetValue(Audio().bgmVolume);
    if (musicListener_) slider->OnValueChanged().RemoveListener(musicListener_);
    musicListener_ = slider->OnValueChanged().AddListener([self](float v) {
      if (SetupUI* panel = self.Get()) panel->OnMusicVolumeChanged(v);
    });
  }
  if (Engine::Slider* slider = SoundSlider.Get()) {
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    slider->SetValue(Audio().sfxVolume);
    if (soundListener_) slider->OnValueChanged().RemoveListener(soundListener_);
    soundListener_ = slider->OnValueChanged().AddListener([self](float v) {
      if (SetupUI* panel = self.Get()) panel->OnSoundVolumeChanged(v);
    });
  }
  confirmListener_ = PanelKit::BindClick<SetupUI>(Confirm.Get(), this, [](SetupUI& p) { p.OnConfirmClick(); });
}

void SetupUI::OnMusicVolumeChanged(float value) {
  if (isInitializing) return;
  Audio().SetBGMVolume(value);
}

void SetupUI::OnSoundVolumeChanged(float value) {
  if (isInitializing) return;
  Audio().SetSFXVolume(value);
}

void SetupUI::OnConfirmClick() {
  Audio().PlayClickSound().Forget();
  // Stored before the panel is popped; the last slider change has already reached the audio
  // manager by then.
  SaveSettings();
  ToastManager::ShowToast("设置已保存");
  if (Veltrane::Main* main = Veltrane::Main::Instance(); main && main->PanelStack) {
    main->PanelStack->PopAll<SetupUI>();
  }
}

void SetupUI::SaveSettings() {
  Engine::Prefs::SetFloat(AudioManager::BGMVolumeKey, Audio().bgmVolume);
  Engine::Prefs::SetFloat(AudioManager::SFXVolumeKey, Audio().sfxVolume);
  Engine::Prefs::Save();
}

void SetupUI::OnDestroy() {
  // The controls may be gone before the panel during teardown, so each is checked before its
  // listener is removed.
  if (Engine::Slider* slider = MusicSlider.Get(); slider && musicListener_) {
    slider->OnValueChanged().RemoveListener(musicListener_);
  }
  if (Engine::Slider* slider = SoundSlider.Get(); slider && soundListener_) {
    slider->OnValueChanged().RemoveListener(soundListener_);
  }
  if (Engine::Button* button = Confirm.Get(); button && confirmListener_) {
    button->OnClick().RemoveListener(confirmListener_);
  }
  // With the ids back at 0, a second call would remove nothing.
  musicListener_ = soundListener_ = confirmListener_ = 0;
}
