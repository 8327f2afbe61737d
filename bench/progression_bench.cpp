// The daily rewards, the tasks and the lucky draw: the first opening of each
// window in a fresh menu (made from its template, shown, one frame drawn),
// and what the lucky-draw wheel costs a frame while it spins. Every engine
// service the game boots runs (null renderer and audio).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/progression/LuckDraw.h"
#include "game/progression/LuckDrawPlane.h"
#include "game/run/EngineBoot.h"
#include "game/run/NamedControls.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"

namespace {

using namespace outbreak;

constexpr float kDt = 1.f / 60.f;

// A player who has been here before: nothing opens by itself.
void Prepare() {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  eng::Screen::SetSize(1280, 720);
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  eng::Prefs::SetString("Day1Bonus", "true");
  eng::Random::InitState(5);
  RegisterAllComponents();
}

bool BootToHub(std::unique_ptr<eng::World>& world, EngineServices& services) {
  eng::WorldOptions wo;
  wo.simulatedRealtime = true;
  world = std::make_unique<eng::World>(wo);
  std::string error;
  if (!InstallServices(*world, nullptr, services, &error, "")) return false;
  if (!services.scenes->LoadScene("Launch")) return false;
  for (int i = 0; i < 60 * 20; ++i) {
    world->Step(kDt);
    if (world->activeSceneName() == "Start" && FindShownButton(*world, "Button_Map")) {
      for (int j = 0; j < 90; ++j) world->Step(kDt);  // the hub's own sequence settles
      return UIMainController::instance != nullptr;
    }
  }
  return false;
}

// Argument 0: the window kind; argument 1: 1 when its template is read and
// checked again (a first start), 0 when it was read before (a later visit).
void BM_FirstOpenOfWindow(benchmark::State& state) {
  Prepare();
  const auto type = static_cast<UIType>(state.range(0));
  state.SetLabel(UITypeName(type) + (state.range(1) ? " cold" : " warm"));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<eng::World> world;
    EngineServices services;
    if (!BootToHub(world, services)) {
      state.SkipWithError("the hub never came up");
      break;
    }
    if (state.range(1)) eng::Resources::ClearCache();
    state.ResumeTiming();
    UIMainController::instance->Push(type);
    world->Step(kDt);
    state.PauseTiming();
    if (UIMainController::instance->GetCurrentUIType() != type) {
      state.SkipWithError("the window did not open");
      break;
    }
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstOpenOfWindow)
    ->Args({static_cast<int>(UIType::SignPlane), 1})
    ->Args({static_cast<int>(UIType::SignPlane), 0})
    ->Args({static_cast<int>(UIType::DailyTaskPlane), 1})
    ->Args({static_cast<int>(UIType::DailyTaskPlane), 0})
    ->Args({static_cast<int>(UIType::LuckDrawPlane), 1})
    ->Args({static_cast<int>(UIType::LuckDrawPlane), 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// The wheel's own work in one frame of a spin (speed, step, the lit slot and
// its tick), against a frame budget of 16.7 ms.
void BM_WheelUpdateWhileSpinning(benchmark::State& state) {
  Prepare();
  std::unique_ptr<eng::World> world;
  EngineServices services;
  if (!BootToHub(world, services)) {
    state.SkipWithError("the hub never came up");
    return;
  }
  UIMainController::instance->Push(UIType::LuckDrawPlane);
  world->Step(kDt);
  LuckDraw* wheel = LuckDrawPlane::instance ? LuckDrawPlane::instance->_currentLuckDraw.get() : nullptr;
  if (!wheel) {
    state.SkipWithError("no wheel");
    return;
  }
  for (auto _ : state) {
    if (!wheel->spinning()) {
      state.PauseTiming();
      wheel->StartLuckDraw();
      state.ResumeTiming();
    }
    wheel->Update();
  }
}
BENCHMARK(BM_WheelUpdateWhileSpinning)->Unit(benchmark::kNanosecond);

// A whole menu frame with the wheel spinning (the canvas pass included), to
// set the wheel's share against.
void BM_MenuFrameWhileTheWheelSpins(benchmark::State& state) {
  Prepare();
  std::unique_ptr<eng::World> world;
  EngineServices services;
  if (!BootToHub(world, services)) {
    state.SkipWithError("the hub never came up");
    return;
  }
  UIMainController::instance->Push(UIType::LuckDrawPlane);
  world->Step(kDt);
  LuckDraw* wheel = LuckDrawPlane::instance ? LuckDrawPlane::instance->_currentLuckDraw.get() : nullptr;
  if (!wheel) {
    state.SkipWithError("no wheel");
    return;
  }
  for (auto _ : state) {
    if (!wheel->spinning()) {
      state.PauseTiming();
      wheel->StartLuckDraw();
      state.ResumeTiming();
    }
    world->Step(kDt);
  }
}
BENCHMARK(BM_MenuFrameWhileTheWheelSpins)->Unit(benchmark::kMicrosecond);

}  // namespace
