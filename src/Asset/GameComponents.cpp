#include "Asset/GameComponents.h"

#include "Game/UnloaderComponent.h"
#include "engine/asset/ComponentRegistry.h"

namespace Veltrane::Asset {

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  using Engine::ComponentRegistry;

  ComponentRegistry::Register<Veltrane::Game::UnloaderComponent>("UnloaderComponent");
}

}  // namespace Veltrane::Asset
