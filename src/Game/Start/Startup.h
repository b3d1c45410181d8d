#pragma once
// The start-up sequence that Main hands over to: initialises the publishing platform and the ad
// mediation with the identifiers and keys of the SDK settings (sdk.json in the packaged or
// per-user folder, or the environment; never built in), registers the three rewarded-video
// placements for automatic loading and pushes the sign-in panel, which stays at the bottom of the
// panel stack for the whole run. A failure ends the sequence and reaches only the log.
#include "engine/task/Task.h"

namespace Veltrane::Game {

class Startup {
 public:
  Startup() = delete;
  static Engine::Task<void> Start();
};

}  // namespace Veltrane::Game
