/*
 * Ties the names and bound fields of ShopManager and Shop to their classes in the component
 * registry.
 */
#include "Game/Shop/ShopComponents.h"

#include "Game/Shop/Shop.h"
#include "Game/Shop/ShopManager.h"
#include "engine/asset/ComponentRegistry.h"

namespace Veltrane::Game {

void RegisterShopComponents() {
  using Engine::ComponentRegistry;
  ComponentRegistry::Register<ShopManager>("ShopManager").Field("shopNodes", &ShopManager::shopNodes);
  // canvas, posIndex, oneUnit and fromPool are not listed here, since Shop::Init sets them at run
  // time.
  ComponentRegistry::Register<Shop>("Shop")
      .Field("rankBg", &Shop::rankBg)
      .Field("faction", &Shop::faction)
      .Field("avatar", &Shop::avatar)
      .Field("attack", &Shop::attack)
      .Field("coin", &Shop::coin)
      .Field("canvasGroup", &Shop::canvasGroup);
}

}  // namespace Veltrane::Game
