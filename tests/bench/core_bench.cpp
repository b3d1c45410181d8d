// Frame-loop costs: waiting and resuming tasks, running tweens, firing events.
#include <benchmark/benchmark.h>

#include <vector>

#include "Allocations.h"
#include "Base/Events.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/task/Scheduler.h"
#include "engine/tween/Tween.h"

namespace {

using namespace Engine;

Task<void> Sleeper(int ms) { co_await Delay(ms); }

Task<void> Ticker(int phase, int period) {
  co_await DelayFrames(phase + 1);
  for (;;) co_await DelayFrames(period);
}

// Steps one frame per iteration and reports the heap allocations per frame.
void RunFrames(benchmark::State& state, App& app) {
  long before = BenchAllocations::cpp.load();
  int64_t frames = 0;
  for (auto _ : state) {
    app.StepFrame();
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(BenchAllocations::cpp.load() - before) / static_cast<double>(frames);
}

// 10,000 waiting tasks, none due: the frame should cost almost nothing and allocate nothing.
void BM_FrameNothingDue_10kWaiting(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  App app;
  std::vector<Task<void>> tasks;
  for (int i = 0; i < 10000; ++i) tasks.push_back(Sleeper(100000000));
  app.StepFrame();
  RunFrames(state, app);
}
BENCHMARK(BM_FrameNothingDue_10kWaiting)->Unit(benchmark::kMicrosecond);

// 10,000 waiting tasks of which 1,000 resume (and wait again) in every frame.
void BM_Frame_10kWaiting_1kResume(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  App app;
  std::vector<Task<void>> tasks;
  for (int i = 0; i < 10000; ++i) tasks.push_back(Ticker(i % 10, 10));
  app.StepFrames(20);
  RunFrames(state, app);
}
BENCHMARK(BM_Frame_10kWaiting_1kResume)->Unit(benchmark::kMicrosecond);

// 1,000 tweens running at once.
void BM_Frame_1kTweens(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  App app;
  std::vector<std::shared_ptr<Node>> nodes;
  for (int i = 0; i < 1000; ++i) {
    nodes.push_back(Node::Create("n"));
    Tweens::Move(nodes.back().get(), {1000, 1000, 0}, 1.0e6f);
  }
  app.StepFrame();
  for (auto _ : state) app.StepFrame();
}
BENCHMARK(BM_Frame_1kTweens)->Unit(benchmark::kMicrosecond);

struct Listener {
  long sum = 0;
  void On(int a, int b) { sum += a + b; }
};

// One firing of an event with 10 listeners. The listeners leave the bus before they go away: the
// benchmark runs this function again for every repetition, and a listener left behind would be
// called through freed memory by the next one.
void BM_FireEvent_10Listeners(benchmark::State& state) {
  std::vector<Listener> listeners(10);
  for (auto& l : listeners) Base::Events::CoinChange::AddListener(&l, &Listener::On);
  for (auto _ : state) Base::Events::CoinChange::Fire(1, 2);
  for (auto& l : listeners) Base::Events::CoinChange::RemoveListener(&l, &Listener::On);
  long calls = 0;
  for (const auto& l : listeners) calls += l.sum / 3;
  state.counters["calls/fire"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FireEvent_10Listeners)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
