#pragma once
// The start scene, the same for the game executable and the tests that boot the game: the game's
// components are registered, then one root object "Main" carries the application root and the
// idle-asset unloader. Main keeps it across scene loads and starts everything else from there.
// Main thread, with an app running.
#include <memory>

#include "engine/core/Node.h"

namespace Veltrane {

std::shared_ptr<Engine::Node> BuildStartScene();

}  // namespace Veltrane
