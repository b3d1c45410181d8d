#pragma once
// Waiting for work handed to worker threads (file reads, decoding, HTTP), without sleeping: before
// every frame the worker pool finishes the jobs it holds, so each frame drains what the last one
// handed to workers. A headless app does this itself; these helpers do it for any app.
//
//   Engine::Task<int> t = LoadSomething();
//   int n = TestSupport::Await(app, std::move(t));          // fails the test if it never finishes
//   TestSupport::StepUntilWorkersDone(app, [&] { return ready; }, 300, "the copy");
//
// A job that waits for the main thread would wait for ever here: step such tests by hand.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/app/App.h"
#include "engine/task/Task.h"

namespace TestSupport {

// Steps `app` until `done` holds (asked before every frame, and after the last). False, and a test
// failure naming `what`, when `maxFrames` pass first.
bool StepUntilWorkersDone(Engine::App& app, const std::function<bool()>& done, int maxFrames = 3000,
                          std::string_view what = "condition");

// Steps `app` until `task` has finished and returns its result (rethrowing its failure). When it does
// not finish within `maxFrames`, fails the test and returns a default value.
template <class T>
T Await(Engine::App& app, Engine::Task<T> task, int maxFrames = 3000) {
  bool finished = StepUntilWorkersDone(
      app, [&task] { return task.IsCompleted(); }, maxFrames, "the task finishes");
  if constexpr (std::is_void_v<T>) {
    if (finished) task.Result();
  } else {
    return finished ? task.Result() : T{};
  }
}

}  // namespace TestSupport
