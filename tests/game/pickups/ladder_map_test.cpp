// The ladders on the shipped maps (partners and zombies put aside): the player walks from the start to the foot along
// the zombies' navigation mesh, climbs with the forward key, steps off the top through "po2", comes back over the edge
// (put on the ladder lower, facing it) and climbs down to "po".
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/combat/CharacterDamage.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/Ladder.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"

#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;

struct LadderMap {
  const char* scene;
  const char* ladder;
};

class LadderOnMap : public ::testing::TestWithParam<LadderMap> {
 protected:
  static testsupport::GameWorldOptions Seeded() {
    testsupport::GameWorldOptions o;
    o.seed = 5;
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(SelectMatchForScene(GetParam().scene, 0));
    ASSERT_TRUE(services.scenes->LoadScene(GetParam().scene));
    Step(30);
    walker = world.FindObjectOfType<FPSRigidBodyWalker>();
    ASSERT_NE(walker, nullptr);
    look = walker->gameObject()->GetComponentInChildren<SmoothMouseLook>();
    ASSERT_NE(look, nullptr);
    // No zombie interferes with the walk: the player cannot die on the way.
    if (auto* p = walker->GetComponent<FPSPlayer>()) p->invulnerable = true;
    ClearCharacters();
  }
  // Partners follow the player and zombies come for him: neither may stand in the way.
  void ClearCharacters() {
    for (CharacterDamage* c : world.FindObjectsOfType<CharacterDamage>()) c->gameObject()->SetActive(false);
  }
  void TearDown() override {
    Key('w', false);
    Key('s', false);
    TouchControls::ClearBindings();
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  void Key(char k, bool down) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = k;
    services.input->Feed(e);
  }
  Vec3 feet() const { return walker->transform()->position(); }
  void Face(const Vec3& p) {
    Vec3 d = p - feet();
    look->SetYaw(std::atan2(d.x, d.z) * kRad2Deg);
  }
  // Holds forward toward `p` until the feet are within `near` of it (horizontally).
  bool WalkTo(const Vec3& p, float near, float seconds) {
    Key('w', true);
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      Face(p);
      Step();
      if (std::hypot(feet().x - p.x, feet().z - p.z) < near) return true;
    }
    return false;
  }
  testsupport::GameWorld game{Seeded()};
  World& world = game.world();
  EngineServices& services = game.services();
  FPSRigidBodyWalker* walker = nullptr;
  SmoothMouseLook* look = nullptr;
};

TEST_P(LadderOnMap, ThePlayerWalksToItClimbsOffTheTopAndComesBackDown) {
  GameObject* obj = world.Find(GetParam().ladder);
  ASSERT_NE(obj, nullptr);
  Ladder* ladder = obj->GetComponent<Ladder>();
  ASSERT_NE(ladder, nullptr);
  ASSERT_TRUE(ladder->target && ladder->ro);
  const Vec3 base = obj->transform()->position();
  const Vec3 in = obj->transform()->forward();  // into the face it leans on
  const Vec3 foot = base - in * 1.6f;

  // Reachable: a path on the ground from the start to the foot, walked by the capsule.
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(feet(), foot, path));
  ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
  for (const Vec3& corner : path.corners) ASSERT_TRUE(WalkTo(corner, 0.35f, 20.f)) << "stuck before " << corner.x;

  // Up: forward climbs; over the edge "po2" lets go of the ladder.
  int sounds = walker->climbSoundsPlayed;
  ASSERT_TRUE(WalkTo(base + in * 1.5f, 0.3f, 8.f)) << "did not get over the top";
  EXPECT_TRUE(walker->ladderGround);
  EXPECT_FALSE(walker->climbing);
  for (int i = 0; i < 60 && !walker->grounded; ++i) Step();
  EXPECT_NEAR(feet().y, 2.6f, 0.05f) << "standing on the roof";
  EXPECT_GT(walker->climbSoundsPlayed, sounds + 2) << "the rungs sound on the way up";
  ASSERT_TRUE(WalkTo(base + in * 2.f, 0.2f, 3.f)) << "away from the edge, out of po2";
  EXPECT_TRUE(walker->ladderGround);
  Key('w', false);
  Step(30);

  // Back over the edge: put on the ladder a metre lower, facing it, climbing.
  const Vec3 edge = base - in * 0.5f;
  Key('w', true);
  for (int i = 0; i < 180 && walker->ladderGround; ++i) {
    Face(edge);
    Step();
  }
  Key('w', false);
  ASSERT_FALSE(walker->ladderGround);
  EXPECT_NEAR(feet().y, 2.6f - ladder->yRo, 0.15f);
  EXPECT_NEAR(glm::dot(feet() - ladder->target->position(), in), 0.f, 0.05f) << "on the climbing line";
  Step(6);  // the volume reports the capsule after the next physics step
  EXPECT_TRUE(walker->climbing);
  const Vec3 fwd = walker->transform()->forward();
  EXPECT_GT(glm::dot(glm::normalize(Vec3(fwd.x, 0, fwd.z)), in), 0.99f) << "faces the ladder";

  // Down with the back key to the ground.
  ClearCharacters();
  Key('s', true);
  for (int i = 0; i < 240 && !(walker->grounded && feet().y < 0.1f); ++i) Step();
  EXPECT_NEAR(feet().y, 0.f, 0.05f);
  Step(30);  // backing off the foot
  Key('s', false);
  EXPECT_FALSE(walker->climbing);
  EXPECT_FALSE(walker->ladderGround);
}

INSTANTIATE_TEST_SUITE_P(Maps, LadderOnMap,
                         ::testing::Values(LadderMap{"ZombieNormal2", "Ladder_Container01"},
                                           LadderMap{"ZombieTeam2", "Ladder_Container03"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
