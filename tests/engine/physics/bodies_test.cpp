// Rigid bodies: the fixed step, gravity, write-back, teleports, kinematic
// motion, forces, explosion falloff and joints.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/log/Log.h"

using namespace physics_test;

namespace {

class Bodies : public PhysicsTest {
 protected:
  Rigidbody* Floating(const std::string& name, const Vec3& pos, float mass = 1.f) {
    Rigidbody* rb = Ball(name, pos, 0.5f, mass);
    rb->useGravity = false;
    rb->angularDrag = 0;
    return rb;
  }
};

TEST_F(Bodies, FallsInFixedStepsAndWritesItsTransform) {
  Rigidbody* ball = Ball("Ball", Vec3(0, 100, 0));
  // Frames of 0.05 s run 2 or 3 fixed steps of 0.02 s; after 1 s exactly 50.
  for (int i = 0; i < 20; ++i) w.Step(0.05f);
  float g = 9.81f, n = 50;
  EXPECT_NEAR(ball->velocity().y, -g * kDt * n, 1e-3f);
  // Semi-implicit Euler: each step moves by the new velocity.
  EXPECT_NEAR(ball->transform()->position().y, 100.f - g * kDt * kDt * n * (n + 1) / 2, 1e-2f);
  EXPECT_EQ(ball->position(), ball->transform()->position());

  Physics::SetGravity(Vec3(0, 0, 0));
  Vec3 v = ball->velocity();
  Steps(10);
  EXPECT_NEAR(glm::length(ball->velocity() - v), 0.f, 1e-4f);
  Physics::SetGravity(Vec3(2, 0, 0));
  ball->useGravity = false;
  Steps(10);
  EXPECT_NEAR(glm::length(ball->velocity() - v), 0.f, 1e-4f);
  ball->useGravity = true;
  Steps(10);
  EXPECT_NEAR(ball->velocity().x, 2.f * 10 * kDt, 1e-3f);
}

TEST_F(Bodies, MovingTheTransformTeleportsAndKeepsVelocity) {
  Rigidbody* ball = Floating("Ball", Vec3(0));
  ball->SetVelocity(Vec3(1, 0, 0));
  Steps(5);
  EXPECT_NEAR(ball->transform()->position().x, 0.1f, 1e-4f);
  ball->transform()->localPosition = Vec3(50, 0, 0);
  Steps(1);
  EXPECT_NEAR(ball->transform()->position().x, 50.02f, 1e-4f);
  EXPECT_NEAR(ball->velocity().x, 1.f, 1e-4f);
  // Found there by queries too.
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Vec3(50, 10, 0), Vec3(0, -1, 0), hit));
}

TEST_F(Bodies, KinematicBodyFollowsItsTransformAndPushes) {
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
  GameObject* pusher = Object("Pusher", Vec3(-3, 1, 0));
  pusher->AddComponent<BoxCollider>()->size = Vec3(1, 2, 2);
  auto* kin = pusher->AddComponent<Rigidbody>();
  kin->isKinematic = true;
  GameObject* crate = Object("Crate", Vec3(0, 0.5f, 0));
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>();
  Steps(10);
  EXPECT_NEAR(pusher->transform()->position().y, 1.f, 1e-5f);  // no gravity on it
  for (int i = 0; i < 100; ++i) {
    pusher->transform()->localPosition.x += 0.05f;  // 2.5 m/s
    Steps(1);
  }
  EXPECT_NEAR(kin->velocity().x, 2.5f, 1e-2f);
  EXPECT_GT(crate->transform()->position().x, 1.5f);
  EXPECT_GT(crate->transform()->position().x, pusher->transform()->position().x);
  // MovePosition drives it too, and its transform follows.
  kin->MovePosition(Vec3(-10, 1, 0));
  Steps(1);
  EXPECT_NEAR(pusher->transform()->position().x, -10.f, 1e-5f);
}

// A body let go (kinematic -> dynamic) with no call on it before a step whose
// length differs from the last one (bullet time starting) must still fall,
// whether the new step is shorter or longer.
TEST_F(Bodies, LetGoJustAsTheStepChangesStillFalls) {
  for (float step : {kDt * 0.35f, kDt * 2.f}) {
    SCOPED_TRACE(step);
    Rigidbody* rb = Ball("Limb", Vec3(0, 10, 0));
    rb->isKinematic = true;
    Steps(3);
    rb->isKinematic = false;
    w.clock().fixedDeltaTime = step;
    for (int i = 0; i < 20; ++i) w.Step(step);
    EXPECT_LT(rb->transform()->position().y, 10.f - 0.4f * 9.81f * (20 * step) * (20 * step));
    w.clock().fixedDeltaTime = kDt;
    w.DestroyImmediate(rb->gameObject());
  }
}

TEST_F(Bodies, ForceModesScaleByMassAndTime) {
  struct Case {
    ForceMode mode;
    float expected;  // speed after one step with (1, 0, 0) on a 2 kg body
  };
  const Case cases[] = {{ForceMode::Force, 0.5f * kDt},
                        {ForceMode::Acceleration, kDt},
                        {ForceMode::Impulse, 0.5f},
                        {ForceMode::VelocityChange, 1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody* rb = Floating("Body", Vec3(0), 2.f);
    rb->AddForce(Vec3(1, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);
    // Forces last one step only.
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);
    w.Destroy(rb->gameObject());
    Steps(1);
  }
  // Kinematic bodies ignore them; a body not yet in the scene keeps them for later.
  Rigidbody* kin = Floating("Kin", Vec3(5, 0, 0));
  kin->isKinematic = true;
  kin->AddForce(Vec3(100, 0, 0), ForceMode::VelocityChange);
  Steps(1);
  EXPECT_EQ(kin->transform()->position().x, 5.f);
  GameObject* late = Object("Late", Vec3(10, 0, 0));
  late->SetActive(false);
  auto* rb = late->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->AddForce(Vec3(0, 0, 3), ForceMode::VelocityChange);
  late->SetActive(true);
  Steps(1);
  EXPECT_NEAR(rb->velocity().z, 3.f, 1e-5f);
}

TEST_F(Bodies, TorqueAndOffCentreForcesSpin) {
  Rigidbody* a = Floating("A", Vec3(0));
  a->AddForceAtPosition(Vec3(0, 0, 1), Vec3(0.5f, 0, 0), ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(a->velocity().z, 1.f, 1e-4f);
  EXPECT_LT(a->angularVelocity().y, -1.f);  // r x F = (0.5,0,0) x (0,0,1) = (0,-0.5,0)

  Rigidbody* b = Floating("B", Vec3(10, 0, 0));
  b->transform()->SetEulerAngles(Vec3(0, 0, 90));  // local y now points along -x
  b->maxAngularVelocity = 100;
  Physics::SyncTransforms();
  b->AddRelativeTorque(Vec3(0, 1, 0), ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(b->angularVelocity().x, -1.f, 1e-3f);
  EXPECT_NEAR(b->angularVelocity().y, 0.f, 1e-3f);

  // The angular speed limit holds.
  Rigidbody* c = Floating("C", Vec3(20, 0, 0));
  c->AddTorque(Vec3(0, 50, 0), ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(glm::length(c->angularVelocity()), 7.f, 1e-3f);
}

TEST_F(Bodies, FrozenAxesStayPut) {
  Rigidbody* rb = Ball("Spinner", Vec3(0, 5, 0));
  rb->constraints = kFreezeAll & ~kFreezePositionY;
  rb->AddForce(Vec3(10, 0, 10), ForceMode::VelocityChange);
  rb->AddTorque(Vec3(5, 5, 5), ForceMode::VelocityChange);
  Steps(10);
  Vec3 p = rb->transform()->position();
  EXPECT_EQ(p.x, 0.f);
  EXPECT_EQ(p.z, 0.f);
  EXPECT_LT(p.y, 5.f);
  EXPECT_NEAR(QuatAngle(rb->transform()->rotation(), Quat(1, 0, 0, 0)), 0.f, 1e-3f);
}

TEST_F(Bodies, ExplosionFallsOffWithDistanceToTheNearestPoint) {
  struct Case {
    float centreDistance;  // blast to the ball's centre; the ball's radius is 0.5
    float radius;
    float expectedSpeed;  // 100 N s impulse on 1 kg
  };
  const Case cases[] = {
      {0.5f, 10.f, 100.f},                      // touching: nearest point at the blast
      {2.5f, 10.f, 80.f},                       // nearest point 2 m away
      {5.5f, 10.f, 50.f},  {10.5f, 10.f, 0.f},  // exactly at the edge
      {12.f, 10.f, 0.f},                        // outside
      {30.f, 0.f, 100.f},                       // radius 0: full force anywhere
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centreDistance << " / " << c.radius);
    Rigidbody* rb = Floating("Target", Vec3(x + c.centreDistance, 0, 0));
    rb->maxAngularVelocity = 1000;
    rb->AddExplosionForce(100.f, Vec3(x, 0, 0), c.radius, 0.f, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(glm::length(rb->velocity()), c.expectedSpeed, 1e-2f);
    if (c.expectedSpeed > 0) {
      EXPECT_NEAR(rb->velocity().y, 0.f, 1e-3f);
      EXPECT_GT(rb->velocity().x, 0.f);
    }
    x += 100;
  }
}

TEST_F(Bodies, ExplosionUpwardsModifierLiftsAndSpins) {
  // As the exploding zombie does: blast force times mass, radius 7, upward modifier 3.
  GameObject* crate = Object("Crate", Vec3(3, 0, 0));
  crate->AddComponent<BoxCollider>();
  auto* rb = crate->AddComponent<Rigidbody>();
  rb->mass = 4;
  rb->useGravity = false;
  rb->AddExplosionForce(15.f * rb->mass, Vec3(0, 0, 0), 7.f, 3.f, ForceMode::Impulse);
  Steps(1);
  Vec3 v = rb->velocity();
  float falloff = 1.f - 2.5f / 7.f;  // nearest point: the near face at x = 2.5
  EXPECT_NEAR(glm::length(v), 15.f * falloff, 1e-2f);
  EXPECT_NEAR(v.y / v.x, 1.f, 1e-3f);                   // from (0, -3, 0) to (3, 0, 0)
  EXPECT_GT(glm::length(rb->angularVelocity()), 0.1f);  // pushed at the face, not the centre
  // Kinematic bodies and bodies without a scene are left alone.
  rb->isKinematic = true;
  rb->AddExplosionForce(1000.f, Vec3(0), 7.f);
  EXPECT_EQ(rb->velocity(), Vec3(0));
  LogCapture log;
  rb->isKinematic = false;
  rb->AddExplosionForce(10.f, Vec3(0), -1.f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "radius"));
}

TEST_F(Bodies, CentreOfMassFollowsTheShapes) {
  GameObject* g = Object("Hammer", Vec3(0, 10, 0));
  auto* head = g->AddComponent<BoxCollider>();
  head->center = Vec3(2, 0, 0);
  auto* rb = g->AddComponent<Rigidbody>();
  rb->useGravity = false;
  EXPECT_NEAR(rb->centerOfMass().x, 2.f, 1e-4f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 2.f, 1e-4f);
  // A push through the centre of mass moves it without turning it.
  rb->AddForceAtPosition(Vec3(0, 1, 0), Vec3(2, 10, 0), ForceMode::Impulse);
  Steps(5);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.f, 1e-4f);
  EXPECT_NEAR(g->transform()->position().x, 0.f, 1e-4f);
  EXPECT_NEAR(rb->GetPointVelocity(Vec3(5, 10, 0)).y, 1.f, 1e-3f);
}

TEST_F(Bodies, SleepsWhenStillUnlessToldNotTo) {
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  Rigidbody* a = Ball("A", Vec3(0, 0.5f, 0));
  Rigidbody* b = Ball("B", Vec3(5, 0.5f, 0));
  b->sleepThreshold = 0;
  Steps(200);
  EXPECT_TRUE(a->IsSleeping());
  EXPECT_FALSE(b->IsSleeping());
  a->AddForce(Vec3(0, 5, 0), ForceMode::VelocityChange);
  EXPECT_FALSE(a->IsSleeping());
  Steps(5);
  EXPECT_GT(a->transform()->position().y, 0.55f);
}

TEST_F(Bodies, ConcaveMeshOnAMovingBodyBecomesItsHull) {
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  LogCapture log;
  GameObject* g = Object("Rock", Vec3(0, 2, 0));
  auto* mesh = g->AddComponent<MeshCollider>();
  // A tetrahedron given as open triangles.
  mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {0, 1, 2, 0, 3, 1});
  g->AddComponent<Rigidbody>();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "convex hull"));
  Steps(100);
  EXPECT_NEAR(g->transform()->position().y, 0.f, 0.05f);  // rests on the floor
}

// ---------------------------------------------------------------------------
// Joints

TEST_F(Bodies, HingeTurnsOnlyAboutItsAxisWithinLimits) {
  GameObject* door = Object("Door", Vec3(0, 1, 0));
  door->AddComponent<BoxCollider>()->size = Vec3(1, 2, 0.1f);
  auto* rb = door->AddComponent<Rigidbody>();
  rb->useGravity = false;
  auto* hinge = door->AddComponent<HingeJoint>();
  hinge->anchor = Vec3(-0.5f, 0, 0);  // the left edge
  hinge->axis = Vec3(0, 1, 0);
  hinge->useLimits = true;
  hinge->limits = {-30.f, 30.f};
  Steps(1);
  ASSERT_TRUE(hinge->active());
  EXPECT_EQ(physics->jointCount(), 1);
  for (int i = 0; i < 100; ++i) {
    rb->AddForceAtPosition(Vec3(0, 0, 20), door->transform()->TransformPoint(Vec3(0.5f, 0, 0)));
    rb->AddForce(Vec3(0, 5, 0));  // tries to lift it off the hinge
    Steps(1);
  }
  EXPECT_NEAR(std::abs(hinge->angle()), 30.f, 3.f);
  Vec3 e = door->transform()->eulerAngles();
  EXPECT_NEAR(std::min(e.x, 360.f - e.x), 0.f, 1.f);
  EXPECT_NEAR(std::min(e.z, 360.f - e.z), 0.f, 1.f);
  // The hinge edge stays where it was.
  Vec3 edge = door->transform()->TransformPoint(Vec3(-0.5f, 0, 0));
  EXPECT_NEAR(glm::length(edge - Vec3(-0.5f, 1, 0)), 0.f, 0.02f);
}

TEST_F(Bodies, CharacterJointLimitsFollowTheirAxes) {
  // A limb hanging from a fixed point, twisting about its length (-y), swinging
  // about x (swing axis) and z (normal to both).
  struct Case {
    Vec3 spin;  // world angular velocity given at the start
    float limit;
  };
  const Case cases[] = {
      {Vec3(2, 0, 0), 10.f},   // swing1Limit
      {Vec3(0, 0, 2), 60.f},   // swing2Limit
      {Vec3(0, -2, 0), 70.f},  // positive twist about -y: highTwistLimit
      {Vec3(0, 2, 0), 20.f},   // negative twist: lowTwistLimit
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spin.x << " " << c.spin.y << " " << c.spin.z);
    GameObject* limb = Object("Limb", Vec3(x, 0, 0));
    x += 10;
    auto* cap = limb->AddComponent<CapsuleCollider>();
    cap->radius = 0.1f;
    cap->height = 1;
    auto* rb = limb->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0;
    auto* j = limb->AddComponent<CharacterJoint>();
    j->anchor = Vec3(0, 0.5f, 0);
    j->axis = Vec3(0, -1, 0);
    j->swingAxis = Vec3(1, 0, 0);
    j->swing1Limit.limit = 10;
    j->swing2Limit.limit = 60;
    j->lowTwistLimit.limit = -20;
    j->highTwistLimit.limit = 70;
    Steps(1);
    rb->SetAngularVelocity(c.spin);
    float most = 0;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      Quat q = limb->transform()->rotation();
      most = std::max(most, glm::degrees(glm::angle(q)));
      EXPECT_NEAR(std::abs(glm::dot(glm::axis(q), glm::normalize(c.spin))), 1.f, 0.01f);
    }
    EXPECT_NEAR(most, c.limit, 3.f);
  }
}

TEST_F(Bodies, RagdollLimbsHangTogetherThroughTheKinematicSwitch) {
  // Hips with a thigh and a shin below, as a character's bones.
  GameObject* hips = Object("Hips", Vec3(0, 3, 0));
  hips->AddComponent<BoxCollider>()->size = Vec3(0.4f, 0.2f, 0.2f);
  GameObject* thigh = w.CreateObject("Thigh", hips);
  thigh->transform()->localPosition = Vec3(0, -0.5f, 0);
  auto* tc = thigh->AddComponent<CapsuleCollider>();
  tc->radius = 0.08f;
  tc->height = 0.8f;
  GameObject* shin = w.CreateObject("Shin", thigh);
  shin->transform()->localPosition = Vec3(0, -0.8f, 0);
  auto* sc = shin->AddComponent<CapsuleCollider>();
  sc->radius = 0.07f;
  sc->height = 0.8f;
  std::vector<Rigidbody*> bones;
  for (GameObject* g : {hips, thigh, shin}) {
    auto* rb = g->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    bones.push_back(rb);
  }
  auto* hipJoint = thigh->AddComponent<CharacterJoint>();
  hipJoint->connectedBody = bones[0];
  hipJoint->anchor = Vec3(0, 0.4f, 0);
  hipJoint->axis = Vec3(0, -1, 0);
  auto* knee = shin->AddComponent<HingeJoint>();
  knee->connectedBody = bones[1];
  knee->anchor = Vec3(0, 0.4f, 0);
  knee->axis = Vec3(1, 0, 0);
  knee->useLimits = true;
  knee->limits = {0.f, 120.f};
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  Steps(5);
  EXPECT_EQ(physics->jointCount(), 2);
  // Kinematic bones follow the animated pose.
  hips->transform()->localPosition = Vec3(1, 3, 0);
  Steps(1);
  EXPECT_NEAR(shin->transform()->position().x, 1.f, 1e-4f);

  // Let go: every body dynamic, pushed at the hips.
  for (Rigidbody* rb : bones) rb->isKinematic = false;
  bones[0]->AddForce(Vec3(3, 0, 0), ForceMode::VelocityChange);
  Steps(150);
  EXPECT_EQ(physics->jointCount(), 2);
  Vec3 hipAnchor = thigh->transform()->TransformPoint(Vec3(0, 0.4f, 0));
  Vec3 kneeAnchor = shin->transform()->TransformPoint(Vec3(0, 0.4f, 0));
  // The hip joint sits 0.1 below the hips' origin, as it did when it took hold.
  EXPECT_NEAR(glm::length(hips->transform()->InverseTransformPoint(hipAnchor) - Vec3(0, -0.1f, 0)), 0.f, 0.05f);
  EXPECT_NEAR(glm::length(kneeAnchor - thigh->transform()->TransformPoint(Vec3(0, -0.4f, 0))), 0.f, 0.05f);
  EXPECT_LT(hips->transform()->position().y, 1.f);  // fell down
  EXPECT_GT(hips->transform()->position().y, 0.f);  // onto the floor, not through it
  // Each bone's transform matches its body, parents written before children.
  for (Rigidbody* rb : bones) EXPECT_NEAR(glm::length(rb->position() - rb->transform()->position()), 0.f, 1e-4f);
}

TEST_F(Bodies, JointsBreakAndLetGoOfDestroyedBodies) {
  Rigidbody* anchorBody = Floating("Anchor", Vec3(0, 5, 0));
  anchorBody->isKinematic = true;
  Rigidbody* weight = Ball("Weight", Vec3(0, 4, 0), 0.5f, 50.f);
  auto* rope = weight->gameObject()->AddComponent<FixedJoint>();
  rope->connectedBody = anchorBody;
  rope->breakForce = 100.f;  // the 50 kg weight pulls with about 490 N
  Ref<FixedJoint> ropeRef(rope);
  Steps(20);
  EXPECT_FALSE(ropeRef);  // broke and was removed
  EXPECT_EQ(physics->jointCount(), 0);
  EXPECT_LT(weight->transform()->position().y, 3.5f);

  Rigidbody* hook = Floating("Hook", Vec3(10, 5, 0));
  Rigidbody* lamp = Ball("Lamp", Vec3(10, 4, 0));
  auto* chain = lamp->gameObject()->AddComponent<CharacterJoint>();
  chain->connectedBody = hook;
  Steps(5);
  EXPECT_TRUE(chain->active());
  EXPECT_NEAR(lamp->transform()->position().y, 4.f, 0.05f);
  w.Destroy(hook->gameObject());
  Steps(20);
  EXPECT_FALSE(chain->active());
  EXPECT_LT(lamp->transform()->position().y, 3.f);  // falls instead of hanging in the air

  // A joint without a body of its own says so and waits.
  LogCapture log;
  Object("Loose", Vec3(30, 0, 0))->AddComponent<HingeJoint>();
  Steps(1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "needs a Rigidbody"));
}

TEST_F(Bodies, ComponentsOrderDoesNotMatter) {
  // Body first, then the collider; and a collider that was static before the body came.
  GameObject* a = Object("A", Vec3(0, 5, 0));
  a->AddComponent<Rigidbody>();
  a->AddComponent<SphereCollider>();
  GameObject* b = Object("B", Vec3(3, 5, 0));
  auto* bc = b->AddComponent<SphereCollider>();
  EXPECT_EQ(bc->attachedRigidbody(), nullptr);
  auto* brb = b->AddComponent<Rigidbody>();
  EXPECT_EQ(bc->attachedRigidbody(), brb);
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  Steps(100);
  EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(b->transform()->position().y, 0.5f, 0.02f);
  // Removing the body leaves the collider static where it is.
  w.Destroy(brb);
  Steps(1);
  EXPECT_EQ(bc->attachedRigidbody(), nullptr);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, bc);
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST(PhysicsWorldLifetime, AWorldOutlivingItsPhysicsLetsTheCollidersGo) {
  World w;
  auto physics = std::make_unique<PhysicsWorld>();
  w.AddSystem(physics.get());
  GameObject* g = w.CreateObject("Ball");
  g->AddComponent<SphereCollider>();
  g->AddComponent<Rigidbody>();
  w.Step(kDt);
  EXPECT_NE(g->GetComponent<Collider>()->physicsState(), nullptr);
  w.RemoveSystem(physics.get());
  physics.reset();
  EXPECT_EQ(g->GetComponent<Collider>()->physicsState(), nullptr);
  w.Step(kDt);
  w.Destroy(g);
  w.Step(kDt);  // no physics left to talk to, and nothing breaks
}

}  // namespace

// Queries between steps see every body where the step left it: a falling
// body (moved by the step) and a kinematic one (moved by its transform).
TEST_F(Bodies, QueriesAfterAStepFindBodiesWhereTheyAre) {
  Rigidbody* ball = Ball("Ball", Vec3(0, 10, 0));
  GameObject* crate = Object("Crate", Vec3(5, 1, 0));
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>()->isKinematic = true;
  auto down = [&](float x) {
    RaycastHit hit;
    bool got = physics->Raycast(Vec3(x, 50, 0), Vec3(0, -1, 0), &hit, 100.f, ~0, QueryTriggerInteraction::Ignore);
    return got ? hit.point.y : -1.f;
  };
  for (int i = 0; i < 40; ++i) {
    Steps(1);
    EXPECT_NEAR(down(0), ball->transform()->position().y + 0.5f, 1e-3f) << "step " << i;
    crate->transform()->localPosition.x += 0.25f;
    Steps(1);
    float x = crate->transform()->position().x;
    EXPECT_NEAR(down(x), 1.5f, 1e-3f) << "step " << i;
    EXPECT_LT(down(x - 0.6f), 0.f) << "nothing left behind";
  }
}

// A joint changed while both of its limbs are still kinematic takes the
// change once a limb moves under physics.
TEST_F(Bodies, AJointChangedWhileKinematicTakesTheChangeWhenLetGo) {
  Rigidbody* anchorBody = Floating("Anchor", Vec3(0, 5, 0));
  anchorBody->isKinematic = true;
  Rigidbody* weight = Ball("Weight", Vec3(0, 4, 0), 0.5f, 50.f);
  weight->isKinematic = true;
  auto* rope = weight->gameObject()->AddComponent<FixedJoint>();
  rope->connectedBody = anchorBody;
  Ref<FixedJoint> ropeRef(rope);
  Steps(5);
  EXPECT_EQ(physics->jointCount(), 1);
  rope->breakForce = 100.f;  // the 50 kg weight will pull with about 490 N
  Steps(5);
  weight->isKinematic = false;
  Steps(20);
  EXPECT_FALSE(ropeRef);
  EXPECT_LT(weight->transform()->position().y, 3.5f);
}
