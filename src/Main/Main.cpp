/*
 * Runs the game's startup as a coroutine that Start launches and doesn't wait for, so the first
 * frames can pass while the catalogue is still loading.
 */
#include "Main/Main.h"

#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Base/MainThreadDispatcher.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Start/Startup.h"
#include "engine/core/Node.h"

namespace Veltrane {

Engine::Ref<Main> Main::instance_;

Main* Main::Instance() { return instance_.Get(); }

void Main::Start() { Run().Forget(); }

Engine::Task<void> Main::Run() {
  // This reference keeps the component alive while the routine is suspended, so the code after
  // co_await can still use its members.
  std::shared_ptr<Main> self = Engine::SharedOf(this);
  if (Engine::Node* node = self->GetNode()) node->DontDestroyOnLoad();
  instance_ = self;

  Engine::Task<void> catalogue = Asset::Singleton<Asset::Loader>::Instance()->LoadConfigData();
  co_await catalogue;

  self->PanelStack = std::make_shared<UIPanelStack>(self->GetNode());
  MainThreadDispatcher::Instance();
  ToastManager::Instance();
  Asset::Singleton<AudioManager>::Instance()->Init();
  Game::Startup::Start().Forget();
}

}  // namespace Veltrane
