#pragma once
// The settings panel: two sliders that change the music and effects volumes at once, and a confirm
// button that stores both volumes ("BGMVolume", "SFXVolume") and closes the panel. Opened by the
// top bar's settings button; closing it is only possible through confirm, so every change that is
// heard is also stored.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

class SetupUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/SetupUI.prefab";

  // ---- bound by the template ----
  Engine::Ref<Engine::Node> setupBg;
  Engine::Ref<Engine::Slider> MusicSlider;
  Engine::Ref<Engine::Slider> SoundSlider;
  Engine::Ref<Engine::Button> Confirm;

  // Set while the sliders are being filled, so that filling them changes no volume.
  bool isInitializing = false;

  // Popup sound, the sliders and the button, then the pop-in (awaited).
  Engine::Task<void> Init();
  void InitializeUI();
  void OnMusicVolumeChanged(float value);
  void OnSoundVolumeChanged(float value);
  // Click sound, the volumes stored, the toast "设置已保存", the panel closed.
  void OnConfirmClick();
  void SaveSettings();

  void OnDestroy() override;

 private:
  int musicListener_ = 0;
  int soundListener_ = 0;
  int confirmListener_ = 0;
};
