#pragma once
// Times each world frame of a benchmark loop and reports the median and the
// 90th percentile as counters: a frame loop's mean hides the slow frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/World.h"

namespace bench {

inline void StepAndTimeFrames(benchmark::State& state, eng::World& world, float dt = 1 / 60.f) {
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    world.Step(dt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}

}  // namespace bench
