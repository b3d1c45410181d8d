#pragma once
// The feedback effects' components that templates may name (text and icon toasts, fly texts).

namespace Veltrane::Game {

void RegisterEffectsComponents();

}  // namespace Veltrane::Game
