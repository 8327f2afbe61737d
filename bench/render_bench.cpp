// A rendered frame of a sandbox-like scene (floor, walls, 30 boxes, soldiers,
// particles, lines, overlay quads): planning alone with the null backend, and
// the whole frame with OpenGL at 1280x720 when a display is there (run under
// Xvfb with LIBGL_ALWAYS_SOFTWARE=1 for the software renderer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/DemoScene.h"

namespace {

void ReportMedian(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}

// Health bars as the character templates carry them: a 100x12 world-space
// canvas at scale 0.01 above the head, a dark back and a filled value, turned
// to the camera. Spread over the sandbox's floor in view of its camera.
void AddHealthBars(eng::World& w, const eng::Camera& cam, int count) {
  for (int i = 0; i < count; ++i) {
    eng::GameObject* who = w.CreateObject("Zombie");
    who->transform()->localPosition = {-6.f + 3.f * (i % 5), 0, -4.f + 3.f * (i / 5)};
    eng::GameObject* bar = w.CreateObject("Health Canvas", who);
    bar->transform()->localPosition = {0, 2.19f, 0};
    bar->transform()->localScale = eng::Vec3(0.01f);
    bar->transform()->SetForward(bar->transform()->position() - cam.transform()->position());
    bar->AddComponent<eng::Canvas>()->renderMode = eng::RenderMode::WorldSpace;
    eng::RectTransform::Of(bar)->sizeDelta = {100, 12};
    eng::GameObject* back = w.CreateObject("Back", bar);
    eng::RectTransform::Of(back)->sizeDelta = {100, 12};
    back->AddComponent<eng::Image>()->color = eng::Color(0, 0, 0, 0.63f);
    eng::GameObject* value = w.CreateObject("Value", bar);
    eng::RectTransform::Of(value)->sizeDelta = {96, 8};
    auto* fill = value->AddComponent<eng::Image>();
    fill->color = eng::Color::Hex(0xD02020);
    fill->type = eng::Image::Type::Filled;
    fill->fillAmount = 0.3f + 0.07f * (i % 10);
  }
}

void BM_NullFrame(benchmark::State& state) {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  eng::Screen::SetSize(1280, 720);
  eng::World world;
  auto* render = world.AddOwnedSystem(eng::RenderSystem::CreateNull());
  demo::BuildSandbox(world, *render, 30);
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    demo::FillOverlay(render->overlay(), 1280, 720);
    world.Step(1 / 60.f);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["draw_calls"] = render->stats().drawCalls;
  state.counters["particles"] = render->stats().particles;
  ReportMedian(state, ms);
}
BENCHMARK(BM_NullFrame)->Unit(benchmark::kMicrosecond);

// A 1280x720 window without vsync for the rendered benchmarks; null (and the
// benchmark skipped) without a display.
std::unique_ptr<eng::Window> OpenBenchWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY: run under Xvfb");
    return nullptr;
  }
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  std::string error;
  eng::WindowOptions opts;
  opts.width = 1280;
  opts.height = 720;
  opts.vsync = false;
  opts.resizable = false;
  auto window = eng::Window::Create(opts, &error);
  if (!window) state.SkipWithError(error.c_str());
  return window;
}

void BM_GLFrame(benchmark::State& state) {
  auto window = OpenBenchWindow(state);
  if (!window) return;
  std::string error;
  std::vector<double> ms;
  {
    eng::World world;
    world.AddSystem(window.get());
    auto owned = eng::RenderSystem::CreateGL(*window, &error);
    if (!owned) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto* render = world.AddOwnedSystem(std::move(owned));
    render->settings().shadowMapSize = static_cast<int>(state.range(0));
    render->settings().shadows = state.range(0) > 0;
    demo::BuildSandbox(world, *render, 30);
    for (int i = 0; i < 5; ++i) world.Step(1 / 60.f);  // uploads and first-use costs
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      demo::FillOverlay(render->overlay(), 1280, 720);
      world.Step(1 / 60.f);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["draw_calls"] = render->stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(render->stats().triangles);
  }
  ReportMedian(state, ms);
}
BENCHMARK(BM_GLFrame)->Arg(2048)->Arg(1024)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The sandbox frame with the canvas pass and range(0) world-space health bars:
// headless (UI pass and planning), then with OpenGL (shadows on).
void BM_NullFrameHealthBars(benchmark::State& state) {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  eng::Screen::SetSize(1280, 720);
  eng::World world;
  eng::InstallUi(world);
  auto* render = world.AddOwnedSystem(eng::RenderSystem::CreateNull());
  demo::DemoScene scene = demo::BuildSandbox(world, *render, 30);
  AddHealthBars(world, *scene.camera, static_cast<int>(state.range(0)));
  for (auto _ : state) world.Step(1 / 60.f);
  state.counters["world_canvases"] = render->stats().worldCanvases;
  state.counters["draw_calls"] = render->stats().drawCalls;
}
BENCHMARK(BM_NullFrameHealthBars)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_GLFrameHealthBars(benchmark::State& state) {
  auto window = OpenBenchWindow(state);
  if (!window) return;
  std::string error;
  std::vector<double> ms;
  {
    eng::World world;
    world.AddSystem(window.get());
    eng::InstallUi(world);
    auto owned = eng::RenderSystem::CreateGL(*window, &error);
    if (!owned) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto* render = world.AddOwnedSystem(std::move(owned));
    demo::DemoScene scene = demo::BuildSandbox(world, *render, 30);
    AddHealthBars(world, *scene.camera, static_cast<int>(state.range(0)));
    for (int i = 0; i < 5; ++i) world.Step(1 / 60.f);
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      world.Step(1 / 60.f);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["world_canvases"] = render->stats().worldCanvases;
    state.counters["draw_calls"] = render->stats().drawCalls;
  }
  ReportMedian(state, ms);
}
BENCHMARK(BM_GLFrameHealthBars)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
