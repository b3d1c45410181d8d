#pragma once
// Registers the components of the game's panels (result, intro, top bar, settings, relic detail,
// unit and character popups, video prompts) with the templates' component registry.

namespace Veltrane::Game {
void RegisterPanelsComponents();
}
