/*
 * Maps the component names that templates carry to their types; these strings are lookup keys, so
 * renaming one breaks templates that use it.
 */
#include "Game/Start/StartComponents.h"

#include "Game/Start/LoginUI.h"
#include "Game/Start/UnloaderComponent.h"
#include "engine/asset/ComponentRegistry.h"

namespace Veltrane::Game {

void RegisterStartComponents() {
  using Engine::ComponentRegistry;
  ComponentRegistry::Register<UnloaderComponent>("UnloaderComponent");
  ComponentRegistry::Register<LoginUI>("LoginUI").Field("StartGame", &LoginUI::StartGame);
}

}  // namespace Veltrane::Game
