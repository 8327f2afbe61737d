// Trigger and collision callbacks: who gets them, when, and what happens when
// objects go away in the middle of a contact.
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

// Most tests here place a few named objects, advance the simulation with Steps and then read the
// strings each object's ContactLog gathered, such as "enter:Player" or "hit:Floor". The part after
// the colon names the other object, so names must stay distinct within a test. Walker and Zone
// attach a log themselves; anything else needs one added before Log is used on it. The two tests
// that loop over cases build a fresh World per case, so no contact state is shared between rounds.
class Contacts : public PhysicsTest {
 protected:
  // A kinematic capsule, as a character controller would carry.
  GameObject* Walker(const std::string& name, const Vec3& pos) {
    GameObject* g = Object(name, pos);
    g->AddComponent<CapsuleCollider>()->radius = 0.3f;
    g->AddComponent<Rigidbody>()->isKinematic = true;
    g->AddComponent<ContactLog>();
    return g;
  }
  // No Rigidbody is added, so a zone is static and reports only when the other side brings a body.
  BoxCollider* Zone(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(2)) {
    BoxCollider* z = Box(name, pos, size);
    z->isTrigger = true;
    z->gameObject()->AddComponent<ContactLog>();
    return z;
  }
  static ContactLog* Log(GameObject* g) { return g->GetComponent<ContactLog>(); }
  // Takes any component, so a test can pass the collider or Rigidbody pointer it already holds;
  // the log is looked up on that component's object.
  static ContactLog* Log(Component* c) { return c->gameObject()->GetComponent<ContactLog>(); }
};

TEST_F(Contacts, KinematicWalkerEntersStaysAndLeavesAZone) {
  BoxCollider* zone = Zone("Zone", Vec3(0));
  GameObject* player = Walker("Player", Vec3(-4, 0, 0));
  for (int i = 0; i <= 40; ++i) {
    // Moves 0.2 per step, from x = -4 to x = 4. Both ends lie well outside the zone, so a complete
    // enter, stay and exit sequence fits in the loop.
    player->transform()->localPosition.x = -4.f + 0.2f * static_cast<float>(i);
    Steps(1);
  }
  const auto& z = Log(zone)->events;
  ASSERT_FALSE(z.empty());
  EXPECT_EQ(z.front(), "enter:Player");
  EXPECT_EQ(z.back(), "exit:Player");
  EXPECT_EQ(Log(zone)->Count("enter:Player"), 1);
  EXPECT_EQ(Log(zone)->Count("exit:Player"), 1);
  // Inside from x = -1.3 to 1.3: about 13 steps, all but the first are stays.
  EXPECT_GE(Log(zone)->Count("stay:Player"), 10);
  // The positions -1.2 to 1.2 give 13 overlapping steps, hence 12 stays after the enter; the range
  // of 10 to 14 leaves room for rounding at the edges.
  EXPECT_LE(Log(zone)->Count("stay:Player"), 14);
  EXPECT_EQ(Log(player)->Count("enter:Zone"), 1);
  EXPECT_EQ(Log(player)->Count("exit:Zone"), 1);
}

TEST_F(Contacts, NothingFiresBetweenStaticColliders) {
  BoxCollider* zone = Zone("Zone", Vec3(0));
  // Its centre at x = 0.5 lies inside the zone, which spans -1 to 1, so the two do overlap.
  // Silence can then only come from neither having a Rigidbody.
  Box("Crate", Vec3(0.5f, 0, 0));
  Steps(5);
  EXPECT_TRUE(Log(zone)->events.empty());
}

TEST_F(Contacts, ABodysChildTriggerTellsBothObjectsAndTheOtherSide) {
  GameObject* car = Object("Car", Vec3(-5, 0, 0));
  car->AddComponent<BoxCollider>();
  car->AddComponent<Rigidbody>()->isKinematic = true;
  car->AddComponent<ContactLog>();
  // The sensor has a collider but no Rigidbody of its own, so it belongs to the car's body. That
  // is why the car's log is expected to hear the sensor's trigger too.
  GameObject* sensor = w.CreateObject("Sensor", car);
  sensor->transform()->localPosition = Vec3(2, 0, 0);
  auto* s = sensor->AddComponent<SphereCollider>();
  s->isTrigger = true;
  sensor->AddComponent<ContactLog>();
  BoxCollider* wall = Box("Wall", Vec3(0, 0, 0));
  wall->gameObject()->AddComponent<ContactLog>();

  // The sensor starts at x = -5 + 2 = -3, clear of the wall. This step shows that nothing fires
  // before the move.
  Steps(1);
  EXPECT_TRUE(Log(sensor)->events.empty());
  // Only the parent is moved; the child follows, which puts the sensor's centre at -2.2 + 2 =
  // -0.2.
  car->transform()->localPosition.x = -2.2f;  // sensor reaches the wall, the car's box does not
  Steps(2);
  EXPECT_TRUE(Log(sensor)->Has("enter:Wall"));
  EXPECT_TRUE(Log(car)->Has("enter:Wall"));
  // The wall is told the object that holds the touching collider, not the one that holds the body.
  EXPECT_TRUE(Log(wall)->Has("enter:Sensor"));
  EXPECT_EQ(Log(wall)->Count("enter:Car"), 0);  // solid kinematic against static: no calls
  EXPECT_EQ(s->attachedRigidbody(), car->GetComponent<Rigidbody>());
}

TEST_F(Contacts, CollisionsReportTheOtherSide) {
  BoxCollider* floor = Box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  floor->gameObject()->AddComponent<ContactLog>();
  Rigidbody* ball = Ball("Ball", Vec3(0, 2, 0));
  ball->gameObject()->AddComponent<ContactLog>();
  Steps(60);

  ContactLog* bl = Log(ball);
  ASSERT_EQ(bl->Count("hit:Floor"), 1);
  // An assertion rather than an expectation, because the next line indexes the first element.
  ASSERT_EQ(bl->collisions.size(), 1u);
  const Collision& c = bl->collisions[0];
  EXPECT_EQ(c.collider, floor);
  // The floor has no Rigidbody, so this field is null and the other side must be identified by its
  // collider or transform.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.transform, floor->transform());
  ASSERT_GT(c.contactCount(), 0);
  EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 1e-3f);  // from the floor towards the ball
  EXPECT_NEAR(c.contacts[0].point.y, 0.f, 0.05f);
  EXPECT_EQ(c.contacts[0].thisCollider, ball->GetComponent<Collider>());
  // Fell 1.5 m: about 5.4 m/s, seen from the ball the floor comes up.
  EXPECT_NEAR(c.relativeVelocity.y, 5.4f, 0.3f);
  EXPECT_GT(c.impulse.y, 0.f);

  ContactLog* fl = Log(floor);
  // The same contact from the floor's side: the normal and the relative velocity change sign, and
  // rigidbody is now set because the ball has one.
  ASSERT_EQ(fl->collisions.size(), 1u);
  EXPECT_EQ(fl->collisions[0].rigidbody, ball);
  EXPECT_NEAR(fl->collisions[0].contacts[0].normal.y, -1.f, 1e-3f);
  EXPECT_NEAR(fl->collisions[0].relativeVelocity.y, -5.4f, 0.3f);

  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);  // resting, no flicker
  EXPECT_EQ(bl->Count("unhit:Floor"), 0);
  ball->transform()->localPosition.y = 5;  // lifted away by hand
  Steps(2);
  EXPECT_EQ(bl->Count("unhit:Floor"), 1);
  EXPECT_EQ(fl->Count("unhit:Ball"), 1);
}

TEST_F(Contacts, IgnoredPairsAndLayersNeitherTouchNorTrigger) {
  enum class Mode { None, Pair, Layer, PairUndone };
  // PairUndone must behave like None. It also runs after Layer, so the layer check below fails if
  // the matrix setting leaks from one world into the next.
  for (Mode mode : {Mode::None, Mode::Pair, Mode::Layer, Mode::PairUndone}) {
    SCOPED_TRACE(static_cast<int>(mode));
    World world{WorldOptions{kDt, true}};
    PhysicsWorld* p = PhysicsWorld::Get(world);
    GameObject* floorObj = world.CreateObject("Floor");
    floorObj->layer = 3;
    floorObj->transform()->localPosition = Vec3(0, -0.5f, 0);
    auto* floor = floorObj->AddComponent<BoxCollider>();
    floor->size = Vec3(10, 1, 10);
    GameObject* zoneObj = world.CreateObject("Zone");
    zoneObj->layer = 3;
    zoneObj->transform()->localPosition = Vec3(0, 2, 0);
    auto* zone = zoneObj->AddComponent<BoxCollider>();
    zone->isTrigger = true;
    auto* zoneLog = zoneObj->AddComponent<ContactLog>();
    GameObject* ballObj = world.CreateObject("Ball");
    ballObj->layer = 7;
    // Starts above the zone at y = 2, so the ball passes through the trigger on its way to the
    // floor and one fall covers both kinds of contact.
    ballObj->transform()->localPosition = Vec3(0, 4, 0);
    auto* ball = ballObj->AddComponent<SphereCollider>();
    ballObj->AddComponent<Rigidbody>();
    if (mode == Mode::Pair || mode == Mode::PairUndone) {
      Physics::IgnoreCollision(ball, floor);
      Physics::IgnoreCollision(ball, zone);
      // Asked with the arguments swapped, since an ignored pair has no order; the layer check does
      // the same with 3 and 7.
      EXPECT_TRUE(Physics::GetIgnoreCollision(floor, ball));
    }
    if (mode == Mode::PairUndone) {
      Physics::IgnoreCollision(ball, floor, false);
      Physics::IgnoreCollision(ball, zone, false);
    }
    // One call covers both the floor and the zone, as both are on layer 3 and the ball is on 7.
    if (mode == Mode::Layer) Physics::IgnoreLayerCollision(7, 3);
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(3, 7), mode == Mode::Layer);
    for (int i = 0; i < 100; ++i) world.Step(kDt);
    bool ignored = mode == Mode::Pair || mode == Mode::Layer;
    EXPECT_EQ(zoneLog->Has("enter:Ball"), !ignored);
    if (ignored)
      EXPECT_LT(ballObj->transform()->position().y, -5.f);  // fell through
    else
      EXPECT_NEAR(ballObj->transform()->position().y, 0.5f, 0.02f);
    // Queries do not care about ignore pairs or the layer matrix.
    EXPECT_TRUE(p->Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), nullptr, 100.f, 1 << 3, QueryTriggerInteraction::Ignore));
  }
}

TEST_F(Contacts, IgnoringWhileTouchingLetsGo) {
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  Rigidbody* ball = Ball("Ball", Vec3(0, 0.5f, 0));
  ball->gameObject()->AddComponent<ContactLog>();
  Steps(10);
  EXPECT_TRUE(Log(ball)->Has("hit:Floor"));
  // The ball is already resting here, so the ignore has to end an existing contact and not merely
  // prevent a new one.
  Physics::IgnoreCollision(ball->GetComponent<Collider>(), w.Find("Floor")->GetComponent<Collider>());
  Steps(30);
  EXPECT_TRUE(Log(ball)->Has("unhit:Floor"));
  // The centre rested at 0.5 and the floor fills -1 to 0, so a centre below -0.5 is past the
  // middle of the slab.
  EXPECT_LT(ball->position().y, -0.5f);
}

// Destroys things from inside the callbacks.
struct Wrecker : Component {
  enum class How { Deferred, Immediate, Deactivate, DisableCollider } how = How::Deferred;
  std::string victim;
  bool done = false;
  // Acts once, on the first callback that names the victim. The flag is set before the removal, so
  // a callback raised by the removal itself cannot start a second one. It is also set when Find
  // returns nothing, so done proves that the callback came, not that the victim went.
  void Act(const std::string& other) {
    if (done || other != victim) return;
    done = true;
    GameObject* g = world()->Find(victim);
    if (!g) return;
    switch (how) {
      case How::Deferred: world()->Destroy(g); break;
      case How::Immediate: world()->DestroyImmediate(g); break;
      case How::Deactivate: g->SetActive(false); break;
      // The object and its Rigidbody stay alive here; only the shape leaves the simulation.
      case How::DisableCollider: g->GetComponent<Collider>()->SetEnabled(false); break;
    }
  }
  // Acts on stay, not enter, so the trigger contact is already established when the victim
  // disappears.
  void OnTriggerStay(Collider& o) override { Act(o.gameObject()->name); }
  void OnCollisionEnter(const Collision& c) override { Act(c.gameObject->name); }
};

TEST_F(Contacts, LeavingMidContactTellsTheOthersAndNeverCrashes) {
  using How = Wrecker::How;
  // Four ways of leaving times two callbacks gives eight rounds, and all must produce the same
  // logs.
  for (How how : {How::Deferred, How::Immediate, How::Deactivate, How::DisableCollider}) {
    for (bool fromTrigger : {true, false}) {
      SCOPED_TRACE(testing::Message() << "how " << static_cast<int>(how) << " trigger " << fromTrigger);
      World world{WorldOptions{kDt, true}};
      PhysicsWorld::Get(world);
      GameObject* floorObj = world.CreateObject("Floor");
      floorObj->transform()->localPosition = Vec3(0, -0.5f, 0);
      floorObj->AddComponent<BoxCollider>()->size = Vec3(10, 1, 10);
      auto* floorLog = floorObj->AddComponent<ContactLog>();
      GameObject* zoneObj = world.CreateObject("Zone");
      zoneObj->transform()->localPosition = Vec3(0, 0.5f, 0);
      auto* zone = zoneObj->AddComponent<BoxCollider>();
      zone->isTrigger = true;
      // Spans y from -1 to 2, so the ball is inside the zone from the start in both cases. The
      // zone also overlaps the floor, but both are static and log nothing about each other.
      zone->size = Vec3(3);
      auto* zoneLog = zoneObj->AddComponent<ContactLog>();
      GameObject* ball = world.CreateObject("Ball");
      // Resting on the floor for the trigger case, so both contacts exist before
      // the trigger's stay; falling onto it for the collision case.
      ball->transform()->localPosition = Vec3(0, fromTrigger ? 0.5f : 0.6f, 0);
      ball->AddComponent<SphereCollider>();
      ball->AddComponent<Rigidbody>();
      ball->AddComponent<ContactLog>();
      // The wrecker sits on the zone (trigger case) or the floor (collision case).
      auto* wrecker = (fromTrigger ? zoneObj : floorObj)->AddComponent<Wrecker>();
      wrecker->how = how;
      wrecker->victim = "Ball";
      for (int i = 0; i < 30; ++i) world.Step(kDt);
      EXPECT_TRUE(wrecker->done);
      // Whoever was touching the ball heard it leave, once.
      EXPECT_EQ(zoneLog->Count("enter:Ball"), 1);
      EXPECT_EQ(zoneLog->Count("exit:Ball"), 1);
      // In the collision case the floor's own callback removes the ball, yet the floor must still
      // log both the hit and the matching unhit.
      EXPECT_EQ(floorLog->Count("hit:Ball"), 1);
      EXPECT_EQ(floorLog->Count("unhit:Ball"), 1);
      // The probe reaches down to y = 0.3, above the floor's top at 0, so the floor is not
      // counted. A ball collider still present would make the result 2.
      EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0.6f, 0), 0.3f).size(), 1u);  // only the zone is left
    }
  }
}

TEST_F(Contacts, DestroyingTheGroundUnderABodyLetsItFall) {
  BoxCollider* floor = Box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  Rigidbody* ball = Ball("Ball", Vec3(0, 0.5f, 0));
  ball->gameObject()->AddComponent<ContactLog>();
  Steps(10);
  w.Destroy(floor->gameObject());
  Steps(30);
  EXPECT_EQ(Log(ball)->Count("unhit:Floor"), 1);
  EXPECT_LT(ball->position().y, -1.f);
  // And a body destroyed while resting on a static floor.
  Box("Floor2", Vec3(0, -10.5f, 0), Vec3(10, 1, 10))->gameObject()->AddComponent<ContactLog>();
  // Long enough to reach the second floor, whose top is at y = -10.
  Steps(60);
  ContactLog* f2 = w.Find("Floor2")->GetComponent<ContactLog>();
  EXPECT_EQ(f2->Count("hit:Ball"), 1);
  w.Destroy(ball->gameObject());
  // Destroy is the deferred kind, so steps are needed before the removal and its unhit show up.
  // The ball pointer must not be used from here on.
  Steps(2);
  EXPECT_EQ(f2->Count("unhit:Ball"), 1);
  // The ball was the only Rigidbody; Floor2 still exists but, being static, does not count as a
  // body.
  EXPECT_EQ(physics->bodyCount(), 0);
}

TEST_F(Contacts, ReenteringAfterReenableStartsOver) {
  BoxCollider* zone = Zone("Zone", Vec3(0));
  // Placed at the zone's centre and never moved, so every enter and exit below comes from
  // switching the collider.
  Walker("Player", Vec3(0));
  Steps(2);
  zone->SetEnabled(false);
  Steps(2);
  zone->SetEnabled(true);
  Steps(2);
  ContactLog* pl = w.Find("Player")->GetComponent<ContactLog>();
  // One enter at the start, one exit when the zone is disabled, and a second enter when it comes
  // back.
  EXPECT_EQ(pl->Count("enter:Zone"), 2);
  EXPECT_EQ(pl->Count("exit:Zone"), 1);
  // The zone, disabled, does not hear its own leaving.
  EXPECT_EQ(Log(zone)->Count("exit:Player"), 0);
  EXPECT_EQ(Log(zone)->Count("enter:Player"), 2);
}

TEST_F(Contacts, TriggerNamesTheChildColliderItTouches) {
  GameObject* root = Object("Bot", Vec3(0, 0, 0));
  root->AddComponent<BoxCollider>();
  auto* rb = root->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  GameObject* head = w.CreateObject("Head", root);
  head->transform()->localPosition = Vec3(0, 3, 0);
  head->AddComponent<SphereCollider>();
  // Centred on the head, 3 above the root, and only 1 wide, so it meets the child's sphere and not
  // the root's box.
  BoxCollider* zone = Zone("Zone", Vec3(0, 3, 0), Vec3(1));
  Steps(2);
  EXPECT_TRUE(Log(zone)->Has("enter:Head"));
  EXPECT_FALSE(Log(zone)->Has("enter:Bot"));
}

}  // namespace
