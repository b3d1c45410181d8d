/*
 * Ties the names used in templates to the C++ components and members of the relic choice, so that
 * the panel and its cards find their Ref members bound.
 */
#include "Game/Relics/RelicsComponents.h"

#include "Game/Relics/RelicBase.h"
#include "Game/Relics/SelectRelicUI.h"
#include "engine/asset/ComponentRegistry.h"

namespace Veltrane::Game {

void RegisterRelicsComponents() {
  using Engine::ComponentRegistry;
  ComponentRegistry::Register<SelectRelicUI>("SelectRelicUI")
      .Field("selectRelic", &SelectRelicUI::selectRelic)
      .Field("Close", &SelectRelicUI::Close)
      .Field("CoinRefresh", &SelectRelicUI::CoinRefresh)
      .Field("AdRefresh", &SelectRelicUI::AdRefresh)
      .Field("Content", &SelectRelicUI::Content)
      .Field("ExtraInfo", &SelectRelicUI::ExtraInfo);
  // The strings are the template side of each binding, so renaming a member here must leave its
  // string unchanged.
  ComponentRegistry::Register<RelicBase>("RelicBase")
      .Field("Icon", &RelicBase::Icon)
      .Field("Name", &RelicBase::Name)
      .Field("Detail", &RelicBase::Detail)
      .Field("RelicBaseButton", &RelicBase::RelicBaseButton);
}

}  // namespace Veltrane::Game
