// The weapon shop in the real menu scene "Start": opening it the first time
// (the window, its grid and one 3D model per item built from their templates,
// read from disk again each time) and a frame of the open shop while the
// selected rifle is dragged round, headless and, when a display is there,
// rendered with OpenGL at 1280x720 (run under Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1 for the software renderer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameTimes.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/run/EngineBoot.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/shop/ShopPlane.h"
#include "game/ui/shop/ShopStage.h"
#include "game/ui/shop/SlefRotate.h"

namespace {

using namespace outbreak;

struct Menu {
  eng::World world;
  EngineServices services;
  bool ok = false;

  explicit Menu(eng::Window* window) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    eng::Screen::SetSize(1280, 720);
    eng::Content::SetRoot("");
    eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
    std::string error;
    if (!InstallServices(world, window, services, &error, "")) return;
    if (!services.scenes->LoadScene("Start")) return;
    for (int i = 0; i < 30; ++i) world.Step(1 / 60.f);
    ok = UIMainController::instance != nullptr;
  }
};

void BM_ShopFirstOpening(benchmark::State& state) {
  // The process's very first opening also draws every icon once (pictures are
  // shared after that): reported apart as first_ms.
  double first = -1;
  for (auto _ : state) {
    state.PauseTiming();
    auto menu = std::make_unique<Menu>(nullptr);
    if (!menu->ok) {
      state.SkipWithError("the menu scene did not come up");
      return;
    }
    // Nothing of the shop in memory: its templates are read and parsed again.
    eng::Resources::ClearCache();
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    UIMainController::instance->Push(UIType::ShopPlane);
    menu->world.Step(1 / 60.f);
    if (first < 0) first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (!ShopPlane::Instance || ShopPlane::Instance->stage->models.empty()) state.SkipWithError("no shop");
    menu.reset();
    state.ResumeTiming();
  }
  state.counters["first_ms"] = first;
}
BENCHMARK(BM_ShopFirstOpening)->Unit(benchmark::kMillisecond)->Iterations(20);

void Frames(benchmark::State& state, eng::Window* window) {
  Menu menu(window);
  if (!menu.ok) {
    state.SkipWithError("the menu scene did not come up");
    return;
  }
  UIMainController::instance->Push(UIType::ShopPlane);
  for (int i = 0; i < 10; ++i) menu.world.Step(1 / 60.f);
  ShopPlane* shop = ShopPlane::Instance;
  for (size_t i = 0; i < shop->gunWeaponList.size(); ++i)
    if (shop->gunWeaponList[i]->displayName == "AK47") shop->SetCurrentIndex(static_cast<int>(i));
  SlefRotate* rotate = nullptr;
  for (SlefRotate* r : menu.world.FindObjectsOfType<SlefRotate>()) rotate = r;
  // Past the bars' delay and their travel: the steady frame.
  for (int i = 0; i < 300; ++i) menu.world.Step(1 / 60.f);
  std::vector<double> ms;
  float x = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (rotate) rotate->Turn(x, x + 4);  // a finger moving 4 pixels a frame
    x += 4;
    menu.world.Step(1 / 60.f);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}

void BM_ShopFrameHeadless(benchmark::State& state) { Frames(state, nullptr); }
BENCHMARK(BM_ShopFrameHeadless)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_ShopFrameRendered(benchmark::State& state) {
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
  Frames(state, window.get());
}
BENCHMARK(BM_ShopFrameRendered)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
