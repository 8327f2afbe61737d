// A frame of the real Sandbox scene, with every engine service the game boots:
// headless (null renderer and audio) and, when a display is there, rendered
// with OpenGL at 1280x720 (run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 for
// the software renderer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/FrameTimes.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "game/run/EngineBoot.h"
#include "game/run/Sandbox.h"

namespace {

void Run(benchmark::State& state, eng::Window* window) {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  eng::World world;
  outbreak::EngineServices services;
  std::string error;
  if (!outbreak::InstallServices(world, window, services, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  outbreak::BuildSandbox(world);
  // Let the crates fall and settle first: the steady frame is what we measure.
  for (int i = 0; i < 240; ++i) world.Step(1 / 60.f);
  bench::StepAndTimeFrames(state, world);
}

void BM_SandboxFrameHeadless(benchmark::State& state) {
  eng::Screen::SetSize(1280, 720);
  Run(state, nullptr);
}
BENCHMARK(BM_SandboxFrameHeadless)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_SandboxFrameRendered(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY: run under Xvfb");
    return;
  }
  eng::WindowOptions opts;
  opts.vsync = false;
  opts.resizable = false;
  std::string error;
  auto window = eng::Window::Create(opts, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  Run(state, window.get());
}
BENCHMARK(BM_SandboxFrameRendered)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
