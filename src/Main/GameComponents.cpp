/*
 * Fills the template component registry by calling one registration function per game area, after
 * the root's own ScreenAdapt.
 */
#include "Main/GameComponents.h"

#include "Game/Battle/BattleComponents.h"
#include "Game/Board/BoardComponents.h"
#include "Game/Effects/EffectsComponents.h"
#include "Game/Panels/PanelsComponents.h"
#include "Game/Relics/RelicsComponents.h"
#include "Game/Shop/ShopComponents.h"
#include "Game/Start/StartComponents.h"
#include "Main/ScreenAdapt.h"
#include "engine/asset/ComponentRegistry.h"

namespace Veltrane {

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  // Set before the registrations run, so a nested call returns at once. It also means that a
  // registration which throws isn't tried again by a later call.
  done = true;

  // The application root's own.
  Engine::ComponentRegistry::Register<ScreenAdapt>("ScreenAdapt");

  // One line per area of the game.
  Game::RegisterStartComponents();
  Game::RegisterEffectsComponents();
  Game::RegisterRelicsComponents();
  Game::RegisterPanelsComponents();
  Game::RegisterBoardComponents();
  Game::RegisterBattleComponents();
  Game::RegisterShopComponents();
}

}  // namespace Veltrane
