/*
 * Carries closures from any thread to the main thread through one mutex-guarded queue. Enqueue
 * only appends; Update pops and runs until the queue is empty or an action throws. The queue does
 * not belong to the component, so actions can pile up before Instance has made one, and they run
 * once its Update is called.
 */
#include "Base/MainThreadDispatcher.h"

#include <exception>
#include <string>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

Engine::Ref<MainThreadDispatcher> MainThreadDispatcher::_instance;

void MainThreadDispatcher::ActionQueue::Push(Action action) {
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
}

bool MainThreadDispatcher::ActionQueue::TryPop(Action& out) {
  std::lock_guard lock(mutex_);
  if (actions_.empty()) return false;
  // The lock ends with this call, so the action runs unlocked and may itself call Enqueue; running
  // it under this non-recursive mutex would deadlock.
  out = std::move(actions_.front());
  actions_.pop_front();
  return true;
}

size_t MainThreadDispatcher::ActionQueue::Size() const {
  std::lock_guard lock(mutex_);
  return actions_.size();
}

MainThreadDispatcher::ActionQueue& MainThreadDispatcher::ExecutionQueue() {
  // Made on first use from whichever thread comes first (thread-safe static), never destroyed, so
  // a late callback on an SDK thread during shutdown still finds it.
  static ActionQueue* queue = new ActionQueue();
  return *queue;
}

MainThreadDispatcher* MainThreadDispatcher::Instance() {
  if (MainThreadDispatcher* live = _instance.Get()) return live;
  auto node = Engine::Node::Create("MainThreadDispatcher");
  node->DontDestroyOnLoad();
  _instance = node->AddComponent<MainThreadDispatcher>();
  return _instance.Get();
}

void MainThreadDispatcher::Enqueue(Action action) {
  // An empty function is dropped here, since calling it in Update would throw and end that drain.
  if (action) ExecutionQueue().Push(std::move(action));
}

size_t MainThreadDispatcher::PendingCount() { return ExecutionQueue().Size(); }

void MainThreadDispatcher::Update() {
  Action action;
  while (ExecutionQueue().TryPop(action)) {
    bool ran =
        Engine::Guard(action, [](const std::string& text) { Engine::Log::Error("主线程任务执行失败：" + text); });
    // The failed action has already been popped, so it is not retried: with A, B, C queued and B
    // throwing, C runs in the next Update.
    if (!ran) return;
  }
}
