#include "Game/Effects/ToastManager.h"

#include <algorithm>
#include <exception>

#include "Asset/Loader.h"
#include "Game/Effects/AudioManager.h"
#include "engine/core/Log.h"
#include "engine/task/Scheduler.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"

using Veltrane::Asset::Loader;
using Veltrane::Asset::Singleton;

Engine::Ref<ToastManager> ToastManager::_instance;

ToastManager* ToastManager::Instance() {
  if (!_instance) {
    std::shared_ptr<Engine::Node> node = Engine::Node::Create("ToastManager");
    ToastManager* host = node->AddComponent<ToastManager>();
    _instance = host;
    node->DontDestroyOnLoad();
  }
  return _instance.Get();
}

void ToastManager::Awake() {
  if (!_instance) {
    _instance = this;
    GetNode()->DontDestroyOnLoad();
  } else if (_instance.Get() != this) {
    GetNode()->Destroy();
  }
}

void ToastManager::ShowToast(std::string message) {
  Singleton<AudioManager>::Instance()->PlayToastSound().Forget();
  InternalShowToast(Engine::SharedOf(Instance()), std::move(message)).Forget();
}

void ToastManager::ClearAllToasts() {
  ToastManager* host = _instance.Get();
  if (!host) return;
  for (const Engine::Ref<ToastG>& toast : host->activeToasts) {
    if (Engine::Node* n = toast ? toast->GetNode() : nullptr) n->Destroy();
  }
  host->activeToasts.clear();
}

void ToastManager::Initialize() {
  if (isInitialized) return;
  try {
    if (!toastCanvas) {
      std::shared_ptr<Engine::Node> node = Engine::Node::Create(CanvasName);
      Engine::Canvas* canvas = node->AddComponent<Engine::Canvas>();
      canvas->SetSortingOrder(CanvasSortingOrder);
      node->AddComponent<Engine::CanvasScaler>();
      node->AddComponent<Engine::GraphicRaycaster>();
      node->DontDestroyOnLoad();
      toastCanvas = canvas;
    }
    isInitialized = true;
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("ToastManager: 初始化失败 - ") + e.what());
  }
}

Engine::Task<void> ToastManager::InternalShowToast(std::shared_ptr<ToastManager> self, std::string message) {
  if (!self->isInitialized) self->Initialize();
  Engine::Task<std::shared_ptr<Engine::Node>> cloning = Singleton<Loader>::Instance()->Clone_Async(ToastPath);
  std::shared_ptr<Engine::Node> clone = co_await cloning;
  if (!clone) co_return;  // the loader has logged why
  ToastG* view = clone->GetComponent<ToastG>();
  Engine::Canvas* canvas = self->toastCanvas.Get();
  if (!view || !canvas || self->IsDestroyed()) {
    if (!view) Engine::Log::Error(std::string("ToastManager: ") + ToastPath + " has no ToastG component");
    clone->Destroy();
    co_return;
  }
  clone->SetParent(canvas->GetNode(), false);
  clone->SetAnchors(ToastAnchor, ToastAnchor);
  clone->SetAnchoredPosition({0, 0, 0});
  self->activeToasts.push_back(Engine::Ref<ToastG>(view));
  view->ShowToast(std::move(message));
  CleanupToast(self, Engine::Ref<ToastG>(view), ToastG::floatTime + ToastG::fadeTime).Forget();
}

Engine::Task<void> ToastManager::CleanupToast(std::shared_ptr<ToastManager> self, Engine::Ref<ToastG> toast,
                                              float delay) {
  co_await Engine::Delay(static_cast<int>(delay * 1000));
  std::erase_if(self->activeToasts, [&](const Engine::Ref<ToastG>& t) { return t == toast; });
  ToastG* view = toast.Get();
  if (Engine::Node* node = view ? view->GetNode() : nullptr) node->Destroy();
}
