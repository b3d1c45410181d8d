#pragma once
// Two pieces of work timed in turn, once each per iteration, so both meet the same machine and the
// ratio holds when its speed drifts. Reports "<a>_ms", "<b>_ms" (means per iteration) and "ratio"
// (a / b). Either function may return false to stop the run with an error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace BenchRatio {

template <class A, class B>
void Alternate(benchmark::State& state, const std::string& nameA, A&& a, const std::string& nameB, B&& b) {
  using Clock = std::chrono::steady_clock;
  double ta = 0, tb = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    bool okA = a();
    auto t1 = Clock::now();
    bool okB = b();
    auto t2 = Clock::now();
    if (!okA || !okB) {
      state.SkipWithError(((okA ? nameB : nameA) + " failed").c_str());
      return;
    }
    ta += std::chrono::duration<double, std::milli>(t1 - t0).count();
    tb += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  double n = static_cast<double>(state.iterations());
  state.counters[nameA + "_ms"] = ta / n;
  state.counters[nameB + "_ms"] = tb / n;
  state.counters["ratio"] = tb > 0 ? ta / tb : 0;
}

}  // namespace BenchRatio
