// Blood splats near body hits, on the game's own pool template: where they
// land, their colour, and the limit on how many stay.
#include <set>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/data/ArchiveData.h"
#include "tests/game/effects/effects_world.h"

using namespace fxtest;

namespace {

class BloodDecalTest : public EffectsTest {
 protected:
  ImpactEffects* fx = nullptr;

  void SetUp() override {
    EffectsTest::SetUp();
    ASSERT_NE(GamePool(), nullptr);
    fx = ImpactEffects::instance.get();
    ASSERT_NE(fx, nullptr);
    // A floor and, 2 m behind the spot the tests shoot at, a wall.
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Box("Wall", {0, 1.5f, 7.5f}, {40, 3, 1});
    Physics::SyncTransforms();
  }
  static Color SplatColour(GameObject* g) {
    auto* r = g->GetComponentInChildren<MeshRenderer>(true);
    return r && r->activeMaterial() ? r->activeMaterial()->color() : Color(0, 0, 0, 0);
  }
};

TEST_F(BloodDecalTest, SplatsLandOnTheWallBehindOrTheFloorBelowInTheChosenColour) {
  struct Case {
    const char* what;
    Vec3 point, direction;
    Vec3 expectAt, expectNormal;
    int setting;
  };
  const Case cases[] = {
      {"through the body onto the wall", {0, 1.2f, 5}, {0, 0, 1}, {0, 1.2f, 7}, {0, 0, -1}, 2},
      {"nothing behind: the floor under the body", {0, 1.2f, 5}, {0, 0, -1}, {0, 0, 5}, {0, 1, 0}, 1},
  };
  for (const Case& c : cases) {
    ArchiveData::GetInstance().SetBloodColor(c.setting);
    GameObject* g = fx->BloodDecal(c.point, c.direction);
    ASSERT_NE(g, nullptr) << c.what;
    Vec3 n = glm::normalize(c.expectNormal);
    EXPECT_LT(glm::distance(g->transform()->position(), c.expectAt), 0.05f) << c.what;
    EXPECT_GT(glm::dot(g->transform()->forward(), -n), 0.99f) << c.what << ": the quad lies flat on the surface";
    Color want = ImpactEffects::BloodColorOf(c.setting);
    Color got = SplatColour(g);
    EXPECT_NEAR(got.r / std::max(got.g + got.b + got.r, 1e-3f), want.r / (want.r + want.g + want.b), 0.02f) << c.what;
    EXPECT_GT(got.a, 0.8f) << c.what;
    auto* r = g->GetComponentInChildren<MeshRenderer>(true);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->activeMaterial()->mainTexture, nullptr) << c.what << ": a splat, not a square";
  }
  // Far from every surface (high above the floor, shot away from the wall): none.
  EXPECT_EQ(fx->BloodDecal({0, 10, 0}, {0, 0, -1}), nullptr);
  EXPECT_EQ(fx->activeBloodDecalCount(), 2);
}

TEST_F(BloodDecalTest, SplatsArePooledCappedAndFadeOut) {
  fx->maxBloodDecals = 5;
  std::vector<GameObject*> made;
  for (int i = 0; i < 12; ++i) {
    GameObject* g = fx->BloodDecal({-3.f + 0.5f * i, 1.2f, 5}, {0, 0, 1});
    ASSERT_NE(g, nullptr);
    made.push_back(g);
    EXPECT_LE(fx->activeBloodDecalCount(), 5);
  }
  EXPECT_EQ(fx->activeBloodDecalCount(), 5);
  // The newest stay; the oldest went back to the pool and came out again:
  // twelve splats took no more than the pool's own objects.
  for (int i = 7; i < 12; ++i) EXPECT_TRUE(made[i]->activeSelf()) << i;
  std::set<GameObject*> distinct(made.begin(), made.end());
  EXPECT_LE(distinct.size(), 24u);

  // A splat reused keeps the colour of its new hit, not its last fade.
  auto* life = made.back()->GetComponent<EffectLifetime>();
  ASSERT_NE(life, nullptr);
  EXPECT_TRUE(StepUntil([&] { return life->alpha() < 0.5f; }, life->lifetime));
  EXPECT_TRUE(StepUntil([&] { return fx->activeBloodDecalCount() == 0; }, 2 * life->lifetime));
  ArchiveData::GetInstance().SetBloodColor(0);
  GameObject* again = fx->BloodDecal({0, 1.2f, 5}, {0, 0, 1});
  ASSERT_NE(again, nullptr);
  EXPECT_GT(SplatColour(again).a, 0.8f);
  EXPECT_GT(SplatColour(again).g, SplatColour(again).r);
}

}  // namespace
