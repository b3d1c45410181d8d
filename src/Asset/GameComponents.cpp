/*
 * Binds the component names found in templates to C++ classes, and their field names to member
 * pointers, in the engine's component registry.
 */
#include "Asset/GameComponents.h"

#include "Game/Effects/Floating.h"
#include "Game/Effects/Toast.h"
#include "Game/Effects/ToastG.h"
#include "Game/Start/LoginUI.h"
#include "Game/Start/UnloaderComponent.h"
#include "Main/ScreenAdapt.h"
#include "engine/asset/ComponentRegistry.h"

namespace Veltrane::Asset {

void RegisterGameComponents() {
  // done turns true before the first registration, so a later or nested call returns at once.
  static bool done = false;
  if (done) return;
  done = true;
  using Engine::ComponentRegistry;

  ComponentRegistry::Register<Veltrane::Game::UnloaderComponent>("UnloaderComponent");
  ComponentRegistry::Register<Veltrane::ScreenAdapt>("ScreenAdapt");
  // The string is the lookup key; renaming the C++ member leaves it as it is.
  ComponentRegistry::Register<LoginUI>("LoginUI").Field("StartGame", &LoginUI::StartGame);
  ComponentRegistry::Register<ToastG>("ToastG").Field("info", &ToastG::info).Field("canvasGroup", &ToastG::canvasGroup);
  ComponentRegistry::Register<Toast>("Toast")
      .Field("iconImage", &Toast::iconImage)
      .Field("valueText", &Toast::valueText);
  ComponentRegistry::Register<Floating>("Floating").Field("textComponent", &Floating::textComponent);
}

}  // namespace Veltrane::Asset
