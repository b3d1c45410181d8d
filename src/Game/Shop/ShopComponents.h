#pragma once
// Registers the shop's components (the shop of the game screen and its offer cards) with the
// templates' component registry.

namespace Veltrane::Game {
void RegisterShopComponents();
}
