// The zombie maps as the match controller will meet them: each scene file
// loads cleanly with the game's components, carries the marker objects the
// controller looks up by name, and every marker stands on open, reachable
// ground inside the walls.
#include <gtest/gtest.h>

#include <cctype>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/run/EngineBoot.h"
#include "game/startup/SceneSettings.h"

using namespace eng;

namespace {

// "<prefix>NN", optionally followed by "_Weapon". (std::regex trips a false
// uninitialised-value warning of GCC 12 in sanitizer builds.)
bool NumberedName(const std::string& name, const std::string& prefix, bool weaponSuffixAllowed) {
  if (name.rfind(prefix, 0) != 0) return false;
  std::string rest = name.substr(prefix.size());
  if (rest.size() < 2 || !std::isdigit(static_cast<unsigned char>(rest[0])) ||
      !std::isdigit(static_cast<unsigned char>(rest[1])))
    return false;
  rest = rest.substr(2);
  return rest.empty() || (weaponSuffixAllowed && rest == "_Weapon");
}

// The play area is 60 x 60 m round the origin; markers keep a step off the walls.
constexpr float kHalfArea = 29.5f;

const char* const kMaps[] = {"ZombieNormal1", "ZombieNormal2", "ZombieNormal3", "ZombieNormal4", "ZombieNormal5",
                             "ZombieTeam1",   "ZombieTeam2",   "ZombieTeam3",   "ZombieTeam4"};

void RegisterOnce() { outbreak::RegisterAllComponents(); }

std::string Describe(const Vec3& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

std::vector<GameObject*> Children(GameObject* g) {
  std::vector<GameObject*> out;
  if (g)
    for (Transform* t : g->transform()->children()) out.push_back(t->gameObject());
  return out;
}

// A map loaded into a world with physics and navigation, as the game runs it.
class Map : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    RegisterOnce();
    Content::SetRoot("");
    Resources::ClearCache();
    physics = world.AddOwnedSystem(std::make_unique<PhysicsWorld>());
    nav = world.AddOwnedSystem(std::make_unique<NavigationSystem>());
    world.AddOwnedSystem(std::make_unique<AnimatorSystem>());  // the player's weapons animate
    scenes = &SceneManager::Install(world);
    scenes->RegisterAllFromContent();
    ASSERT_TRUE(scenes->IsRegistered(GetParam()));
    ASSERT_TRUE(scenes->LoadScene(GetParam()));
    world.Step(1 / 60.f);  // the scene switches in at the end of this frame
    // The static world only: no level is played here, and the player's body
    // is not part of the map.
    for (const char* name : {"GameController", "Player"}) {
      GameObject* g = world.Find(name);
      ASSERT_NE(g, nullptr) << name;
      g->SetActive(false);
    }
    world.Step(1 / 60.f);
    physics->SyncTransforms();
    for (const LogLine& l : log.lines())
      if (l.level != LogLevel::Info) ADD_FAILURE() << "logged while loading: " << l.text;
    ASSERT_EQ(scenes->activeSceneName(), GetParam());
  }

  bool team() const { return std::string(GetParam()).rfind("ZombieTeam", 0) == 0; }

  // Open, walkable ground: inside the walls, nothing solid at chest height,
  // and on the navigation mesh right where it stands (not snapped from afar).
  void ExpectOpenGround(GameObject* g) {
    Vec3 p = g->transform()->position();
    std::string where = g->path() + " at " + Describe(p);
    EXPECT_LT(std::abs(p.x), kHalfArea) << where;
    EXPECT_LT(std::abs(p.z), kHalfArea) << where;
    EXPECT_NEAR(p.y, 0.f, 0.05f) << where;
    EXPECT_FALSE(Physics::CheckSphere(p + Vec3(0, 1, 0), 0.45f)) << where << " is inside something solid";
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.6f)) << where << " is off the navigation mesh";
  }

  void ExpectReachable(const Vec3& from, GameObject* to, const std::string& fromName) {
    Vec3 target = to->transform()->position();
    NavMeshPath path;
    NavMesh::CalculatePath(from, target, path);
    ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete) << fromName << " -> " << to->path();
    ASSERT_FALSE(path.corners.empty());
    Vec3 end = path.corners.back();
    EXPECT_LT(std::hypot(end.x - target.x, end.z - target.z), 0.6f) << fromName << " -> " << to->path();
  }

  LogCapture log;
  World world;
  PhysicsWorld* physics = nullptr;
  NavigationSystem* nav = nullptr;
  SceneManager* scenes = nullptr;
};

TEST_P(Map, HasTheMarkersTheControllerLooksUp) {
  std::vector<GameObject*> enemies = Children(world.Find("EnemySpawnPoints"));
  std::set<std::string> names;
  int weapon = 0;
  for (GameObject* s : enemies) {
    EXPECT_TRUE(NumberedName(s->name, "Spawn_", true)) << s->path();
    EXPECT_TRUE(names.insert(s->name).second) << "two spawn points called " << s->name;
    if (s->name.find("_Weapon") != std::string::npos) ++weapon;
    // A waypoint group, when there is one, is the only child and has points.
    for (GameObject* c : Children(s)) {
      EXPECT_EQ(c->name, "Waypoints") << c->path();
      EXPECT_GE(Children(c).size(), 2u) << c->path();
    }
  }
  EXPECT_GE(enemies.size(), 6u);
  EXPECT_GE(weapon, 1);

  std::vector<GameObject*> players = Children(world.Find("PlayerSpawnPoints"));
  EXPECT_GE(players.size(), 1u);
  for (GameObject* p : players) {
    std::vector<GameObject*> partners = Children(p);
    if (team()) {
      ASSERT_EQ(partners.size(), 3u) << p->path();
      for (int i = 0; i < 3; ++i) EXPECT_EQ(partners[i]->name, "Partner_" + std::to_string(i + 1));
    } else {
      EXPECT_TRUE(partners.empty()) << p->path() << ": partner places belong to team maps";
    }
  }

  int barrels = 0;
  for (GameObject* b : Children(world.Find("Barrels"))) {
    EXPECT_TRUE(NumberedName(b->name, "ExplosiveBarrel_", false)) << b->path();
    EXPECT_NE(b->GetComponent<Rigidbody>(), nullptr) << b->path() << " must stay out of the navigation mesh";
    ++barrels;
  }
  EXPECT_GE(barrels, 3);
  EXPECT_NE(world.Find("Cover"), nullptr);

  int suns = 0, lamps = 0;
  for (Light* l : world.FindObjectsOfType<Light>()) (l->type == LightType::Directional ? suns : lamps)++;
  EXPECT_EQ(suns, 1);
  EXPECT_GE(lamps, 1);

  // The navigation mesh bakes every collider that does not move (triggers
  // aside: ladders keep theirs on the layer shots pass): all of them belong on
  // the default layer.
  for (const auto& o : world.objects()) {
    const Collider* c = o->GetComponent<Collider>();
    if (c && !c->isTrigger && !o->GetComponent<Rigidbody>()) {
      EXPECT_EQ(o->layer, 0) << o->path();
    }
  }
}

TEST_P(Map, EveryMarkerIsOnOpenGroundAndEveryEnemySpawnIsReachable) {
  ASSERT_TRUE(nav->hasMesh());
  std::vector<GameObject*> enemies = Children(world.Find("EnemySpawnPoints"));
  std::vector<GameObject*> players = Children(world.Find("PlayerSpawnPoints"));
  ASSERT_FALSE(enemies.empty());
  ASSERT_FALSE(players.empty());

  for (GameObject* s : enemies) {
    ExpectOpenGround(s);
    for (GameObject* group : Children(s))
      for (GameObject* point : Children(group)) ExpectOpenGround(point);
  }
  for (GameObject* p : players) {
    ExpectOpenGround(p);
    for (GameObject* partner : Children(p)) ExpectOpenGround(partner);
  }
  for (GameObject* p : players)
    for (GameObject* s : enemies) {
      ExpectReachable(p->transform()->position(), s, p->path());
      for (GameObject* group : Children(s))
        for (GameObject* point : Children(group)) ExpectReachable(s->transform()->position(), point, s->path());
    }
  // Partners start beside the player, not walled off from the fight.
  for (GameObject* p : players)
    for (GameObject* partner : Children(p))
      ExpectReachable(partner->transform()->position(), enemies[0], partner->path());
}

TEST_P(Map, CannotBeWalkedOff) {
  // The boundary line, 30.2 m out on every side, is solid at waist height all
  // the way round: no gap a player could slip through.
  for (float t = -30.f; t <= 30.f; t += 0.5f) {
    const Vec3 onBoundary[] = {{t, 1, 30.2f}, {t, 1, -30.2f}, {30.2f, 1, t}, {-30.2f, 1, t}};
    for (const Vec3& b : onBoundary)
      EXPECT_TRUE(Physics::CheckSphere(b, 0.15f)) << "gap in the boundary at " << Describe(b);
  }
  ASSERT_TRUE(nav->hasMesh());
  // Just outside each wall there is no walkable ground, and a walk from the
  // player's start straight out is stopped inside the walls.
  Vec3 start = Children(world.Find("PlayerSpawnPoints")).front()->transform()->position();
  const Vec3 outside[] = {{0, 0, 31.5f}, {0, 0, -31.5f}, {31.5f, 0, 0}, {-31.5f, 0, 0}, {31, 0, 31}, {-31, 0, -31}};
  for (const Vec3& o : outside) {
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(o, hit, 1.f)) << "walkable ground outside the walls near " << Describe(o);
    EXPECT_TRUE(NavMesh::Raycast(start, o, hit)) << Describe(o);
    EXPECT_LT(std::abs(hit.position.x), 30.f) << Describe(o);
    EXPECT_LT(std::abs(hit.position.z), 30.f) << Describe(o);
  }
}

TEST_P(Map, SettingsAreReadByTheRendererWithoutComplaint) {
  // The game's own reader logs every unknown key and every value of the wrong
  // kind; a map's look must come through whole.
  log.Clear();
  RenderSettings look;
  outbreak::ReadSceneSettings(scenes->activeSceneSettings(), GetParam(), look);
  for (const LogLine& l : log.lines()) ADD_FAILURE() << l.text;
  EXPECT_TRUE(look.fog) << "every zombie map has fog";
  const RenderSettings defaults;
  EXPECT_NE(look.fogColor, defaults.fogColor);
  EXPECT_NE(look.ambientSkyColor, defaults.ambientSkyColor);
}

INSTANTIATE_TEST_SUITE_P(ZombieMaps, Map, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
