/*
 * Alternates draining the worker pool with stepping a frame, asking the condition before each
 * round and once more after a final drain.
 */
#include "support/Workers.h"

namespace TestSupport {

bool StepUntilWorkersDone(Engine::App& app, const std::function<bool()>& done, int maxFrames, std::string_view what) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    app.GetWorkers().WaitIdle();
    app.StepFrame();
  }
  // The last frame may have queued jobs; let them finish before the final check.
  app.GetWorkers().WaitIdle();
  if (done()) return true;
  ADD_FAILURE() << "'" << what << "' did not hold within " << maxFrames << " frames";
  return false;
}

}  // namespace TestSupport
