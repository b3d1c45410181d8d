#pragma once
// The board's and the character views' components that templates may name: slot views, unit
// views, the board view, faction buttons, the hero and the enemy views.

namespace Veltrane::Game {

void RegisterBoardComponents();

}  // namespace Veltrane::Game
