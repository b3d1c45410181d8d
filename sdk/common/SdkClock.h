#pragma once
// Real-time waits for the stand-ins' simulated latencies (an ad's countdown, a platform reply).
// They run on the frame loop's real-time clock, which the headless runner steps by hand, so tests
// stay deterministic. Without a frame loop a wait completes at once.
#include "engine/task/Task.h"

namespace Sdk {

Engine::Task<void> WaitRealtime(int ms);
bool HasFrameLoop();
// Whether the frame loop steps a manual clock (a headless app): everything the stand-ins do must
// then fall on the same frames on every machine, however busy it is.
bool OnManualClock();

}  // namespace Sdk
