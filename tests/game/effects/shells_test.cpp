// Spent shells: riding with the weapon, dropping free, going back to the
// pool, never touching the shooter.
#include "engine/physics/Collider.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/effects/ShellEjector.h"
#include "tests/game/effects/effects_world.h"

using namespace fxtest;

namespace {

// The shooter is a kinematic capsule with the rifle as its child, so a riding shell hangs two
// levels below the player.
class ShellTest : public EffectsTest {
 protected:
  ObjectPool* pool = nullptr;
  GameObject* player = nullptr;
  GameObject* weapon = nullptr;
  // Must be the slot that holds rifle shells in the pool template, since Eject expects a
  // ShellEjector on what it spawns.
  static constexpr int kRifleShell = 1;

  void SetUp() override {
    EffectsTest::SetUp();
    pool = GamePool();
    ASSERT_NE(pool, nullptr);
    Box("Floor", {0, -0.25f, 0}, {20, 0.5f, 20});
    player = w.CreateObject("Player");
    player->transform()->SetPosition({0, 0, 0});
    auto* capsule = player->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    player->AddComponent<Rigidbody>()->isKinematic = true;
    weapon = w.CreateObject("Rifle", player);
    weapon->transform()->localPosition = {0.2f, 1.5f, 0.4f};
  }
  // As the weapon does it: take a shell, put it under the eject point's
  // parent, push it, then tell the ejector.
  ShellEjector* Eject(bool deadZone) {
    GameObject* s = pool->Spawn(kRifleShell, weapon->transform()->position(), weapon->transform()->rotation());
    if (!s) return nullptr;
    s->transform()->SetParent(weapon->transform(), true);
    s->GetComponent<Rigidbody>()->AddForce({1, 1, 0}, ForceMode::VelocityChange);
    auto* e = s->GetComponent<ShellEjector>();
    e->InitializeShell(player, weapon, kRifleShell, deadZone);
    return e;
  }
};

}  // namespace

TEST_F(ShellTest, RidesThenDropsThenGoesBackAfterItsLife) {
  ShellEjector* e = Eject(false);
  ASSERT_NE(e, nullptr);
  GameObject* shell = e->gameObject();
  EXPECT_TRUE(e->riding());
  Step(27);  // 0.45 s
  EXPECT_EQ(shell->transform()->parent(), weapon->transform());
  // 33 steps in all, about 0.55 s. The ride of 0.5 s therefore ends between the two checks.
  Step(6);
  EXPECT_FALSE(e->riding());
  // Dropping free means moving under the pool while still active; the return to the pool comes
  // later.
  EXPECT_EQ(shell->transform()->parent(), pool->transform());
  EXPECT_TRUE(shell->activeSelf());
  float life = e->shellDuration;
  StepUntil([&] { return !shell->activeSelf(); }, life + 1);
  EXPECT_FALSE(shell->activeSelf());
  EXPECT_EQ(pool->AvailableCount(kRifleShell), pool->Capacity(kRifleShell));
}

TEST_F(ShellTest, RideTimeFollowsDeadZoneAimAndBulletTime) {
  struct Case {
    bool deadZone;
    float timeScale;
    float ride;
  };
  // Normally 0.5 s, shortened to 0.2 s when time is slowed and to 0.1 s with dead zone aim. The
  // last case shows that the dead zone value holds when both apply.
  for (Case c : {Case{false, 1, 0.5f}, Case{true, 1, 0.1f}, Case{false, 0.5f, 0.2f}, Case{true, 0.5f, 0.1f}}) {
    Time::SetTimeScale(c.timeScale);
    ShellEjector* e = Eject(c.deadZone);
    ASSERT_NE(e, nullptr);
    double start = Time::timeAsDouble();
    ASSERT_TRUE(StepUntil([&] { return !e->riding(); }, 3));
    // A ride can end only on a step, so the measured time may be off by one step of 1/60 s.
    EXPECT_NEAR(Time::timeAsDouble() - start, c.ride, 1 / 60.0 + 1e-4) << c.deadZone << " " << c.timeScale;
    // The time scale is shared by everything that runs, so it goes back to 1 before the next case
    // and the next test.
    Time::SetTimeScale(1);
  }
}

TEST_F(ShellTest, TheFiringWeaponSetsTheLife) {
  w.BeginConstruction();
  auto* wb = weapon->AddComponent<WeaponBehavior>();
  // The weapon is there only to supply shellDuration, so it is switched off before it can wake and
  // run.
  wb->SetEnabled(false);
  w.EndConstruction();
  // Set before the shell is ejected, because the shell gets the weapon in InitializeShell.
  wb->shellDuration = 2;
  ShellEjector* e = Eject(false);
  ASSERT_NE(e, nullptr);
  GameObject* shell = e->gameObject();
  // 110 steps are about 1.83 s and the 12 below make it 2.03 s, on either side of the weapon's 2
  // s.
  Step(110);
  EXPECT_TRUE(shell->activeSelf());
  Step(12);
  EXPECT_FALSE(shell->activeSelf());
}

TEST_F(ShellTest, NeverCollidesWithTheShooter) {
  ShellEjector* e = Eject(false);
  ASSERT_NE(e, nullptr);
  Collider* shellCollider = e->GetComponent<Collider>();
  Collider* body = player->GetComponent<Collider>();
  EXPECT_TRUE(Physics::GetIgnoreCollision(shellCollider, body));
  ReturnToPool(e->gameObject());
  // The ignored pair is lifted on return, so a reused shell does not carry over the exemption of
  // its last shooter.
  EXPECT_FALSE(Physics::GetIgnoreCollision(shellCollider, body));
}

TEST_F(ShellTest, AShellNobodyInitialisesStillGoesBack) {
  // Spawned directly and not through Eject, so InitializeShell never runs. The shell must still
  // time out by its own shellDuration or it would be lost to the pool.
  GameObject* s = pool->Spawn(kRifleShell, {0, 1, 0}, Quat(1, 0, 0, 0));
  ASSERT_NE(s, nullptr);
  auto* e = s->GetComponent<ShellEjector>();
  EXPECT_FALSE(e->initialized());
  ASSERT_TRUE(StepUntil([&] { return !s->activeSelf(); }, e->shellDuration + 0.5f));
  EXPECT_EQ(s->transform()->parent(), pool->transform());
}

TEST_F(ShellTest, ShellsFallToTheFloorUnderPhysics) {
  ShellEjector* e = Eject(false);
  ASSERT_NE(e, nullptr);
  // Two seconds: about 0.5 s of riding, then 1.5 s to fall the 1.5 m or so to the floor.
  Step(120);
  Vec3 p = e->transform()->position();
  EXPECT_LT(p.y, 0.2f);
  EXPECT_GT(p.y, -0.1f);  // resting on the floor, not through it
}
