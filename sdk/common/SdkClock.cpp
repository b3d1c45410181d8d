/*
 * Tells whether a frame loop runs and whether it is headless, and offers a wait that finishes
 * without suspending when there is no loop or the time is not positive.
 */
#include "sdk/common/SdkClock.h"

#include "engine/app/App.h"
#include "engine/task/Scheduler.h"

namespace Sdk {

bool HasFrameLoop() { return Engine::Scheduler::Main() != nullptr; }

bool OnManualClock() {
  const Engine::App* app = Engine::App::Current();
  return app && app->Options().headless && HasFrameLoop();
}

Engine::Task<void> WaitRealtime(int ms) {
  if (ms > 0 && HasFrameLoop()) co_await Engine::DelayRealtime(ms);
}

}  // namespace Sdk
