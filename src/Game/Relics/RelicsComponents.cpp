#include "Game/Relics/RelicsComponents.h"

#include "Game/Relics/RelicBase.h"
#include "engine/asset/ComponentRegistry.h"

namespace Veltrane::Game {

void RegisterRelicsComponents() {
  using Engine::ComponentRegistry;
  ComponentRegistry::Register<RelicBase>("RelicBase")
      .Field("Icon", &RelicBase::Icon)
      .Field("Name", &RelicBase::Name)
      .Field("Detail", &RelicBase::Detail)
      .Field("RelicBaseButton", &RelicBase::RelicBaseButton);
}

}  // namespace Veltrane::Game
