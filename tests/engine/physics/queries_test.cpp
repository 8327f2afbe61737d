// Ray casts, line casts, sphere and capsule casts and overlaps: what they hit,
// what they report, and what masks and trigger settings leave out.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/log/Log.h"

using namespace physics_test;

namespace {

// Queries read the physics scene and not the transforms. A pose changed after creation is seen
// only after SyncTransforms, a step or with autoSyncTransforms on, so most tests sync once their
// scene is set up.
class Queries : public PhysicsTest {};

TEST_F(Queries, RaycastReportsPointNormalDistanceAndOwners) {
  // Centred at z = 10 and 2 m deep, so the near face is at z = 9. It spans x = -2 to 2, which
  // leaves the ray at x = 3 free to reach the ball.
  BoxCollider* wall = Box("Wall", Vec3(0, 0, 10), Vec3(4, 4, 2));
  Rigidbody* ball = Ball("Ball", Vec3(3, 0, 5));
  ball->useGravity = false;
  physics->SyncTransforms();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_EQ(hit.gameObject, wall->gameObject());
  EXPECT_EQ(hit.transform, wall->transform());
  // A collider without a body reports its own transform and a null rigidbody.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 9.f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 9.f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);

  // A body's collider reports the body, and a direction that is not unit
  // length still measures distance in metres.
  ASSERT_TRUE(Physics::Raycast(Vec3(3, 0, 0), Vec3(0, 0, 7), hit));
  EXPECT_EQ(hit.rigidbody, ball);
  EXPECT_EQ(hit.transform, ball->transform());
  // 5 m to the centre less the radius of 0.5. Were the direction's length of 7 not taken out, the
  // distance would be a seventh of this.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 0, -1)), 0.f, 1e-4f);

  // Ends 0.1 m short of the face at 9.
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 8.9f));
  ASSERT_TRUE(Physics::Raycast(Ray(Vec3(0), Vec3(0, 0, 1)), hit));  // a camera's ray
  EXPECT_EQ(hit.collider, wall);
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, -1)));
}

TEST_F(Queries, EveryShapeIsHitExactlyAndNotFromInside) {
  struct Case {
    const char* name;
    float expected;  // distance from x = -10 along +x
  };
  Box("Box", Vec3(0, 0, 0), Vec3(2, 1, 1));  // face at x = -1
  auto* cap = Object("Capsule", Vec3(0, 0, 10))->AddComponent<CapsuleCollider>();
  cap->direction = 0;  // along x: tip at x = -1.5
  cap->height = 3;
  // The height of 3 includes both round ends, so the tip is 1.5 m from the centre whatever the
  // radius.
  cap->radius = 0.5f;
  auto* mesh = Object("Mesh", Vec3(0, 0, 20))->AddComponent<MeshCollider>();
  // A quad facing -x at x = 2.
  mesh->SetMesh({{2, -1, -1}, {2, 1, -1}, {2, 1, 1}, {2, -1, 1}}, {0, 2, 1, 0, 3, 2});
  auto* hull = Object("Hull", Vec3(0, 0, 30))->AddComponent<MeshCollider>();
  hull->convex = true;
  // Only the eight corners of a 2 m cube and no triangles: a convex mesh gets its faces from the
  // points. convex is set first, so the empty index list is not taken for an empty mesh.
  hull->SetMesh({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
                {});
  Sphere("Sphere", Vec3(0, 0, 40), 2.f);
  physics->SyncTransforms();

  // The shapes stand 10 m apart along z in this same order, and z below grows with the loop. A new
  // case needs a shape at the matching place.
  const Case cases[] = {{"Box", 9.f}, {"Capsule", 8.5f}, {"Mesh", 12.f}, {"Hull", 9.f}, {"Sphere", 8.f}};
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    // The expected distance is the x of the surface plus 10: the capsule's tip at -1.5 gives 8.5
    // and the mesh at 2 gives 12.
    ASSERT_TRUE(Physics::Raycast(Vec3(-10, 0, z), Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.gameObject->name, c.name);
    EXPECT_NEAR(hit.distance, c.expected, 2e-3f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
    // From inside a solid (or behind the mesh's front face) nothing is hit.
    EXPECT_FALSE(Physics::Raycast(Vec3(c.expected - 10.f + 0.1f, 0, z), Vec3(1, 0, 0), 5.f));
    z += 10;
  }
  // The mesh's back face counts once back faces are asked for.
  physics->queriesHitBackfaces = true;
  RaycastHit back;
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 0, 20), Vec3(-1, 0, 0), back));
  // From x = 5 to the quad at x = 2. The quad itself faces -x, so its normal is turned round for
  // this hit.
  EXPECT_NEAR(back.distance, 3.f, 1e-4f);
  EXPECT_NEAR(back.normal.x, 1.f, 1e-4f);  // faces the ray
}

TEST_F(Queries, ScaleAndRotationApplyToShapes) {
  BoxCollider* b = Box("Scaled", Vec3(0), Vec3(1));
  b->center = Vec3(0, 1, 0);
  // Scale is applied before the rotation: the box measures 4 x 2 x 1 and after the quarter turn
  // about y spans 1 m in x and 4 m in z.
  b->transform()->localScale = Vec3(4, 2, 1);
  b->transform()->SetEulerAngles(Vec3(0, 90, 0));  // the 4 m side now runs along z
  SphereCollider* s = Sphere("Round", Vec3(0, 0, 20), 0.5f);
  // The radius becomes 0.5 * 3 = 1.5 in all directions, so the sphere stays a sphere and the ray
  // along x below hits at 10 - 1.5 = 8.5.
  s->transform()->localScale = Vec3(1, 3, 1);  // radius follows the largest axis
  physics->SyncTransforms();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 2, -10), Vec3(0, 0, 1), hit));  // centre raised by 1 * 2
  // The half length along z is 2, so the near face is at z = -2.
  EXPECT_NEAR(hit.distance, 8.f, 1e-4f);
  // The box is centred at y = 2 and is 2 m high, so it ends at y = 3 and this ray passes just
  // above.
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 3.1f, -10), Vec3(0, 0, 1), 20.f));
  ASSERT_TRUE(Physics::Raycast(Vec3(-10, 0, 20), Vec3(1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);

  Bounds bb = b->bounds();
  EXPECT_NEAR(bb.center.y, 2.f, 1e-4f);
  EXPECT_NEAR(bb.extents.x, 0.5f, 1e-4f);
  EXPECT_NEAR(bb.extents.y, 1.f, 1e-4f);
  EXPECT_NEAR(bb.extents.z, 2.f, 1e-4f);
}

TEST_F(Queries, LayerMasksAndTriggerChoice) {
  // Along the ray the boxes stand in the order Hidden (1.5), Zone (3), Near (5), Far (9). Each
  // case expects the nearest one that its mask and trigger setting let through.
  Box("Near", Vec3(0, 0, 5), Vec3(1), 8);
  BoxCollider* trig = Box("Zone", Vec3(0, 0, 3), Vec3(1));
  trig->isTrigger = true;
  Box("Far", Vec3(0, 0, 9), Vec3(1), 13);
  Box("Hidden", Vec3(0, 0, 1.5f), Vec3(1), 2);  // "Ignore Raycast"
  physics->SyncTransforms();

  struct Case {
    int mask;
    QueryTriggerInteraction triggers;
    bool globalTriggers;
    const char* expect;  // nullptr: no hit
  };
  // The global flag matters only with UseGlobal: the Ignore row sets it to true and still skips
  // the zone, and the Collide row sets it to false and still hits it. The mask without bits 8 and
  // 0 keeps bit 2, so Hidden is hit first.
  const Case cases[] = {
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, "Zone"},
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, "Near"},
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, "Near"},
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false, "Zone"},
      {1 << 13, QueryTriggerInteraction::Collide, true, "Far"},
      {~(1 << 8) & ~1, QueryTriggerInteraction::Collide, true, "Hidden"},
      {Physics::AllLayers, QueryTriggerInteraction::Ignore, true, "Hidden"},
      {1 << 20, QueryTriggerInteraction::Collide, true, nullptr},
      {0, QueryTriggerInteraction::Collide, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " expect " << (c.expect ? c.expect : "none"));
    physics->queriesHitTriggers = c.globalTriggers;
    RaycastHit hit;
    bool got = Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.f, c.mask, c.triggers);
    ASSERT_EQ(got, c.expect != nullptr);
    // The hit is read only after a success, because a miss has nothing to report.
    if (got) {
      EXPECT_EQ(hit.gameObject->name, c.expect);
    }
    // The same filters apply to sphere casts, line casts and overlaps.
    RaycastHit shot;
    // Hidden's near face is at z = 1, so the small sphere starts clear of it and nothing is
    // skipped for touching at the start.
    bool swept = Physics::SphereCast(Vec3(0), 0.1f, Vec3(0, 0, 1), shot, 100.f, c.mask, c.triggers);
    ASSERT_EQ(swept, c.expect != nullptr);
    if (swept) {
      EXPECT_EQ(shot.gameObject->name, c.expect);
    }
    // Ends at z = 12, behind the last box, so only the filters decide the result.
    EXPECT_EQ(Physics::Linecast(Vec3(0), Vec3(0, 0, 12), c.mask, c.triggers), c.expect != nullptr);
  }
  physics->queriesHitTriggers = true;
  // AllLayers takes in the hidden layer too, and the global flag above lets the zone count, so all
  // four are returned, nearest first.
  auto all = Physics::RaycastAll(Vec3(0), Vec3(0, 0, 1), 100.f, Physics::AllLayers);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].gameObject->name, "Hidden");
  EXPECT_EQ(all[3].gameObject->name, "Far");
  // The sphere covers z = 2.8 to 5.2 and so touches Zone (up to 3.5) and Near (from 4.5), but
  // neither Hidden nor Far. The mask or the trigger setting then takes one of the two away.
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 4), 1.2f, 1 << 8).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 4), 1.2f, Physics::AllLayers, QueryTriggerInteraction::Ignore).size(),
            1u);
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 4), 1.2f).size(), 2u);
}

TEST_F(Queries, SphereCastTouchesTheSurfaceAndSkipsWhatItStartsIn) {
  Box("Wall", Vec3(0, 0, 10), Vec3(4, 4, 2));
  Sphere("Ball", Vec3(0, 5, 10), 1.f);
  auto* cap = Object("Post", Vec3(-10, 0, 0))->AddComponent<CapsuleCollider>();
  cap->height = 4;
  physics->SyncTransforms();

  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.5f, Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject->name, "Wall");
  // The distance is how far the centre travels: the face at 9 less the radius of 0.5. The point
  // lies on the wall, not at the centre.
  EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 9.f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);

  // Across the box's edge the rounded sweep meets the edge, not the face.
  ASSERT_TRUE(Physics::SphereCast(Vec3(0, 2.3f, 0), 0.5f, Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject->name, "Wall");
  // The centre passes 0.3 above the wall's top edge at y = 2. At contact the edge is 0.5 away, so
  // the centre is sqrt(0.25 - 0.09) = 0.4 before the face and has travelled 8.6. The normal's y is
  // then 0.3 / 0.5 = 0.6.
  float expected = 9.f - std::sqrt(0.25f - 0.3f * 0.3f);
  EXPECT_NEAR(hit.distance, expected, 1e-3f);
  EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);
  EXPECT_GT(hit.normal.y, 0.5f);

  // Sphere against sphere: centres meet at radius 1.5.
  ASSERT_TRUE(Physics::SphereCast(Vec3(0, 5, 0), 0.5f, Vec3(0, 0, 1), hit));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);

  // A sweep starting in contact skips that collider; the ...All form reports it at 0.
  EXPECT_FALSE(Physics::SphereCast(Vec3(-10, 0, 0.9f), 0.5f, Vec3(0, 0, 1), hit, 3.f));
  auto all = Physics::SphereCastAll(Vec3(-10, 0, 0.9f), 0.5f, Vec3(0, 0, 1), 3.f);
  // The same sweep as above, which found nothing in its single form.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].distance, 0.f);
  // With no distance travelled there is no point of first contact, so the normal expected is the
  // sweep direction reversed.
  EXPECT_NEAR(all[0].normal.z, -1.f, 1e-6f);
}

TEST_F(Queries, CapsuleCastAndOverlapCapsuleForMovement) {
  BoxCollider* floor = Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  // The step's near face is at z = 2.5 and its top at y = 0.5.
  Box("Step", Vec3(0, 0.25f, 3), Vec3(4, 0.5f, 1));
  auto* ramp = Object("Ramp", Vec3(10, 0, 0))->AddComponent<MeshCollider>();
  // The slope rises 2 m over 2 m, so its normal leans equally towards -x and +y, about 0.71 each.
  ramp->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 2, 1}, {1, 2, -1}}, {0, 1, 2, 0, 2, 3});
  physics->SyncTransforms();

  // A standing capsule, 2 m tall with radius 0.4, lifted 1 cm off the floor.
  Vec3 feet(0, 0.41f, 0), head(0, 1.61f, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::CapsuleCast(feet, head, 0.4f, Vec3(0, 0, 1), hit, 10.f));
  EXPECT_EQ(hit.gameObject->name, "Step");
  // 2.5 less the radius of 0.4. The lower sphere's centre at 0.41 is below the step's top at 0.5,
  // so the capsule meets the flat face and the normal is level.
  EXPECT_NEAR(hit.distance, 2.1f, 5e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-2f);
  // Straight down it meets the floor after the 1 cm gap.
  ASSERT_TRUE(Physics::CapsuleCast(feet, head, 0.4f, Vec3(0, -1, 0), hit, 1.f));
  EXPECT_EQ(hit.collider, floor);
  EXPECT_NEAR(hit.distance, 0.01f, 5e-3f);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-2f);
  // Towards the ramp (a concave mesh) along x.
  ASSERT_TRUE(Physics::CapsuleCast(Vec3(5, 1.f, 0), Vec3(5, 2.f, 0), 0.4f, Vec3(1, 0, 0), hit, 10.f));
  EXPECT_EQ(hit.gameObject->name, "Ramp");
  EXPECT_GT(hit.normal.y, 0.5f);
  EXPECT_LT(hit.normal.x, -0.5f);

  // The two points are the centres of the end spheres. At 0.39 the lower one reaches 1 cm into the
  // floor, while feet at 0.41 leaves a gap of 1 cm and finds nothing.
  auto touching = Physics::OverlapCapsule(Vec3(0, 0.39f, 0), head, 0.4f);
  ASSERT_EQ(touching.size(), 1u);
  EXPECT_EQ(touching[0], floor);
  EXPECT_TRUE(Physics::OverlapCapsule(feet, head, 0.4f).empty());
  // Stands 0.2 above the floor with its front at z = 2.7, so it is the step that it touches.
  EXPECT_TRUE(Physics::CheckCapsule(Vec3(0, 0.6f, 2.3f), Vec3(0, 1.6f, 2.3f), 0.4f));
  // At x = 10 the slope is 1 m high, so this box is centred on the surface and the next one sits
  // half a metre above it.
  EXPECT_EQ(Physics::OverlapBox(Vec3(10, 1, 0), Vec3(0.2f)).size(), 1u);  // on the ramp's slope
  EXPECT_TRUE(Physics::OverlapBox(Vec3(10, 1.5f, 0), Vec3(0.2f)).empty());

  // Push-out: a capsule sunk 0.1 into the floor.
  Collider* probe = Object("Probe", Vec3(30, 0, 0))->AddComponent<CapsuleCollider>();
  // Set before the test below, which takes the shape from the collider but its pose from the
  // arguments. The probe itself stands out of the way at x = 30.
  static_cast<CapsuleCollider*>(probe)->radius = 0.4f;
  Vec3 dir;
  float dist;
  ASSERT_TRUE(Physics::ComputePenetration(*probe, Vec3(0, 0.9f, 0), Quat(1, 0, 0, 0), *floor,
                                          floor->transform()->position(), Quat(1, 0, 0, 0), dir, dist));
  // The direction moves the first collider out of the second, here the capsule up by the 0.1 it
  // had sunk in.
  EXPECT_NEAR(dir.y, 1.f, 1e-3f);
  EXPECT_NEAR(dist, 0.1f, 2e-3f);
  // Raised by 0.2, the capsule clears the floor by 0.1. dir and dist mean something only after a
  // true result, so they are not looked at here.
  EXPECT_FALSE(Physics::ComputePenetration(*probe, Vec3(0, 1.1f, 0), Quat(1, 0, 0, 0), *floor,
                                           floor->transform()->position(), Quat(1, 0, 0, 0), dir, dist));
}

TEST_F(Queries, OverlapIsExactNotBoxes) {
  Sphere("Ball", Vec3(0), 1.f);
  auto* cap = Object("Pipe", Vec3(10, 0, 0))->AddComponent<CapsuleCollider>();
  cap->transform()->SetEulerAngles(Vec3(0, 0, 45));
  BoxCollider* box = Box("Crate", Vec3(20, 0, 0), Vec3(2));
  box->transform()->SetEulerAngles(Vec3(0, 45, 0));
  physics->SyncTransforms();
  // Inside each collider's bounding box but off its surface.
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(0.8f, 0.8f, 0), 0.1f).empty());
  // This point is 0.85 from the centre and so inside the radius of 1. The one above is 1.13 away,
  // and its own 0.1 is not enough to reach back.
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0.6f, 0.6f, 0), 0.1f).size(), 1u);
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(10.6f, 0.6f, 0), 0.1f).empty());
  // Turned by 45 degrees, the pipe leans towards -x and +y. This point is near its axis, and its
  // mirror image at 10.6 is well off it.
  EXPECT_EQ(Physics::OverlapSphere(Vec3(9.6f, 0.6f, 0), 0.1f).size(), 1u);
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(21.2f, 0, 1.2f), 0.1f).empty());
  // The turned crate has a corner at 20 + 1.41 on the x axis, so 21.3 is inside. The point above
  // lies beyond one of its slanted sides.
  EXPECT_EQ(Physics::OverlapSphere(Vec3(21.3f, 0, 0), 0.1f).size(), 1u);
  // The non-allocating form stops at the buffer's end.
  Sphere("Other", Vec3(0, 0, 1.5f), 1.f);
  physics->SyncTransforms();
  Collider* buf[1];
  // Two spheres touch the probe, but the result is the number written and not the number found.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vec3(0, 0, 0.75f), 0.5f, buf), 1);
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 0.75f), 0.5f).size(), 2u);
}

TEST_F(Queries, CollidersOfOneBodyAreReportedOneByOne) {
  // A body made of its own box and a child's sphere.
  GameObject* root = Object("Truck", Vec3(0, 0, 10));
  root->AddComponent<BoxCollider>();
  auto* rb = root->AddComponent<Rigidbody>();
  rb->useGravity = false;
  GameObject* cab = w.CreateObject("Cab", root);
  // Puts the cab at z = 13, between the ray's start at 20 and the truck's own box.
  cab->transform()->localPosition = Vec3(0, 0, 3);
  cab->layer = 9;
  auto* cabSphere = cab->AddComponent<SphereCollider>();
  physics->SyncTransforms();
  EXPECT_EQ(cabSphere->attachedRigidbody(), rb);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 20), Vec3(0, 0, -1), hit));
  EXPECT_EQ(hit.collider, cabSphere);
  EXPECT_EQ(hit.gameObject, cab);
  // The transform is that of the body's object, while collider and gameObject name the child that
  // was hit.
  EXPECT_EQ(hit.transform, root->transform());
  EXPECT_EQ(hit.rigidbody, rb);
  // The cab's sphere ends at z = 13.5, and 20 - 13.5 = 6.5.
  EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
  // The layer is the child's own.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 20), Vec3(0, 0, -1), hit, 100.f, ~(1 << 9)));
  // The ray passes through the masked child and hits the root's box, so masks are checked for each
  // collider and not for the whole body.
  EXPECT_EQ(hit.gameObject, root);
}

TEST_F(Queries, MovedStaticCollidersAreFoundAfterTheStep) {
  BoxCollider* door = Box("Door", Vec3(0, 0, 5));
  EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
  door->transform()->localPosition = Vec3(10, 0, 5);
  // Queries see the scene as the last step left it...
  EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
  Steps(1);
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
  // Both places are checked, so a stale copy at the old position or a missing one at the new
  // position would be noticed.
  EXPECT_TRUE(Physics::Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1)));
  // ... or right away with auto sync.
  physics->autoSyncTransforms = true;
  // 30 m wide around x = 10 the door spans -5 to 25 and covers x = 0 again. No step runs from here
  // on, so size and enabled changes must also get through on their own.
  door->size = Vec3(30, 1, 1);
  EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1)));
  door->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1)));
  door->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1)));
}

TEST_F(Queries, BadArgumentsFindNothingAndSayWhy) {
  // Stands in the way of the forward rays, so a miss below comes from the bad argument and not
  // from an empty scene.
  Box("Wall", Vec3(0, 0, 5));
  // Created before the calls, so that it catches their warnings.
  LogCapture log;
  RaycastHit hit;
  const float nan = std::nanf("");
  // A zero vector has no direction to normalise.
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), hit));
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(nan, 0, 1), hit));
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, nan));
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, -1.f));
  // A line of no length has no direction either.
  EXPECT_FALSE(Physics::Linecast(Vec3(0), Vec3(0)));
  EXPECT_FALSE(Physics::SphereCast(Vec3(0), -1.f, Vec3(0, 0, 1), hit));
  // Centred on the wall, so any usable radius would find it.
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 0, 5), nan).empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "radius"));

  // A broken shape is repaired with a warning, not a crash.
  auto* mesh = Object("Broken", Vec3(0, 0, -5))->AddComponent<MeshCollider>();
  // Three faults at once: a vertex that is not a number, an index of 7 with only three vertices,
  // and a last triangle with two indices. Nothing usable is left, so the final ray of the test
  // passes through.
  mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, nan, 0}}, {0, 1, 7, 0, 1});
  auto* box = Object("Flat", Vec3(0, 5, 0))->AddComponent<BoxCollider>();
  box->size = Vec3(-2, nan, 2);
  // The broken shapes are brought into the scene by now at the latest, so their warnings are
  // looked for afterwards.
  physics->SyncTransforms();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Broken'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Flat'"));
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 1, 0), hit));
  // The negative side is taken as 2 and the NaN side as 1, so the box's lower face is at 5 - 0.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);  // size 2 x 1 x 2
  EXPECT_FALSE(Physics::Raycast(Vec3(0.2f, 1, -4.9f), Vec3(0, -1, 0), 5.f));
}

}  // namespace
