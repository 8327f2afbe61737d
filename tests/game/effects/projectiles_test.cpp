// The launcher grenade, the thrown grenade and the visual bullet, from the
// game's own pool template.
#include "engine/render/Camera.h"
#include "game/combat/projectiles/GrenadeObject.h"
#include "game/combat/projectiles/M79BulletObject.h"
#include "game/combat/projectiles/NormalBullet.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "tests/game/effects/effects_world.h"

using namespace fxtest;

namespace {

// These numbers must agree with the pool template that GamePool loads, because the tests ask the
// spawned object for the component that belongs to each slot.
constexpr int kM79Slot = 18;
constexpr int kGrenadeSlot = 16;
constexpr int kBulletSlot = 15;

class ProjectileTest : public EffectsTest {
 protected:
  ObjectPool* pool = nullptr;

  void SetUp() override {
    EffectsTest::SetUp();
    pool = GamePool();
    ASSERT_NE(pool, nullptr);
    // Centred at -0.25 with a height of 0.5, so the top of the floor is at y = 0.
    Box("Floor", {0, -0.25f, 0}, {40, 0.5f, 40});
  }
  // Spawns a grenade facing its flight and sets it moving. VelocityChange takes the value as a
  // velocity whatever the mass. Returns null if the pool has nothing to give, so callers check
  // first.
  M79BulletObject* Launch(Vec3 from, Vec3 velocity) {
    GameObject* g = pool->Spawn(kM79Slot, from, LookRotation(velocity));
    if (!g) return nullptr;
    g->GetComponent<Rigidbody>()->AddForce(velocity, ForceMode::VelocityChange);
    return g->GetComponent<M79BulletObject>();
  }
  // Uses the game's own falloff function, so these tests check that a blast applies it from the
  // right centre and only once, not the shape of the curve.
  static float Expected(const BlastSettings& s, Vec3 center, Receiver* r) {
    return Explosion::DamageAt(s, glm::distance(center, r->transform()->position()));
  }
};

}  // namespace

TEST_F(ProjectileTest, LauncherGrenadeBlastsOnceThroughItsExplosiveAndFallsOffWithDistance) {
  // The near face is at z = 12.2 - 0.2 = 12, where the grenade should stop. From there the targets
  // are roughly 1.3, 3.4, 5.3 and 10 m away, so with a radius of 6 the last one is out of reach.
  Box("Wall", {0, 1.5f, 12.2f}, {10, 3, 0.4f});
  Receiver* near = Target("Near", {1, 1, 11.3f});
  Receiver* mid = Target("Mid", {-3, 1, 10.5f});
  Receiver* far = Target("Far", {4, 1, 8.5f});
  Receiver* out = Target("Out", {6, 1, 4});
  Step();
  M79BulletObject* m = Launch({0, 1.5f, 0}, {0, 0, 40});
  ASSERT_NE(m, nullptr);
  GameObject* g = m->gameObject();
  ASSERT_TRUE(StepUntil([&] { return m->hit; }, 2));
  EXPECT_EQ(m->hitCol->gameObject()->name, "Wall");
  Vec3 center = g->transform()->position();
  // At 40 m/s the grenade covers about 0.67 m in a step, so coming within 5 cm means it was placed
  // at the contact point and not wherever the step ended.
  EXPECT_NEAR(center.z, 12, 0.05f);
  const BlastSettings& s = m->ExplosiveObjectComponent->blast;
  EXPECT_FLOAT_EQ(s.radius, 6);
  EXPECT_FLOAT_EQ(s.damage, 250);
  // Half a second more, so that a second blast would show up as an extra hit.
  Step(30);
  for (Receiver* r : {near, mid, far}) {
    ASSERT_EQ(r->hits.size(), 1u) << r->gameObject()->name;
    EXPECT_NEAR(r->hits[0], Expected(s, center, r), 0.5f) << r->gameObject()->name;
  }
  EXPECT_GT(near->total(), mid->total());
  EXPECT_GT(mid->total(), far->total());
  EXPECT_GT(far->total(), 0);
  EXPECT_TRUE(out->hits.empty());
  EXPECT_TRUE(g->IsAlive());  // the blast never destroys the pooled grenade

  // Back in the pool 5 s after the blast, not before.
  float blastAt = m->hitTime;
  // Stops just short of the 5 s, and the 8 steps below (about 0.13 s) carry it over.
  StepUntil([&] { return Time::time() - blastAt > 4.9f; }, 6);
  EXPECT_TRUE(g->activeSelf());
  Step(8);
  EXPECT_FALSE(g->activeSelf());
  EXPECT_EQ(pool->AvailableCount(kM79Slot), pool->Capacity(kM79Slot));

  // The same grenade fired again goes off again.
  M79BulletObject* again = Launch({0, 1.5f, 0}, {0, 0, 40});
  ASSERT_EQ(again, m);
  // The flag must be cleared on reuse. If it stayed set, the StepUntil below would succeed at once
  // without any flight.
  EXPECT_FALSE(m->hit);
  ASSERT_TRUE(StepUntil([&] { return m->hit; }, 2));
  Step(2);
  EXPECT_EQ(near->hits.size(), 2u);
}

TEST_F(ProjectileTest, LauncherGrenadeIgnoresTheShooterAndOtherGrenades) {
  Box("Wall", {0, 1.5f, 12.2f}, {10, 3, 0.4f});
  Receiver* byWall = Target("ByWall", {1.5f, 1, 11});
  // The shooter stands in the way, known through the main camera.
  GameObject* player = w.CreateObject("Player");
  player->transform()->SetPosition({0, 0, 3});
  auto* capsule = player->AddComponent<CapsuleCollider>();
  capsule->center = {0, 1, 0};
  capsule->height = 2.2f;
  // Kinematic, so the body stays where it is when something pushes against it.
  player->AddComponent<Rigidbody>()->isKinematic = true;
  player->AddComponent<FPSPlayer>();
  GameObject* cam = w.CreateObject("Camera", player);
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  // The grenade finds its shooter by way of the main camera and this playerObj, so the camera has
  // to be complete before the launch.
  cam->AddComponent<CameraControl>()->playerObj = player;
  // Another launcher grenade hangs in the path.
  GameObject* other = pool->Spawn(kM79Slot, {0, 1.45f, 7}, Quat(1, 0, 0, 0));
  other->GetComponent<Rigidbody>()->isKinematic = true;
  Step();

  M79BulletObject* m = Launch({0, 1.5f, 0.5f}, {0, 0, 30});
  ASSERT_NE(m, nullptr);
  // No step has run since the spawn, so the shooter must be looked up when the grenade is taken
  // from the pool.
  EXPECT_EQ(m->FPSPlayerComponent.get(), player->GetComponent<FPSPlayer>());
  // The weapon keeps its grenades off the player's body; keep them off each other too.
  Physics::IgnoreCollision(m->GetComponent<Collider>(), capsule);
  Physics::IgnoreCollision(m->GetComponent<Collider>(), other->GetComponent<Collider>());
  ASSERT_TRUE(StepUntil([&] { return m->hit; }, 2));
  EXPECT_EQ(m->hitCol->gameObject()->name, "Wall");
  // The blast sets the hanging grenade off in turn; it then waits to go
  // back like any spent grenade.
  Step();
  auto* chained = other->GetComponent<M79BulletObject>();
  // The hanging grenade is about 5 m from the blast at the wall, inside the radius of 6.
  EXPECT_TRUE(chained->hit);
  // One hit from each grenade: the chained one is about 4.3 m from this target.
  EXPECT_EQ(byWall->hits.size(), 2u);
  // Five seconds of waiting plus five steps of margin.
  Step(5 * 60 + 5);
  EXPECT_FALSE(other->activeSelf());

  // Asked directly, a grenade refuses hits on the shooter and on grenades.
  GameObject* spare = pool->Spawn(kM79Slot, {0, 5, -10}, Quat(1, 0, 0, 0));
  spare->GetComponent<Rigidbody>()->isKinematic = true;
  auto* idle = spare->GetComponent<M79BulletObject>();
  RaycastHit onPlayer;
  onPlayer.collider = capsule;
  onPlayer.point = {0, 1, 3};
  // Asked directly because the ignored pairs above keep physics from ever reporting these
  // contacts, so the flight alone does not exercise this refusal.
  EXPECT_FALSE(idle->HitTarget(onPlayer));
  RaycastHit onGrenade;
  onGrenade.collider = m->GetComponent<Collider>();
  onGrenade.point = m->transform()->position();
  EXPECT_FALSE(idle->HitTarget(onGrenade));
  EXPECT_FALSE(idle->hit);
}

TEST_F(ProjectileTest, ThrownGrenadeGoesOffWhenItsFuseBurnsDown) {
  // Measured from the grenade's starting point, A is about 1.6 m away, B 4 m and C 8 m. The radius
  // of 7 takes in the first two only.
  Receiver* a = Target("A", {1.5f, 0.3f, 0});
  Receiver* b = Target("B", {0, 0.3f, 3.5f});
  Receiver* c = Target("C", {-8, 0.3f, 0});
  Step();
  GameObject* g = pool->Spawn(kGrenadeSlot, {0, 0.3f, -0.5f}, Quat(1, 0, 0, 0));
  ASSERT_NE(g, nullptr);
  auto* gren = g->GetComponent<GrenadeObject>();
  gren->SetFuse(0.5f);
  Vec3 center{0};
  // 28 steps are about 0.47 s, just short of the 0.5 s fuse.
  Step(28);
  EXPECT_FALSE(gren->exploded());
  ASSERT_TRUE(StepUntil([&] { return gren->exploded(); }, 0.2f));
  // Read after the blast, because the grenade is free to move while the fuse burns.
  center = g->transform()->position();
  Step();
  const BlastSettings& s = gren->ExplosiveObjectComponent->blast;
  EXPECT_FLOAT_EQ(s.radius, 7);
  for (Receiver* r : {a, b}) {
    ASSERT_EQ(r->hits.size(), 1u) << r->gameObject()->name;
    EXPECT_NEAR(r->hits[0], Expected(s, center, r), 0.5f) << r->gameObject()->name;
  }
  EXPECT_GT(a->total(), b->total());
  EXPECT_TRUE(c->hits.empty());

  ASSERT_TRUE(StepUntil([&] { return !g->activeSelf(); }, gren->waitDuration + 0.2f));
  // Thrown again without a fuse of its own, it takes the template's.
  GameObject* again = pool->Spawn(kGrenadeSlot, {0, 0.3f, -0.5f}, Quat(1, 0, 0, 0));
  ASSERT_EQ(again, g);
  EXPECT_FALSE(gren->exploded());
  // The 0.5 s set for the first throw must not carry over to the next one.
  EXPECT_NEAR(gren->fuseLeft(), gren->fuseTime, 1e-4f);
  ASSERT_TRUE(StepUntil([&] { return gren->exploded(); }, gren->fuseTime + 0.1f));
  Step();
  EXPECT_EQ(a->hits.size(), 2u);
}

TEST_F(ProjectileTest, VisualBulletFliesAlongItsOwnFrameAndGoesBack) {
  GameObject* g = pool->Spawn(kBulletSlot, {0, 1, 0}, AngleAxis(90, VecUp()));
  ASSERT_NE(g, nullptr);
  auto* b = g->GetComponent<NormalBullet>();
  // The direction is in the bullet's own frame. Turned 90 degrees about the vertical, its forward
  // points along world +x, which is why the distance is checked in x and z stays at 0.
  b->SetDirection({0, 0, 1});
  Step(30);
  Vec3 p = g->transform()->position();
  // 30 steps make half a second of flight. The tolerance is one step of travel plus 1 cm, as the
  // first step may or may not move it.
  EXPECT_NEAR(p.x, b->bulletSpeed * 0.5f, b->bulletSpeed / 60.f + 0.01f);
  EXPECT_NEAR(p.z, 0, 1e-3f);
  ASSERT_TRUE(StepUntil([&] { return !g->activeSelf(); }, b->waitDuration));
  EXPECT_EQ(g->transform()->parent(), pool->transform());
  // Taken again but not launched, it goes straight back.
  ASSERT_EQ(pool->Spawn(kBulletSlot, {0, 1, 0}, Quat(1, 0, 0, 0)), g);
  // One step is enough: the direction given for the earlier flight must not count as a launch, and
  // waitDuration is not waited out.
  Step();
  EXPECT_FALSE(g->activeSelf());
}
