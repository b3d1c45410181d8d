#include "sdk/common/SdkClock.h"

#include "engine/task/Scheduler.h"

namespace Sdk {

bool HasFrameLoop() { return Engine::Scheduler::Main() != nullptr; }

Engine::Task<void> WaitRealtime(int ms) {
  if (ms > 0 && HasFrameLoop()) co_await Engine::DelayRealtime(ms);
}

}  // namespace Sdk
