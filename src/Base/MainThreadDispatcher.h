#pragma once
// Hands work from other threads (the ad SDK's callbacks) to the main thread. Enqueue may be called
// from any thread, also before the dispatcher object exists: the action waits in the queue. Once a
// frame, on the main thread, the dispatcher component runs every queued action in the order they
// were queued; actions queued while it drains (by another thread or by an action) run in the same
// drain. An action that throws is logged and ends that frame's drain; the rest run next frame.
#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class MainThreadDispatcher : public Engine::Component {
 public:
  using Action = std::function<void()>;

  // The dispatcher component; makes the object "MainThreadDispatcher" (kept across scene loads)
  // when none exists or the one made has been destroyed. Main thread only.
  static MainThreadDispatcher* Instance();
  // Thread-safe.
  static void Enqueue(Action action);
  // Actions waiting (thread-safe; for tests and diagnostics).
  static size_t PendingCount();

  void Update() override;

 private:
  // The shared queue: the only state touched off the main thread.
  class ActionQueue {
   public:
    void Push(Action action);
    bool TryPop(Action& out);
    size_t Size() const;

   private:
    mutable std::mutex mutex_;
    std::deque<Action> actions_;
  };
  static ActionQueue& ExecutionQueue();

  static Engine::Ref<MainThreadDispatcher> _instance;
};
