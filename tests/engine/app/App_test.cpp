#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/App.h"

using namespace Engine;

namespace {

// A hook that removes a hook during the run: the removed one does not run again (from this very
// moment on), and every other hook still runs in that frame.
TEST(App, HooksRemovedDuringTheirPhaseLeaveTheOthersRunning) {
  struct Case {
    const char* name;
    int remover;  // index of the hook that removes
    int removed;  // index of the hook it removes
    std::vector<std::string> firstFrame, secondFrame;
  };
  const Case cases[] = {
      {"itself", 0, 0, {"h0", "h1", "h2"}, {"h1", "h2"}},
      {"a later one", 0, 1, {"h0", "h2"}, {"h0", "h2"}},
      {"an earlier one", 1, 0, {"h0", "h1", "h2"}, {"h1", "h2"}},
  };
  for (const Case& c : cases) {
    App app;
    std::vector<std::string> ran;
    int ids[3] = {0, 0, 0};
    bool removedOnce = false;
    for (int i = 0; i < 3; ++i) {
      ids[i] = app.AddHook(FramePhase::Input, [&, i] {
        ran.push_back("h" + std::to_string(i));
        if (i == c.remover && !removedOnce) {
          removedOnce = true;
          app.RemoveHook(ids[c.removed]);
        }
      });
    }
    app.StepFrame();
    EXPECT_EQ(ran, c.firstFrame) << c.name;
    ran.clear();
    app.StepFrame();
    EXPECT_EQ(ran, c.secondFrame) << c.name;
  }
}

}  // namespace
