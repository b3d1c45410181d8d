#pragma once
// The game's components that templates may name, with their bound fields.

namespace Veltrane::Asset {

// Registers every game component with the template component registry; runs once however often
// it is called.
void RegisterGameComponents();

}  // namespace Veltrane::Asset
