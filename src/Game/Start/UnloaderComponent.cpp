#include "Game/Start/UnloaderComponent.h"

#include "Asset/Unloader.h"
#include "engine/task/Scheduler.h"

namespace Veltrane::Game {

void UnloaderComponent::Start() { Run().Forget(); }

Engine::Task<void> UnloaderComponent::Run() {
  std::shared_ptr<UnloaderComponent> self = Engine::SharedOf(this);
  // Bound to the component: the loop ends at its first resumption after the component is gone.
  co_await Engine::BindTo(self.get());
  while (self->isRunning) {
    if (self->isLoadScene) {
      co_await Engine::NextFrame();
      continue;
    }
    Asset::Singleton<Asset::Unloader>::Instance()->Unload();
    co_await Engine::Delay(IntervalMs);
  }
}

}  // namespace Veltrane::Game
