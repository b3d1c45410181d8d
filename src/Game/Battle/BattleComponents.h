#pragma once
// The template components of the game screen and its battle: GameUI and BattleManager.

namespace Veltrane::Game {

void RegisterBattleComponents();

}  // namespace Veltrane::Game
