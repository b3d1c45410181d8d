/*
 * Shows icon toasts at a target, one after another for each target. ShowIconToast loads the icon,
 * ShowToastWithSprite queues the request under its target, and a ProcessToastQueueForTarget loop
 * takes the requests in turn and starts a DoToast for each. targetToastQueues and
 * targetProcessingStates hold a pair of entries per target: AddEntries makes the pair and
 * DropEntries removes it, so the two maps must change together. Different targets have separate
 * loops and do not wait for each other.
 */
#include "Game/Effects/ToastMgr.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "Asset/Loader.h"
#include "Game/Effects/GameScreenCanvas.h"
#include "Game/Effects/Toast.h"
#include "engine/core/Log.h"
#include "engine/task/Scheduler.h"

using Veltrane::Asset::Loader;
using Veltrane::Asset::Singleton;

Engine::Task<void> ToastMgr::ShowCoinToast(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition, int value) {
  return ShowIconToast(CoinIconPath, std::move(parent), startPosition, value);
}
Engine::Task<void> ToastMgr::ShowShieldToast(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition, int value) {
  return ShowIconToast(ShieldIconPath, std::move(parent), startPosition, value);
}
Engine::Task<void> ToastMgr::ShowHealthToast(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition, int value) {
  return ShowIconToast(HealthIconPath, std::move(parent), startPosition, value);
}
Engine::Task<void> ToastMgr::ShowAttackToast(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                             int64_t value) {
  return ShowIconToast(AttackIconPath, std::move(parent), startPosition, value);
}

// The icon is loaded before the request is queued, so requests line up in the order their icons
// arrive, not the order of the calls. The task completes once the request is queued, not when the
// toast has gone. A null icon is queued too; Toast::Init then keeps the template's picture.
Engine::Task<void> ToastMgr::ShowIconToast(const char* iconPath, Engine::Ref<Engine::Node> parent,
                                           Engine::Vec3 startPosition, int64_t value) {
  Engine::Task<std::shared_ptr<Engine::Sprite>> loading =
      Singleton<Loader>::Instance()->LoadAsset_Async<Engine::Sprite>(iconPath, parent.Get());
  std::shared_ptr<Engine::Sprite> icon = co_await loading;
  ShowToastWithSprite(parent, startPosition, icon, value);
}

void ToastMgr::ShowToastWithSprite(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                   std::shared_ptr<Engine::Sprite> iconSprite, int64_t value) {
  if (!targetToastQueues.count(parent)) AddEntries(parent);
  targetToastQueues[parent].push_back(ToastRequest{parent, startPosition, std::move(iconSprite), value});
  // A running loop picks up the new request by itself; a second loop for the same target would
  // break the spacing.
  if (!targetProcessingStates[parent]) ProcessToastQueueForTarget(parent).Forget();
}

Engine::Task<void> ToastMgr::ProcessToastQueueForTarget(Engine::Ref<Engine::Node> target) {
  // The target can already be gone when its icon arrives. The request just queued for it is
  // dropped with its entries.
  if (!target) {
    DropEntries(target);
    co_return;
  }
  // Set before the first wait: every further request for the target joins this loop.
  targetProcessingStates[target] = true;
  try {
    while (true) {
      // Looked up again on each turn, because other calls can change the maps during the waits
      // below.
      auto queue = targetToastQueues.find(target);
      if (queue == targetToastQueues.end() || queue->second.empty() || !target) break;
      // Taken out of the queue before the first wait, so a failure while cloning loses this
      // request instead of repeating it.
      ToastRequest request = std::move(queue->second.front());
      queue->second.erase(queue->second.begin());
      if (!request.parent) continue;
      Engine::Task<std::shared_ptr<Engine::Node>> cloning = Singleton<Loader>::Instance()->Clone_Async(ToastPath);
      std::shared_ptr<Engine::Node> clone = co_await cloning;
      if (!clone) continue;  // the loader has logged why; this request is lost
      DoToast(Engine::Ref<Engine::Node>(clone), request.parent, request.startPosition, request.iconSprite,
              request.value)
          .Forget();
      // DoToast is not awaited, so the spacing runs from start to start. The wait also follows the
      // last request: one that arrives during it joins this loop and keeps its distance.
      co_await Engine::Delay(QueueSpacingMs);
    }
  } catch (const std::exception& e) {
    Engine::Log::Warning(std::string("处理Toast队列时出错: ") + e.what());
  }
  // Idle again. The entries stay only for a live target with requests left (after a failure), so
  // its next request starts a new loop that shows them; a gone target's queue is dropped.
  auto queue = targetToastQueues.find(target);
  if (!target || queue == targetToastQueues.end() || queue->second.empty()) {
    DropEntries(target);
  } else {
    targetProcessingStates[target] = false;
  }
}

// Expects no entries for the target yet. Spare map nodes are given a new key and put back, which
// saves allocating nodes for each burst of toasts.
void ToastMgr::AddEntries(const Engine::Ref<Engine::Node>& target) {
  if (spareQueues_.empty()) {
    targetToastQueues[target];
  } else {
    ToastQueues::node_type entry = std::move(spareQueues_.back());
    spareQueues_.pop_back();
    entry.key() = target;
    targetToastQueues.insert(std::move(entry));
  }
  if (spareStates_.empty()) {
    targetProcessingStates[target] = false;
  } else {
    ProcessingStates::node_type entry = std::move(spareStates_.back());
    spareStates_.pop_back();
    entry.key() = target;
    // A spare may still hold true from the loop that dropped it; left so, no loop would start for
    // the new target.
    entry.mapped() = false;
    targetProcessingStates.insert(std::move(entry));
  }
}

// target must not refer to a key inside the maps: the first key is reset before target is used for
// the second lookup. The loop passes its own copy.
void ToastMgr::DropEntries(const Engine::Ref<Engine::Node>& target) {
  // Reserved once, at the first drop; as the lists never grow past KeptEntries, later drops do not
  // reallocate them.
  if (spareQueues_.capacity() == 0) spareQueues_.reserve(KeptEntries);
  if (spareStates_.capacity() == 0) spareStates_.reserve(KeptEntries);
  if (ToastQueues::node_type entry = targetToastQueues.extract(target)) {
    // The spare must not go on referring to the old target.
    entry.key().Reset();
    entry.mapped().clear();
    if (spareQueues_.size() < KeptEntries) spareQueues_.push_back(std::move(entry));
  }
  if (ProcessingStates::node_type entry = targetProcessingStates.extract(target)) {
    entry.key().Reset();
    if (spareStates_.size() < KeptEntries) spareStates_.push_back(std::move(entry));
  }
}

// Runs unawaited, so it logs standard exceptions itself. The parent is needed only until the toast
// is on the canvas; after that the toast finishes even if the parent goes.
Engine::Task<void> ToastMgr::DoToast(Engine::Ref<Engine::Node> toastGo, Engine::Ref<Engine::Node> parent,
                                     Engine::Vec3 startPosition, std::shared_ptr<Engine::Sprite> iconSprite,
                                     int64_t value) {
  if (!toastGo || !parent) {
    if (toastGo) toastGo->Destroy();
    co_return;
  }
  try {
    // At the start point in the target's space...
    toastGo->SetParent(parent.Get(), true);
    toastGo->SetLocalPosition(startPosition);
    toastGo->SetLocalScale({1, 1, 1});
    Engine::Canvas* canvas = GameScreenCanvas::Get();
    if (!canvas) {
      toastGo->Destroy();
      co_return;
    }
    // ...then on the game screen's canvas, where it stays put above the other views.
    toastGo->SetParent(canvas->GetNode(), true);
    Toast* view = toastGo->GetComponent<Toast>();
    if (!view) throw std::runtime_error(std::string(ToastPath) + " has no Toast component");
    Engine::Task<void> showing = view->Init(toastGo->Position(), iconSprite, value);
    co_await showing;
  } catch (const std::exception& e) {
    Engine::Log::Warning(std::string("Toast执行过程中出错: ") + e.what());
    // Needed for failures before Init takes over, such as a template without a Toast; Init
    // destroys the node itself when its animation fails.
    if (toastGo) toastGo->Destroy();
  }
}
