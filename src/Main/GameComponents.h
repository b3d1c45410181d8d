#pragma once
// Every game component that templates may name, registered with the template component registry
// before the start scene is built. Each area of the game registers its own components in a function
// of its own (Game/<Area>/<Area>Components.h); this is the one place that calls them all.

namespace Veltrane {

// Registers every game component with its bound fields; runs once however often it is called.
void RegisterGameComponents();

}  // namespace Veltrane
