#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/nav/nav_scenes.h"

using namespace eng;
using namespace navtest;
namespace fs = std::filesystem;

namespace {

GameObject* Box(World& w, const char* name, const Vec3& at, const Vec3& size, GameObject* parent = nullptr) {
  GameObject* g = w.CreateObject(name, parent);
  g->transform()->SetPosition(at);
  g->AddComponent<BoxCollider>()->size = size;
  return g;
}

// The wall yard built from colliders, with things standing about that must not
// end up in the mesh, each on a spot where the mesh would otherwise be cut.
void BuildYard(World& w) {
  w.BeginScene("Yard");
  Box(w, "Floor", {0, -0.25f, 0}, {20, 0.5f, 20});
  Box(w, "Wall", {0, 1.25f, 0}, {kWallHalfX * 2, 2.5f, kWallHalfZ * 2});
  // Rotated and scaled: a 1 x 1 x 1 collider scaled to a 4 m long low wall.
  GameObject* kerb = Box(w, "Kerb", {-5, 0.5f, 6}, {1, 1, 1});
  kerb->transform()->localScale = {4, 1, 0.5f};
  kerb->transform()->SetEulerAngles({0, 90, 0});
  GameObject* barrel = Box(w, "Barrel", {5, 0.5f, -5}, {1, 1, 1});
  barrel->AddComponent<NavMeshModifier>();
  GameObject* crate = Box(w, "Crate", {-5, 0.5f, -5}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  GameObject* door = Box(w, "Door", {5, 1, 5}, {1, 2, 1});
  door->AddComponent<Rigidbody>()->isKinematic = true;  // stays put: baked
  GameObject* zombie = w.CreateObject("Zombie");
  zombie->transform()->SetPosition({8, 0, 8});
  zombie->AddComponent<NavMeshAgent>();
  Box(w, "Arm", {7, 1, 7}, {1, 1, 1}, zombie);  // hit box under the agent
  Box(w, "Pickup", {-8, 0.5f, -8}, {1, 1, 1})->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* ui = Box(w, "Sign", {8, 0.5f, -8}, {1, 1, 1});
  ui->layer = 5;
  w.NotifySceneActivated();
}

bool Walkable(const Vec3& p) {
  NavMeshHit hit;
  return NavMesh::SamplePosition(p, hit, 0.3f);
}

}  // namespace

TEST(NavScene, BuiltFromTheStaticCollidersOfTheScene) {
  NavWorld w;
  w.nav->bakeLayerMask = ~(1u << 5);
  BuildYard(w.world);
  ASSERT_TRUE(w.nav->hasMesh());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GT(path.Length(), 2 * std::sqrt(kWallHalfX * kWallHalfX + 25.f));
  for (size_t i = 1; i < path.corners.size(); ++i) EXPECT_FALSE(CrossesWall(path.corners[i - 1], path.corners[i]));

  struct Spot {
    const char* what;
    Vec3 at;
    bool walkable;
  };
  const Spot spots[] = {
      {"under the wall", {2, 0, 0}, false},
      {"in the turned kerb, 1.5 m along it", {-5, 0, 7.5f}, false},
      {"beside the kerb", {-4, 0, 7.5f}, true},
      {"under the ignored barrel", {5, 0, -5}, true},
      {"under the falling crate", {-5, 0, -5}, true},
      {"under the kinematic door", {5, 0, 5}, false},
      {"under the zombie's arm", {7, 0, 7}, true},
      {"under the trigger", {-8, 0, -8}, true},
      {"under the sign on a left-out layer", {8, 0, -8}, true},
      {"open floor", {-2, 0, -3}, true},
  };
  for (const Spot& s : spots) EXPECT_EQ(Walkable(s.at), s.walkable) << s.what;
  // The zombie was placed on the new mesh.
  EXPECT_TRUE(w.world.Find("Zombie")->GetComponent<NavMeshAgent>()->isOnNavMesh());
}

TEST(NavScene, SecondLoadOfTheSceneReadsTheCache) {
  fs::path dir = fs::temp_directory_path() / Str("outbreak_nav_scene_", getpid());
  fs::remove_all(dir);
  uint64_t key = 0;
  for (int load = 0; load < 2; ++load) {
    NavWorld w;
    w.nav->cacheDirectory = dir.string();
    BuildYard(w.world);
    ASSERT_TRUE(w.nav->hasMesh());
    EXPECT_EQ(w.nav->loadedFromCache(), load == 1);
    if (load == 0) key = w.nav->meshKey();
    EXPECT_EQ(w.nav->meshKey(), key);
    EXPECT_TRUE(fs::exists(dir / "Yard.navmesh"));
    EXPECT_FALSE(Walkable({2, 0, 0}));
  }
  fs::remove_all(dir);
}

TEST(NavScene, SceneWithoutCollidersHasNoMesh) {
  NavWorld w;
  BuildYard(w.world);
  ASSERT_TRUE(w.nav->hasMesh());
  LogCapture log;
  w.world.BeginScene("Start");
  w.world.NotifySceneActivated();
  EXPECT_FALSE(w.nav->hasMesh());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "no navigation mesh"));
  EXPECT_FALSE(Walkable({-2, 0, -3}));
}

TEST(NavScene, AgentsOfANewSceneWaitForItsMesh) {
  NavWorld w;
  BuildYard(w.world);
  ASSERT_TRUE(w.nav->hasMesh());
  // The next scene has no wall; its zombie stands where the old wall was and
  // must not be pushed off that spot by the old scene's mesh.
  w.world.BeginScene("Field");
  Box(w.world, "Floor", {0, -0.25f, 0}, {20, 0.5f, 20});
  GameObject* z = w.world.CreateObject("Zombie");
  z->transform()->SetPosition({2, 0, 0});
  auto* agent = z->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(agent->isOnNavMesh());
  w.world.NotifySceneActivated();
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(z->transform()->position().x, 2, 0.05f);
  EXPECT_NEAR(z->transform()->position().z, 0, 0.05f);
  // Straight across where the wall stood.
  ASSERT_TRUE(agent->SetDestination({2, 0, 5}));
  w.Step(120);
  EXPECT_LT(glm::distance(z->transform()->position(), Vec3(2, 0, 5)), 0.4f);
}
