#pragma once
// The start-up's components that templates may name (the sign-in panel, the idle-asset unloader).

namespace Veltrane::Game {

void RegisterStartComponents();

}  // namespace Veltrane::Game
