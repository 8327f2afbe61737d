/*
 * Lets match tests run the real level controller against small doubles and look at what it did. A
 * test first sets the mode, level and stored progress, then calls Build, may still change ctl, and
 * calls Step, in which the controller starts and spawns. Deaths go through Kill, and StepSeconds
 * waits for what follows the end of a match. Analytics events and rating prompts end up in fields
 * of the fixture, and the health bonus in a probe on each spawned character. Build may be called
 * again within a test for another match on the same store and session.
 */
#pragma once
// A headless zombie level built in code: a floor, enemy spawn points, player
// spawn points with partner places, a stand-in player, and tiny zombie,
// boss and partner templates written to a temporary content root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/support/GameWorld.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConst.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/FpsAiComponents.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/match/HealthBonus.h"
#include "game/match/MatchComponents.h"
#include "game/startup/MatchSession.h"
#include "game/fps/player/ZombieLevelPlayer.h"
#include "game/services/Analytics.h"
#include "game/services/RatingPrompt.h"

namespace matchtest {

using namespace eng;
using namespace outbreak;

// Records the health bonus the controller hands out.
class BonusProbe : public Component, public IHealthBonus {
 public:
  // Adds up over calls, so a bonus of 100 handed out twice would show as 200 and fail a check for
  // 100.
  float added = 0;
  int calls = 0;
  void UpdateAddHP(float add) override {
    added += add;
    ++calls;
  }
};

// The test decides the player's fate by setting finalDeath. Being alive is simply its opposite, so
// there is no state in which the player is down but can still be revived.
class StandInPlayer : public Component, public IZombieLevelPlayer {
 public:
  bool finalDeath = false;
  void SetPlayerPosition(const Vec3& p) override { transform()->SetPosition(p); }
  bool IsPlayerAlive() const override { return !finalDeath; }
  bool IsFinalDeath() const override { return finalDeath; }
};

// The service is handed over on install, so the test keeps the list and this object just points at
// it. The list must outlive the installed service. A level event is stored as "NormalMap0:0", map
// and level.
struct RecordingAnalytics : AnalyticsService {
  std::vector<std::string>* events;
  explicit RecordingAnalytics(std::vector<std::string>* e) : events(e) {}
  void LogLevelEvent(const std::string& m, int l) override { events->push_back(m + ":" + std::to_string(l)); }
  void LogEvent(const std::string& n) override { events->push_back(n); }
};

// Counts through a pointer for the same reason: the counter stays readable in the fixture after
// the prompt has been handed over.
struct CountingPrompt : RatingPrompt {
  int* shown;
  explicit CountingPrompt(int* s) : shown(s) {}
  void ShowRateUs() override { ++*shown; }
};

// The process id in the name keeps test processes running side by side from writing to or deleting
// each other's templates.
inline const std::filesystem::path& TempRoot() {
  static const std::filesystem::path r =
      std::filesystem::temp_directory_path() / ("outbreak_match_" + std::to_string(::getpid()));
  return r;
}

// The templates are written on the first call and shared by the later tests of the process. A test
// that adds a file of its own has to remove it again.
inline std::filesystem::path ContentRoot() {
  static std::filesystem::path root = [] {
    const auto& r = TempRoot();
    // TempRoot's static path was built before this handler is registered, so it is destroyed after
    // the handler has run and can still be used in it. The error code keeps a failed removal from
    // throwing during exit.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(TempRoot(), ec);
    });
    // Maps a template path to its file: "Zombies/Z3" becomes templates/Zombies/Z3.json under the
    // root. The name in the JSON is what tests later compare.
    auto write = [&](const std::string& path, const std::string& name, int faction) {
      auto f = r / "templates" / (path + ".json");
      std::filesystem::create_directories(f.parent_path());
      std::ofstream(f) << "{\"name\": \"" << name
                       << "\", \"components\": [{\"type\": \"AI\", \"factionNum\": " << faction
                       << ", \"firstWaypoint\": 1}, {\"type\": \"MatchTestBonusProbe\"}]}";
    };
    // Zombies belong to faction 2 and partners to faction 1, the numbers that Zombies() and
    // Partners() ask the registry for.
    for (int i = 0; i < 6; ++i) write("Zombies/Z" + std::to_string(i), "Z" + std::to_string(i), 2);
    write("Zombies/Boss", "Boss", 2);
    for (const char* p : {"Alpha", "Bravo", "Charlie", "Delta"}) write(std::string("PlayerInGame/") + p, p, 1);
    return r;
  }();
  return root;
}

// The registry is global and outlives a test, so the static initializer registers the types once
// per process. The probe's name must match the type written into the templates.
inline void RegisterOnce() {
  static bool done = [] {
    auto& r = ComponentRegistry::Global();
    RegisterFpsAiComponents(r);
    RegisterMatchComponents(r);
    r.Register<BonusProbe>("MatchTestBonusProbe");
    return true;
  }();
  (void)done;
}

class MatchFixture : public ::testing::Test {
 protected:
  std::vector<std::string> analytics;
  int rateShown = 0;

  void SetUp() override {
    RegisterOnce();
    Content::SetRoot(ContentRoot().string());
    Resources::ClearCache();
    Prefs::Install(KeyValueStore::OpenInMemory());
    Random::InitState(7);
    AnalyticsService::Install(std::make_unique<RecordingAnalytics>(&analytics));
    RatingPrompt::Install(std::make_unique<CountingPrompt>(&rateShown));
    MatchSession::Instance() = MatchSession{};
    GameConst& gc = GameConst::GetInstance();
    gc.isTeamMode = false;
    gc.currentMapName = "NormalMap0";
    gc.currentNormalMapLevel = 0;
  }
  // The world is torn down while the services are still installed. These are then removed because
  // they point at analytics and rateShown, which end with the fixture.
  void TearDown() override {
    world.reset();
    AnalyticsService::Install(nullptr);
    RatingPrompt::Install(nullptr);
    Content::SetRoot("");
    Resources::ClearCache();
  }

  testsupport::GameWorldSlot world;
  // A fresh shared headless game world on this test's content and store, with
  // the world's own fixed step (0.02 s) and without its ad service. The mode
  // and the session the test chose before stay as they were.
  void MakeWorld() {
    const bool team = GameConst::GetInstance().isTeamMode;
    // A copy, not a reference, so that it keeps the old values whatever making the world does to
    // the session.
    const MatchSession session = MatchSession::Instance();
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    o.advertising = false;
    o.freshStore = false;
    o.contentRoot = ContentRoot().string();
    world.Make(o);
    GameConst::GetInstance().isTeamMode = team;
    MatchSession::Instance() = session;
  }
  // These pointers belong to the current world. The next Build replaces the world, so none of them
  // may be kept across it.
  GameControllerNormalMode* ctl = nullptr;
  StandInPlayer* player = nullptr;
  GameObject* finish = nullptr;
  std::vector<Transform*> enemyPoints;
  std::vector<Transform*> partnerPlaces;

  // Builds the scene; the controller starts on the first Step.
  void Build(std::vector<std::string> pointNames = {"Spawn_01", "Spawn_02", "Spawn_03"}, int templates = 6,
             bool boss = true) {
    MakeWorld();
    enemyPoints.clear();
    partnerPlaces.clear();
    GameObject* floor = world->CreateObject("Ground");
    floor->transform()->SetPosition({0, -0.25f, 0});
    floor->AddComponent<BoxCollider>()->size = {60, 0.5f, 60};
    GameObject* enemies = world->CreateObject("EnemySpawnPoints");
    // Points stand 5 apart: the defaults land at x = -10, -5 and 0. Since x moves on before the
    // route is placed, the first point's waypoint is at x = -5.
    float x = -10;
    for (auto& n : pointNames) {
      GameObject* p = world->CreateObject(n, enemies);
      p->transform()->SetPosition({x, 0, 10});
      x += 5;
      GameObject* route = world->CreateObject("Waypoints", p);
      world->CreateObject("Point_1", route)->transform()->SetPosition({x, 0, 14});
      enemyPoints.push_back(p->transform());
    }
    GameObject* players = world->CreateObject("PlayerSpawnPoints");
    GameObject* ps = world->CreateObject("PlayerSpawn_01", players);
    ps->transform()->SetPosition({0, 0, -10});
    for (int i = 1; i <= 3; ++i) {
      GameObject* place = world->CreateObject("Partner_" + std::to_string(i), ps);
      place->transform()->SetPosition({2.f * i, 0, -12});
      partnerPlaces.push_back(place->transform());
    }
    GameObject* p = world->CreateObject("Player");
    p->tag = "Player";
    player = p->AddComponent<StandInPlayer>();
    finish = world->CreateObject("Finish");
    // Starts hidden, so a test can tell by its active flag that the controller has shown the end
    // of the match.
    finish->SetActive(false);
    GameObject* c = world->CreateObject("GameController");
    ctl = c->AddComponent<GameControllerNormalMode>();
    // With 6 templates the list is Z0 to Z5 in order. The order matters, since the controller
    // picks by position in the list.
    for (int i = 0; i < templates; ++i)
      ctl->enemiesObjects.push_back(Resources::LoadTemplate("Zombies/Z" + std::to_string(i)));
    if (boss) ctl->enemiesBossObjects.push_back(Resources::LoadTemplate("Zombies/Boss"));
    ctl->rt_Finish = finish;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(1 / 60.f);
  }
  // Two frames are added so that a delay of exactly s has run out despite rounding: 4 seconds
  // become 242 frames.
  void StepSeconds(float s) { Step(static_cast<int>(s * 60) + 2); }

  std::vector<AI*> Zombies() const { return NPCRegistry::instance->NpcsOfFaction(2); }
  std::vector<AI*> Partners() const { return NPCRegistry::instance->NpcsOfFaction(1); }
  // What the damage model does on a death: unregister, then the body goes.
  void Kill(AI* ai) {
    // Unregistering is the moment the controller counts the death, so its counters have changed
    // when Kill returns, before the next Step.
    NPCRegistry::instance->Unregister(ai);
    ai->Die();
    world->Destroy(ai->gameObject());
  }
  void KillAllZombies() {
    // The Step lets the level react to each death. The limit of 200 ends the loop if zombies kept
    // coming for ever.
    for (int guard = 0; guard < 200 && !Zombies().empty(); ++guard) {
      Kill(Zombies().front());
      Step();
    }
  }
};

}  // namespace matchtest
