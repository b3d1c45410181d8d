#pragma once
// Runs an unload pass of the Unloader as soon as it starts and then every 60 seconds of game time,
// for as long as it lives. A screen component: the scene (or a template) places it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/task/Task.h"

namespace Veltrane::Game {

class UnloaderComponent : public Engine::Component {
 public:
  static constexpr int IntervalMs = 60000;

  // True from construction; nothing clears it.
  bool isRunning = true;
  // While true the loop only waits a frame at a time, without unloading; nothing sets it.
  bool isLoadScene = false;

  void Start() override;

 private:
  Engine::Task<void> Run();
};

}  // namespace Veltrane::Game
