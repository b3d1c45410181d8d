#pragma once
// The relic choice's components that templates name (the panel and its cards).

namespace Veltrane::Game {

void RegisterRelicsComponents();

}  // namespace Veltrane::Game
