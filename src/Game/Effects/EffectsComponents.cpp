/*
 * Registers the effect components with the engine's ComponentRegistry and ties template field
 * names to their members. The strings are what templates refer to, so renaming a C++ member is
 * harmless while changing its string breaks the binding.
 */
#include "Game/Effects/EffectsComponents.h"

#include "Game/Effects/Floating.h"
#include "Game/Effects/PanelTitle.h"
#include "Game/Effects/Toast.h"
#include "Game/Effects/ToastG.h"
#include "engine/asset/ComponentRegistry.h"

namespace Veltrane::Game {

void RegisterEffectsComponents() {
  using Engine::ComponentRegistry;
  ComponentRegistry::Register<ToastG>("ToastG").Field("info", &ToastG::info).Field("canvasGroup", &ToastG::canvasGroup);
  ComponentRegistry::Register<Toast>("Toast")
      .Field("iconImage", &Toast::iconImage)
      .Field("valueText", &Toast::valueText);
  ComponentRegistry::Register<PanelTitle>("PanelTitle");
  ComponentRegistry::Register<Floating>("Floating").Field("textComponent", &Floating::textComponent);
}

}  // namespace Veltrane::Game
