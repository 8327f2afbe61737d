// One simulated frame of a team zombie level at team level 40: 30 zombies to
// kill, 10 of them up at once, three partners, every engine service the game
// boots (null renderer and audio). Measured once the horde has closed in and
// the fight is on. Nobody dies while we measure: the player is invulnerable
// and the partners' shots do no damage, so the frame stays the same frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
#include "game/combat/CharacterDamage.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"

namespace {

using namespace outbreak;

// A fresh store and the game's services headless; false (the benchmark
// skipped) when they can't start or the scene doesn't load.
void FreshStore() {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  eng::Screen::SetSize(1280, 720);
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  eng::Random::InitState(5);
  RegisterAllComponents();
}

bool LoadMatch(benchmark::State& state, eng::World& world, EngineServices& services, const char* scene) {
  std::string error;
  if (!InstallServices(world, nullptr, services, &error, "")) {
    state.SkipWithError(error.c_str());
    return false;
  }
  if (!services.scenes->LoadScene(scene)) {
    state.SkipWithError("the scene did not load");
    return false;
  }
  return true;
}

// Team level 40 on ZombieTeam1, started: the player can't be hurt and the
// partners do no harm, so the fight lasts as long as we measure. Null (and
// the benchmark skipped) when the level did not start.
GameControllerNormalMode* StartTeamLevel40(benchmark::State& state, eng::World& world, EngineServices& services) {
  FreshStore();
  ArchiveData::GetInstance().SetMapLevel("TeamMode", 40);
  SelectMatchForScene("ZombieTeam1", -1);
  if (!LoadMatch(state, world, services, "ZombieTeam1")) return nullptr;
  world.Step(1 / 60.f);
  GameControllerNormalMode* ctl = GameControllerNormalMode::instance.get();
  eng::GameObject* playerObj = world.FindWithTag("Player");
  if (!ctl || !playerObj || !NPCRegistry::instance) {
    state.SkipWithError("the level did not start");
    return nullptr;
  }
  playerObj->GetComponent<FPSPlayer>()->invulnerable = true;
  for (AI* partner : NPCRegistry::instance->NpcsOfFaction(1))
    for (NPCAttack* a : partner->gameObject()->GetComponentsInChildren<NPCAttack>(true)) a->damage = 0;
  return ctl;
}

void BM_TeamZombieLevel40Frame(benchmark::State& state) {
  eng::World world;
  EngineServices services;
  GameControllerNormalMode* ctl = StartTeamLevel40(state, world, services);
  if (!ctl) return;
  // Let the horde find the player and the partners.
  for (int i = 0; i < 60 * 20; ++i) world.Step(1 / 60.f);

  bench::StepAndTimeFrames(state, world);
  state.counters["zombies_alive"] = static_cast<double>(NPCRegistry::instance->NpcsOfFaction(2).size());
  state.counters["partners"] = static_cast<double>(NPCRegistry::instance->NpcsOfFaction(1).size());
  state.counters["zombies_total"] = ctl->enemiesCount;
}
BENCHMARK(BM_TeamZombieLevel40Frame)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The same fight with a crowd of state.range(0) zombies up at once: the frame
// should cost in proportion to the crowd (compare the sizes' median_ms).
void BM_ZombieCrowdFrame(benchmark::State& state) {
  const int crowd = static_cast<int>(state.range(0));
  eng::World world;
  EngineServices services;
  GameControllerNormalMode* ctl = StartTeamLevel40(state, world, services);
  if (!ctl) return;
  // The level sets its own crowd size when it starts; ours replaces it then.
  for (int i = 0; i < 600 && ctl->curStatu != GameStatu::INGAME; ++i) world.Step(1 / 60.f);
  ctl->eachPerEnemy = crowd;
  ctl->enemiesCount = crowd * 100;
  ctl->SpawnEnemy();
  // Let the crowd find the player and the partners.
  for (int i = 0; i < 60 * 10; ++i) world.Step(1 / 60.f);

  bench::StepAndTimeFrames(state, world);
  state.counters["zombies_alive"] = static_cast<double>(NPCRegistry::instance->NpcsOfFaction(2).size());
}
BENCHMARK(BM_ZombieCrowdFrame)->Unit(benchmark::kMicrosecond)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Iterations(300);

// Zombie level 15 with the player holding fire on the AK47 at the nearest
// zombie: tracers, shells, impacts, blood and damage numbers every shot. The
// zombies cannot die and the player cannot either, so the fight goes on for
// as long as we measure; reloads happen as they would.
void BM_ZombieLevel15RifleFireFrame(benchmark::State& state) {
  FreshStore();
  SelectMatchForScene("ZombieNormal1", 15);
  eng::World world;
  EngineServices services;
  if (!LoadMatch(state, world, services, "ZombieNormal1")) return;
  for (int i = 0; i < 3; ++i) world.Step(1 / 60.f);
  eng::GameObject* playerObj = world.FindWithTag("Player");
  auto* player = playerObj ? playerObj->GetComponent<FPSPlayer>() : nullptr;
  auto* weapons = playerObj ? playerObj->GetComponentInChildren<PlayerWeapons>(true) : nullptr;
  auto* input = playerObj ? playerObj->GetComponent<InputControl>() : nullptr;
  auto* look = playerObj ? playerObj->GetComponentInChildren<SmoothMouseLook>(true) : nullptr;
  if (!player || !weapons || !input || !look || !NPCRegistry::instance) {
    state.SkipWithError("the level did not start");
    return;
  }
  player->invulnerable = true;
  input->useDesktopInput = false;
  weapons->GiveAllWeaponsAndAmmo();
  weapons->SelectWeapon(5);  // the AK47
  auto frame = [&] {
    for (AI* z : NPCRegistry::instance->NpcsOfFaction(2))
      if (auto* d = z->GetComponent<CharacterDamage>()) d->hitPoints = 1e9f;
    if (WeaponBehavior* w = weapons->CurrentWeaponBehaviorComponent.get()) w->ammo = 9999;
    // Aim at the nearest zombie's chest, as a player holding the trigger would.
    eng::Vec3 eye = look->transform()->position();
    AI* nearest = nullptr;
    float best = 1e9f;
    for (AI* z : NPCRegistry::instance->NpcsOfFaction(2)) {
      float d = glm::distance(z->transform()->position(), eye);
      if (d < best) best = d, nearest = z;
    }
    if (nearest) {
      eng::Vec3 to = nearest->transform()->position() + eng::Vec3(0, 1.2f, 0) - eye;
      look->rotationX = std::atan2(to.x, to.z) * eng::kRad2Deg;
      look->rotationY = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * eng::kRad2Deg;
    }
    input->fireHold = true;
    world.Step(1 / 60.f);
  };
  // The zombies close in and every pool fills up first.
  for (int i = 0; i < 60 * 15; ++i) frame();
  size_t made = world.objectsCreated();
  int rounds = 0;
  for (WeaponBehavior* w : world.FindObjectsOfType<WeaponBehavior>(true)) rounds -= w->roundsSpent;
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  for (WeaponBehavior* w : world.FindObjectsOfType<WeaponBehavior>(true)) rounds += w->roundsSpent;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
  state.counters["rounds"] = rounds;
  state.counters["objects_made"] = static_cast<double>(world.objectsCreated() - made);
  state.counters["zombies_alive"] = static_cast<double>(NPCRegistry::instance->NpcsOfFaction(2).size());
}
BENCHMARK(BM_ZombieLevel15RifleFireFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
