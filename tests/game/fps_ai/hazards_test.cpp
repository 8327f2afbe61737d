/*
 * Runs explosives, mines, breakable crates, corpse removal and ragdolls in small headless worlds
 * and checks what they do to the objects around them. Game time moves only through Step, at 60
 * frames a second, so each delay is checked by a frame count on either side of it. Damage enters
 * through ApplyDamage or a blast, and FakeHealth or AITarget records what arrived. Objects that
 * destroy themselves are watched through a Ref, because a raw pointer to them must not be read
 * once a step has removed them.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "game/fps/ai/BreakableObject.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/ai/Mine.h"
#include "game/fps/ai/Ragdoll.h"
#include "game/fps/ai/RemoveBody.h"
#include "tests/game/fps_ai/ai_world.h"

using namespace aitest;

namespace {

// Starts with 1000 points, far above the 200 a barrel deals at its centre, so the receiver never
// dies and 1000 - hp is the exact damage it took.
FakeHealth* Receiver(AiWorld& w, const char* name, Vec3 at) {
  GameObject* g = w.Box(name, at, Vec3(0.5f));
  auto* h = g->AddComponent<FakeHealth>();
  h->hp = 1000;
  return h;
}

ExplosiveObject* Barrel(AiWorld& w, const char* name, Vec3 at, float radius, float hp) {
  GameObject* g = w.Box(name, at, {0.6f, 1.f, 0.6f});
  auto* e = g->AddComponent<ExplosiveObject>();
  e->blast.radius = radius;
  e->blast.damage = 200;
  e->hitPoints = hp;
  e->burstParticles = 5;
  return e;
}

}  // namespace

// Damage falls in a straight line from 200 at the centre to nothing at the 7 m radius: at 3.5 m it
// is 200 x (1 - 3.5 / 7) = 100, at 1.75 m 150 and at 6.3 m 20. At 6.98 m the line gives only about
// 0.57, and the receiver there is expected to get no hit at all.
TEST(ExplosiveObject, DamageFallsOffWithDistanceAndEachReceiverIsHitOnce) {
  AiWorld w;
  ExplosiveObject* barrel = Barrel(w, "Barrel", {0, 0, 0}, 7, 10);
  barrel->destroyOnExplode = false;  // kept, to read what its blast did
  // Sits on the barrel itself, at distance zero, where it would take the full 200 if the blast did
  // not leave out its own object.
  auto* own = barrel->gameObject()->AddComponent<FakeHealth>();
  struct Case {
    Vec3 at;
    float expected;
  } cases[] = {{{3.5f, 0, 0}, 100}, {{0, 0, 1.75f}, 150}, {{-6.3f, 0, 0}, 20}, {{0, 0, -6.98f}, 0}, {{0, 0, 9}, 0}};
  std::vector<FakeHealth*> rs;
  for (auto& c : cases) rs.push_back(Receiver(w, "R", c.at));
  // A character of two colliders under one receiver: one hit, at its nearer part.
  GameObject* body = w.world.CreateObject("Body");
  body->transform()->SetPosition({0, 0, 5.25f});
  auto* bodyHp = body->AddComponent<FakeHealth>();
  bodyHp->hp = 1000;
  // The torso alone would give 200 x (1 - 5.25 / 7) = 50 and the arm gives 100, so the total shows
  // which part was measured and whether both were charged.
  w.Box("Torso", {0, 0, 5.25f}, Vec3(0.4f))->transform()->SetParent(body->transform());
  w.Box("Arm", {0, 0, 3.5f}, Vec3(0.2f))->transform()->SetParent(body->transform());
  // A loose crate is thrown away from the blast.
  GameObject* crate = w.Box("Crate", {-3, 0, 0}, Vec3(0.5f));
  auto* rb = crate->AddComponent<Rigidbody>();
  // Without gravity the crate floats at rest, so any speed it has later comes from the blast.
  rb->useGravity = false;
  w.Step(2);

  // 10 points less 4 leaves 6, which does not arm it; the next 6 bring it to exactly zero, and
  // that is enough.
  barrel->ApplyDamage(4, -1, nullptr, false, KillType::ShotGun);
  EXPECT_FALSE(barrel->armed());
  barrel->ApplyDamage(6, -1, nullptr, false, KillType::ShotGun);
  EXPECT_TRUE(barrel->armed());
  EXPECT_FALSE(barrel->exploded()) << "waits its chain delay";
  w.Step(15);
  ASSERT_TRUE(barrel->exploded());
  for (size_t i = 0; i < rs.size(); ++i) {
    EXPECT_NEAR(1000 - rs[i]->hp, cases[i].expected, 0.01f) << "receiver " << i;
    EXPECT_EQ(rs[i]->hits, cases[i].expected > 0 ? 1 : 0) << "receiver " << i;
  }
  EXPECT_EQ(bodyHp->hits, 1);
  EXPECT_NEAR(1000 - bodyHp->hp, 100, 0.01f) << "measured at the arm, 3.5 away";
  // Three receivers and the two-part body. The crate has nothing to damage, and the receivers at
  // 6.98 m and 9 m are not counted.
  EXPECT_EQ(barrel->lastBlastHits(), 4);
  GameObject* fx = w.world.Find("Explosion");
  ASSERT_NE(fx, nullptr) << "the burst";
  EXPECT_GT(fx->GetComponent<ParticleSystem>()->particleCount(), 0);
  EXPECT_LT(glm::distance(fx->transform()->position(), Vec3(0)), 1e-4f);
  w.Step(1);
  // The crate stands at x = -3, so away from the blast is towards negative x.
  EXPECT_LT(rb->velocity().x, -1.f);
  EXPECT_EQ(own->hits, 0) << "a blast never hurts its own object";
}

TEST(ExplosiveObject, SetsOffItsNeighboursInTurn) {
  AiWorld w;
  // 4 m apart with a 5 m radius: each takes 200 x 0.2 = 40 from the one before.
  ExplosiveObject* a = Barrel(w, "A", {-8, 0, 0}, 5, 30);
  // Starts with 30 points, so the 40 from A is enough to arm it, and C gets the same from B. C is
  // 8 m from A, out of its reach, so it can only go off through B.
  ExplosiveObject* b = Barrel(w, "B", {-4, 0, 0}, 5, 30);
  ExplosiveObject* c = Barrel(w, "C", {0, 0, 0}, 5, 30);
  ExplosiveObject* tough = Barrel(w, "Tough", {4, 0, 0}, 5, 50);  // 40 is not enough
  // It is 12 m from C and 8 m from the tough barrel, both beyond 5 m. With a single point, even a
  // slight hit would set it off.
  ExplosiveObject* far = Barrel(w, "Far", {12, 0, 0}, 5, 1);
  ExplosiveObject* all[] = {a, b, c, tough, far};
  int explodedAt[5] = {-1, -1, -1, -1, -1};
  // Exploded barrels are destroyed during the loop, so the Ref has to be tested before the raw
  // pointer is followed.
  Ref<ExplosiveObject> refs[5] = {a, b, c, tough, far};
  w.Step(2);
  a->Explode();
  // The state is read before each step, so frame 0 shows that Explode acts at once, without the
  // delay that a barrel set off by damage waits.
  for (int frame = 0; frame < 120; ++frame) {
    for (int i = 0; i < 5; ++i)
      if (explodedAt[i] < 0 && (!refs[i] || all[i]->exploded())) explodedAt[i] = frame;
    w.Step(1);
  }
  EXPECT_EQ(explodedAt[0], 0);
  EXPECT_FALSE(refs[0] || refs[1] || refs[2]) << "the ones that blew up are gone";
  EXPECT_GT(explodedAt[1], explodedAt[0]);
  EXPECT_GT(explodedAt[2], explodedAt[1]);
  EXPECT_EQ(explodedAt[3], -1);
  EXPECT_EQ(explodedAt[4], -1);
  ASSERT_TRUE(refs[3]);
  EXPECT_FLOAT_EQ(tough->hitPoints, 10.f);
  EXPECT_FLOAT_EQ(far->hitPoints, 1.f);
}

TEST(Mine, GoesOffUnderACharacterOnly) {
  AiWorld w;
  w.Floor();
  GameObject* mineObj = w.world.CreateObject("Mine");
  auto* trigger = mineObj->AddComponent<SphereCollider>();
  trigger->isTrigger = true;
  trigger->radius = 0.6f;
  auto* mine = mineObj->AddComponent<Mine>();
  mine->triggerDelay = 0.2f;
  mine->burstParticles = 0;
  Ref<Mine> mineRef = mine;

  // A crate slid over it does nothing.
  GameObject* crate = w.Box("Crate", {-3, 0.3f, 0}, Vec3(0.5f));
  // Kinematic, so it goes where the loop puts it and neither falls nor gets pushed.
  crate->AddComponent<Rigidbody>()->isKinematic = true;
  // The player has a bare capsule, no body of its own.
  GameObject* pg = w.world.CreateObject("Player");
  pg->transform()->SetPosition({3, 0, 0});
  auto* capsule = pg->AddComponent<CapsuleCollider>();
  capsule->center = {0, 0.9f, 0};
  capsule->radius = 0.3f;
  capsule->height = 1.8f;
  AITarget* player = pg->AddComponent<AITarget>();
  w.Step(2);
  for (int i = 0; i <= 30; ++i) {
    // Moves 0.2 m a frame, less than the crate's 0.5 m width, so it overlaps the trigger on many
    // frames and cannot jump across it.
    crate->transform()->SetPosition({-3 + 6.f * i / 30, 0.3f, 0});
    w.Step(1);
  }
  EXPECT_FALSE(mine->armed());
  crate->transform()->SetPosition({-8, 0.3f, 0});

  player->transform()->SetPosition({0.3f, 0, 0});
  // Two frames are enough to notice the player but far short of the 0.2 s delay, which is 12
  // frames. The 15 that follow carry it past that.
  w.Step(2);
  EXPECT_TRUE(mine->armed());
  EXPECT_FALSE(mine->exploded());
  EXPECT_EQ(player->hitsTaken(), 0);
  w.Step(15);
  EXPECT_FALSE(mineRef) << "blew up and is gone";
  EXPECT_EQ(player->hitsTaken(), 1);
  EXPECT_GT(player->damageTaken(), 100.f);
}

TEST(Mine, AShotSetsItOff) {
  AiWorld w;
  GameObject* g = w.world.CreateObject("Mine");
  g->AddComponent<SphereCollider>()->isTrigger = true;
  auto* mine = g->AddComponent<Mine>();
  mine->triggerDelay = 0.5f;
  mine->chainDelay = 0;
  // No step is run: with a chain delay of zero the blast happens inside this call, and the 0.5 s
  // trigger delay plays no part in a shot.
  mine->ApplyDamage(5, 0, nullptr, false, KillType::Sniper);
  EXPECT_TRUE(mine->exploded());
}

TEST(BreakableObject, BreaksIntoNothingWhenItsPointsRunOut) {
  AiWorld w;
  GameObject* g = w.Box("Crate", {0, 0, 0}, Vec3(1));
  auto* crate = g->AddComponent<BreakableObject>();
  crate->hitPoints = 20;
  Ref<GameObject> ref = g;
  crate->ApplyDamage(10, 0, nullptr, false, KillType::ShotGun);
  // Negative damage must not heal: the points stay at the 10 left by the first hit.
  crate->ApplyDamage(-50, 0, nullptr, false, KillType::ShotGun);
  w.Step(1);
  EXPECT_FALSE(crate->broken());
  EXPECT_FLOAT_EQ(crate->hitPoints, 10);
  LogCapture log;
  // Names a template that does not exist, to show that the crate still breaks and disappears, with
  // a warning in place of pieces.
  crate->brokenTemplate = "Nowhere/Pieces";
  crate->ApplyDamage(10, 0, nullptr, false, KillType::ShotGun);
  EXPECT_TRUE(crate->broken());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no broken pieces"));
  w.Step(1);
  EXPECT_FALSE(ref);
}

TEST(RemoveBody, WaitsItsStayTimeThenSinksAndVanishes) {
  AiWorld w;
  w.Floor();
  GameObject* corpse = w.world.CreateObject("Corpse");
  corpse->transform()->SetPosition({0, 0.25f, 0});
  corpse->AddComponent<BoxCollider>()->size = Vec3(0.5f);
  auto* rb = corpse->AddComponent<Rigidbody>();
  auto* remover = corpse->AddComponent<RemoveBody>();
  // The two seconds that follow equal the whole stay time, so a clock running from creation
  // instead of from enabling would start the sinking too early.
  remover->SetEnabled(false);
  remover->bodyStayTime = 2;
  remover->sinkTime = 1;
  remover->sinkSpeed = 0.5f;
  Ref<GameObject> ref = corpse;
  w.Step(120);
  EXPECT_TRUE(ref) << "disabled, it waits for nothing";

  remover->SetEnabled(true);  // the death
  w.Step(114);                // 1.9 s
  ASSERT_TRUE(ref);
  EXPECT_FALSE(remover->sinking());
  float y = corpse->transform()->position().y;
  w.Step(12);  // 2.1 s
  ASSERT_TRUE(ref);
  EXPECT_TRUE(remover->sinking());
  // A body still driven by physics would rest on the floor instead of passing through it.
  EXPECT_TRUE(rb->isKinematic);
  w.Step(30);
  ASSERT_TRUE(ref);
  // By now it has sunk for about 0.6 s at 0.5 m/s, some 0.3 m.
  EXPECT_LT(corpse->transform()->position().y, y - 0.2f);
  w.Step(40);  // past 3 s
  EXPECT_FALSE(ref);
}

TEST(Ragdoll, HangsOnTheAnimationThenGoesLimpAndFalls) {
  AiWorld w;
  w.Floor();
  GameObject* zombie = w.world.CreateObject("Zombie");
  auto* doll = zombie->AddComponent<Ragdoll>();
  ASSERT_TRUE(doll->built());
  auto bodies = doll->bodies();
  ASSERT_EQ(bodies.size(), 11u);
  for (auto* b : bodies) EXPECT_TRUE(b->isKinematic);
  Rigidbody* hips = doll->Limb("Hips");
  Rigidbody* head = doll->Limb("Head");
  ASSERT_NE(hips, nullptr);
  ASSERT_NE(head, nullptr);
  w.Step(60);
  EXPECT_NEAR(hips->transform()->position().y, 1.0f, 1e-3f) << "kinematic limbs stay where animated";
  // One joint for each limb that has a parent: 11 limbs, with only the root left out.
  EXPECT_EQ(PhysicsWorld::Get(w.world)->jointCount(), 10);

  // Initial gaps between each limb and its parent, to see the joints hold.
  std::vector<float> gaps;
  for (size_t i = 0; i < doll->limbs.size(); ++i) {
    int p = doll->limbs[i].parent;
    // The bodies come in the same order as the limbs, so a limb's parent index also picks the
    // parent's body.
    gaps.push_back(p < 0 ? 0 : glm::distance(bodies[i]->transform()->position(), bodies[p]->transform()->position()));
  }
  // Must come before the push, since a kinematic body does not respond to an impulse.
  doll->GoLimp();
  EXPECT_TRUE(doll->ragdollActive());
  EXPECT_TRUE(doll->AddImpulseAt(head->transform()->position() + Vec3(0, 0.05f, 0), {3, 0, 0}));
  w.Step(2);
  EXPECT_GT(head->velocity().x, 0.5f) << "the push lands on the head";
  w.Step(240);
  EXPECT_LT(hips->transform()->position().y, 0.5f) << "fell";
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_FALSE(bodies[i]->isKinematic);
    EXPECT_GT(bodies[i]->transform()->position().y, -0.05f) << doll->limbs[i].name << " through the floor";
    int p = doll->limbs[i].parent;
    if (p >= 0) {
      EXPECT_LT(glm::distance(bodies[i]->transform()->position(), bodies[p]->transform()->position()), gaps[i] + 0.15f)
          << doll->limbs[i].name << " came off";
    }
  }
  EXPECT_EQ(PhysicsWorld::Get(w.world)->jointCount(), 10);
}

TEST(Ragdoll, RefusesALimbHangingFromALaterOne) {
  AiWorld w;
  GameObject* g = w.world.CreateObject("Odd");
  auto* doll = g->AddComponent<Ragdoll>();
  EXPECT_TRUE(doll->built());
  GameObject* g2 = w.world.CreateObject("Broken");
  // Holds back the component's start until EndConstruction, so the limb list can be replaced
  // before anything is built from it. The first doll, added outside such a block, is built as soon
  // as it is added.
  w.world.BeginConstruction();
  auto* bad = g2->AddComponent<Ragdoll>();
  bad->limbs = {RagdollLimb{.name = "A", .parent = 1}, RagdollLimb{.name = "B", .parent = -1}};
  LogCapture log;
  w.world.EndConstruction();
  EXPECT_FALSE(bad->built());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "hangs from limb 1"));
  // The list is refused as a whole: the valid root B is not left behind as a child.
  EXPECT_EQ(g2->transform()->childCount(), 0);
}
