// One simulated frame of a team match in the Depot arena: the player and
// three bots against four bots, every engine service the game boots (null
// renderer and audio). Measured once the bots have met and the fight is on:
// bots roam the navigation mesh, aim and fire bursts (casts, tracers,
// impacts), die, drop pickups and respawn. The player is invulnerable and
// stands still, so what is measured is the bots' work.
#include <benchmark/benchmark.h>

#include "bench/FrameTimes.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/bots/BotTarget.h"
#include "game/data/GameConst.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/match/GameController.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"

namespace {

using namespace outbreak;

void BM_TeamBotMatchFrame(benchmark::State& state) {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  eng::Screen::SetSize(1280, 720);
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  eng::Random::InitState(5);
  RegisterAllComponents();
  SelectMatchForScene("Arena1", -1);
  GameConst::GetInstance().isTeamMode = true;
  eng::World world;
  EngineServices services;
  std::string error;
  if (!InstallServices(world, nullptr, services, &error, "")) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (!services.scenes->LoadScene("Arena1")) {
    state.SkipWithError("the arena did not load");
    return;
  }
  world.Step(1 / 60.f);
  GameController* gc = GameController::instance.get();
  eng::GameObject* playerObj = world.FindWithTag("Player");
  if (!gc || !playerObj) {
    state.SkipWithError("the match did not start");
    return;
  }
  // Long enough never to end while we measure.
  gc->timeLeft = 100000;
  auto* player = playerObj->GetComponent<FPSPlayer>();
  // Bots have met after a quarter of a minute.
  for (int i = 0; i < 60 * 15; ++i) {
    player->invulnerable = true;
    world.Step(1 / 60.f);
  }
  int shotsBefore = 0;
  for (int id = 1; id < gc->ParticipantCount(); ++id) shotsBefore += gc->StatsOf(id).shots;
  bench::StepAndTimeFrames(state, world);
  int shots = -shotsBefore, deaths = 0;
  for (int id = 1; id < gc->ParticipantCount(); ++id) shots += gc->StatsOf(id).shots;
  for (const PlayerData& p : gc->all_players) deaths += p.deaths;
  state.counters["bots"] = static_cast<double>(BotRegistry::Get(world).targets().size() - 1);
  state.counters["shots"] = shots;
  state.counters["deaths_total"] = deaths;
}
BENCHMARK(BM_TeamBotMatchFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace
