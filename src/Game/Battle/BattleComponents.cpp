/*
 * Makes BattleManager and its two fields known to the component registry by name, once GameUI has
 * registered itself.
 */
#include "Game/Battle/BattleComponents.h"

#include "Game/Battle/BattleManager.h"
#include "Game/Board/GameUI.h"
#include "engine/asset/ComponentRegistry.h"

namespace Veltrane::Game {

void RegisterBattleComponents() {
  GameUI::Register();
  Engine::ComponentRegistry::Register<BattleManager>("BattleManager")
      .Field("one", &BattleManager::one)
      .Field("other", &BattleManager::other);
}

}  // namespace Veltrane::Game
