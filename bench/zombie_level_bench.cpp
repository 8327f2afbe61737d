// One simulated frame of a team zombie level at team level 40: 30 zombies to
// kill, 10 of them up at once, three partners, every engine service the game
// boots (null renderer and audio). Measured once the horde has closed in and
// the fight is on. Nobody dies while we measure: the player is invulnerable
// and the partners' shots do no damage, so the frame stays the same frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/FrameTimes.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/ArchiveData.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/NPCAttack.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/startup/EngineBoot.h"
#include "game/startup/MatchSelection.h"

namespace {

using namespace outbreak;

void BM_TeamZombieLevel40Frame(benchmark::State& state) {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  eng::Screen::SetSize(1280, 720);
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  eng::Random::InitState(5);
  RegisterAllComponents();
  ArchiveData::GetInstance().SetMapLevel("TeamMode", 40);
  SelectMatchForScene("ZombieTeam1", -1);

  eng::World world;
  EngineServices services;
  std::string error;
  if (!InstallServices(world, nullptr, services, &error, "")) {
    state.SkipWithError(error.c_str());
    return;
  }
  services.scenes->RegisterAllFromContent();
  if (!services.scenes->LoadScene("ZombieTeam1")) {
    state.SkipWithError("ZombieTeam1 did not load");
    return;
  }
  world.Step(1 / 60.f);
  GameControllerNormalMode* ctl = GameControllerNormalMode::instance.get();
  eng::GameObject* playerObj = world.FindWithTag("Player");
  if (!ctl || !playerObj || !NPCRegistry::instance) {
    state.SkipWithError("the level did not start");
    return;
  }
  playerObj->GetComponent<FPSPlayer>()->invulnerable = true;
  for (AI* partner : NPCRegistry::instance->NpcsOfFaction(1))
    for (NPCAttack* a : partner->gameObject()->GetComponentsInChildren<NPCAttack>(true)) a->damage = 0;
  // Let the horde find the player and the partners.
  for (int i = 0; i < 60 * 20; ++i) world.Step(1 / 60.f);

  bench::StepAndTimeFrames(state, world);
  state.counters["zombies_alive"] = static_cast<double>(NPCRegistry::instance->NpcsOfFaction(2).size());
  state.counters["partners"] = static_cast<double>(NPCRegistry::instance->NpcsOfFaction(1).size());
  state.counters["zombies_total"] = ctl->enemiesCount;
}
BENCHMARK(BM_TeamZombieLevel40Frame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
