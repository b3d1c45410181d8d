/*
 * Shows text messages on an overlay canvas of their own. ShowToast starts the sound and
 * InternalShowToast, which makes the canvas if needed, loads a copy of the template, finds it a
 * place clear of the panel titles and starts its animation. A CleanupToast per message destroys
 * the copy when its time is over. The single host owns the canvas reference and the list of active
 * toasts that ClearAllToasts goes through.
 */
#include "Game/Effects/ToastManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "Asset/Loader.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/PanelTitle.h"
#include "engine/core/Log.h"
#include "engine/task/Scheduler.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectLayout.h"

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
  Instance()->InternalShowToast(std::move(message)).Forget();
}

// Reads _instance directly, so that clearing does not create a host. A toast whose template is
// still loading is not in the list yet and appears afterwards.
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
    // Set last, so a failure above leaves it false and the next toast tries again.
    isInitialized = true;
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("ToastManager: 初始化失败 - ") + e.what());
  }
}

Engine::Task<void> ToastManager::InternalShowToast(std::string message) {
  std::shared_ptr<ToastManager> self = Engine::SharedOf(this);
  if (!self->isInitialized) self->Initialize();
  Engine::Task<std::shared_ptr<Engine::Node>> cloning = Singleton<Loader>::Instance()->Clone_Async(ToastPath);
  std::shared_ptr<Engine::Node> clone = co_await cloning;
  if (!clone) co_return;  // the loader has logged why
  ToastG* view = clone->GetComponent<ToastG>();
  Engine::Canvas* canvas = self->toastCanvas.Get();
  // The host or the canvas may have been destroyed during the load; self keeps the host's memory
  // valid, but not its node.
  if (!view || !canvas || self->IsDestroyed()) {
    if (!view) Engine::Log::Error(std::string("ToastManager: ") + ToastPath + " has no ToastG component");
    clone->Destroy();
    co_return;
  }
  clone->SetParent(canvas->GetNode(), false);
  clone->SetAnchors(ToastAnchor, ToastAnchor);
  // Collected after the load, so the place fits the titles enabled when the toast appears; it is
  // not adjusted later.
  std::vector<Engine::Rect> titles;
  for (PanelTitle* title : PanelTitle::AllEnabled()) {
    if (std::optional<Engine::Rect> r = title->SettledBounds()) titles.push_back(*r);
  }
  const float canvasHeight = Engine::RectLayout::WorldBounds(*canvas->GetNode()).h;
  // RestOffset answers relative to the anchor, which is what an anchored position needs. It must
  // be set before ShowToast on the view, which takes it as the rest position. 2340 is used when
  // the canvas reports no height.
  clone->SetAnchoredPosition({0, RestOffset(titles, clone->LocalRect().h, canvasHeight > 0 ? canvasHeight : 2340), 0});
  self->activeToasts.push_back(Engine::Ref<ToastG>(view));
  view->ShowToast(std::move(message));
  self->CleanupToast(Engine::Ref<ToastG>(view), ToastG::floatTime + ToastG::fadeTime).Forget();
}

// Tests the whole strip the toast sweeps, not just its resting place. On a canvas of 2000 with a
// toast of 100, the anchor is 1600 and the strip runs from 1350 to 1700. A title from 1400 to 1500
// blocks it; resting above needs 1500 + 12 + 250 = 1762, below 1400 - 12 - 100 = 1288. Above is
// nearer, so the result is 162.
float ToastManager::RestOffset(const std::vector<Engine::Rect>& titles, float toastHeight, float canvasHeight) {
  constexpr float kGap = 12;
  const float anchor = canvasHeight * ToastAnchor.y;
  const float below = ToastG::startOffset + toastHeight / 2;  // the way's reach below the rest
  const float above = ToastG::floatDistance + toastHeight / 2;
  auto clear = [&](float rest) {
    // The strip must also stay on the canvas, which rules out places above a title close to the
    // top edge.
    if (rest + above > canvasHeight || rest - below < 0) return false;
    for (const Engine::Rect& t : titles) {
      if (rest - below < t.y + t.h + kGap && rest + above > t.y - kGap) return false;
    }
    return true;
  };
  if (clear(anchor)) return 0;
  // Just above or just below one of the titles: the clear place nearest the anchor (above on a tie).
  float best = anchor, bestDistance = -1;
  for (const Engine::Rect& t : titles) {
    for (float rest : {t.y + t.h + kGap + below, t.y - kGap - above}) {
      float distance = std::fabs(rest - anchor);
      // A candidate beside one title can still hit another, so each is tested against all of them.
      // A negative bestDistance means none has been found yet.
      if (!clear(rest) || (bestDistance >= 0 && distance >= bestDistance)) continue;
      best = rest;
      bestDistance = distance;
    }
  }
  // When no candidate is clear, best is still the anchor and the result is 0: the toast then
  // overlaps a title rather than being dropped.
  return best - anchor;
}

Engine::Task<void> ToastManager::CleanupToast(Engine::Ref<ToastG> toast, float delay) {
  std::shared_ptr<ToastManager> self = Engine::SharedOf(this);
  // 0.4 + 0.8 s gives 1200 ms. ClearAllToasts may have destroyed the toast in the meantime, hence
  // the null test on the view below.
  co_await Engine::Delay(static_cast<int>(delay * 1000));
  std::erase_if(self->activeToasts, [&](const Engine::Ref<ToastG>& t) { return t == toast; });
  ToastG* view = toast.Get();
  if (Engine::Node* node = view ? view->GetNode() : nullptr) node->Destroy();
}
