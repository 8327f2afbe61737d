// Start-up as a player meets it: from nothing to the hub taking touches, and
// the first opening of a menu window. Every engine service the game boots
// runs (null renderer and audio). The splash's authored minimum is simulated
// time here, so the wall time measured is the work alone; a player waits that
// plus the splash.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/run/EngineBoot.h"
#include "game/run/NamedControls.h"
#include "game/ui/UIMainController.h"

namespace {

using namespace outbreak;

constexpr float kDt = 1.f / 60.f;

void Prepare() {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  eng::Screen::SetSize(1280, 720);
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  eng::Random::InitState(5);
  RegisterAllComponents();
}

// Boots a world on the first scene and runs it until the hub's level button
// can be pressed. Frames run back to back, so the splash's minimum time costs
// next to nothing and the background scene load overlaps as many frames as it
// needs. Returns the simulated seconds it took (< 0: never).
double BootToHub(std::unique_ptr<eng::World>& world, EngineServices& services) {
  eng::WorldOptions wo;
  wo.simulatedRealtime = true;  // as a headless run: the splash's minimum passes in frames
  world = std::make_unique<eng::World>(wo);
  std::string error;
  if (!InstallServices(*world, nullptr, services, &error, "")) return -1;
  if (!services.scenes->LoadScene("Launch")) return -1;
  for (int i = 0; i < 60 * 20; ++i) {
    world->Step(kDt);
    if (world->activeSceneName() == "Start" && FindShownButton(*world, "Button_Map"))
      return world->clock().unscaledTime;
  }
  return -1;
}

// Cold: the template cache is emptied before each start, so every file is
// read and checked again (the operating system's file cache stays warm).
void BM_ColdStartToInteractiveHub(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    state.PauseTiming();
    eng::Resources::ClearCache();
    std::unique_ptr<eng::World> world;
    EngineServices services;
    state.ResumeTiming();
    const double simulated = BootToHub(world, services);
    state.PauseTiming();
    if (simulated < 0) {
      state.SkipWithError("the hub never came up");
      break;
    }
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdStartToInteractiveHub)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The first opening of the level selection in a fresh menu scene: the window
// is made from its template and shown, and one frame drawn. Argument 1: the
// template is read and checked again (cold); 0: it was read before (a second
// visit to the menu).
void BM_FirstOpenOfLevelSelection(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<eng::World> world;
    EngineServices services;
    if (BootToHub(world, services) < 0 || !UIMainController::instance) {
      state.SkipWithError("the hub never came up");
      break;
    }
    for (int i = 0; i < 90; ++i) world->Step(kDt);  // the hub's own sequence settles
    if (state.range(0)) eng::Resources::ClearCache();
    state.ResumeTiming();
    UIMainController::instance->Push(UIType::MapChoosePlane);
    world->Step(kDt);
    state.PauseTiming();
    if (!FindShownButton(*world, "Button_Play")) {
      state.SkipWithError("the level selection did not open");
      break;
    }
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstOpenOfLevelSelection)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
