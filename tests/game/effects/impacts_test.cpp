// Impact particles, blood colour, bullet marks and tracers, on the game's own
// pool template.
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/data/ArchiveData.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "tests/game/effects/effects_world.h"

using namespace fxtest;

namespace {

// Sends hits, marks and tracers straight through ImpactEffects and then looks up the resulting
// objects in the pool or under the surface they were put on. The fixture loads the pool template
// afresh for each test, and hits are built by hand rather than raycast. Impacts stay children of
// the pool and are found by slot and position, while marks hang under the wall they hit until they
// return. Time moves only when a test steps the world, so effects spawned in a loop are still live
// when checked.
class ImpactTest : public EffectsTest {
 protected:
  ObjectPool* pool = nullptr;
  ImpactEffects* fx = nullptr;

  void SetUp() override {
    EffectsTest::SetUp();
    // The pool comes first, because the template it instantiates brings the ImpactEffects that the
    // instance below refers to.
    pool = GamePool();
    ASSERT_NE(pool, nullptr);
    fx = ImpactEffects::instance.get();
    ASSERT_NE(fx, nullptr);
  }
  // The live object of `slot` nearest to `at`.
  GameObject* SpawnedAt(int slot, Vec3 at) {
    // Only direct children of the pool are searched, so a mark parented to a wall is not found
    // here. The first match within 1 mm is returned, which is why the tests give each hit a point
    // of its own.
    for (Transform* t : pool->transform()->children()) {
      auto* tag = t->gameObject()->GetComponent<PooledObject>();
      if (tag && tag->slot() == slot && !tag->inPool() && glm::distance(t->position(), at) < 1e-3f)
        return t->gameObject();
    }
    return nullptr;
  }
  RaycastHit HitOn(GameObject* g, Vec3 point, Vec3 normal) {
    RaycastHit h;
    h.collider = g->GetComponent<Collider>();
    h.point = point;
    h.normal = normal;
    h.gameObject = g;
    h.transform = g->transform();
    return h;
  }
};

// True only if the channel is strictly the largest: a tie such as (0.5, 0.5, 0) fails for red and
// for green.
bool Dominant(const Color& c, int channel) {
  float v[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i)
    if (i != channel && v[i] >= v[channel]) return false;
  return true;
}

}  // namespace

TEST_F(ImpactTest, BloodFollowsTheStoredSettingOnEveryHit) {
  GameObject* zombie = Box("Zombie", {0, 1, 5}, Vec3(0.5f), "Flesh", 13);
  struct Case {
    int setting;
    int channel;
  };
  // Setting 0 must give green, 1 blue and 2 red, with channels counted r, g, b from 0.
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
    ArchiveData::GetInstance().SetBloodColor(c.setting);
    EXPECT_TRUE(Dominant(ImpactEffects::BloodColor(), c.channel)) << c.setting;
    // The setting doubles as the x position, so the three splashes lie 1 m apart and each lookup
    // finds the one just made.
    Vec3 at{static_cast<float>(c.setting), 1, 4.8f};
    fx->Impact(zombie->GetComponent<Collider>(), at, false, false, {0, 0, -1});
    GameObject* blood = SpawnedAt(fx->fleshImpactIndex, at);
    ASSERT_NE(blood, nullptr) << c.setting;
    auto systems = blood->GetComponentsInChildren<ParticleSystem>(true);
    ASSERT_FALSE(systems.empty());
    for (ParticleSystem* ps : systems) EXPECT_TRUE(Dominant(ps->settings().startColor.max, c.channel)) << c.setting;
  }
}

TEST_F(ImpactTest, AnOddStoredColourReadsAsGreenWithOneWarning) {
  LogCapture log;
  ArchiveData::GetInstance().SetBloodColor(7);
  EXPECT_EQ(ImpactEffects::BloodColor(), ImpactEffects::BloodColorOf(0));
  // The repeated read is deliberate: the stored 7 is read twice, yet the count below allows a
  // single warning.
  EXPECT_EQ(ImpactEffects::BloodColor(), ImpactEffects::BloodColorOf(0));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(ImpactEffects::BloodColorOf(-3), ImpactEffects::BloodColorOf(0));
  EXPECT_NE(ImpactEffects::BloodColorOf(1), ImpactEffects::BloodColorOf(2));
}

TEST_F(ImpactTest, TheSurfacePicksTheEffect) {
  struct Case {
    const char* tag;
    int layer;
    bool melee;
    // A pointer to member, because the slot numbers are data of the loaded ImpactEffects and are
    // only read from it when the case runs.
    int ImpactEffects::*slot;
  };
  // The melee rows show the precedence: a melee hit on metal takes the melee effect, but water and
  // flesh keep their own effect even then.
  const Case cases[] = {
      {"Untagged", 0, false, &ImpactEffects::defaultImpactIndex}, {"Metal", 0, false, &ImpactEffects::metalImpactIndex},
      {"Wood", 0, false, &ImpactEffects::woodImpactIndex},        {"Dirt", 0, false, &ImpactEffects::dirtImpactIndex},
      {"Glass", 0, false, &ImpactEffects::glassImpactIndex},      {"Water", 4, true, &ImpactEffects::waterImpactIndex},
      {"Metal", 0, true, &ImpactEffects::meleeImpactIndex},       {"Flesh", 0, true, &ImpactEffects::fleshImpactIndex},
      {"Untagged", 13, false, &ImpactEffects::fleshImpactIndex},  // a body part without its tag
  };
  float x = 0;
  for (const Case& c : cases) {
    GameObject* g = Box(c.tag, {x, 0, 10}, Vec3(0.5f), c.tag, c.layer);
    Vec3 at{x, 0.3f, 9.7f};
    fx->Impact(g->GetComponent<Collider>(), at, false, c.melee, {0, 0, -1});
    EXPECT_NE(SpawnedAt(fx->*c.slot, at), nullptr) << c.tag << " layer " << c.layer << " melee " << c.melee;
    x += 1;
  }
  // No collider falls back to the default effect. The point at x = 50 keeps clear of the default
  // impact left by the first case.
  fx->Impact(nullptr, {50, 0, 0}, false, false, VecUp());
  EXPECT_NE(SpawnedAt(fx->defaultImpactIndex, {50, 0, 0}), nullptr);
}

TEST_F(ImpactTest, ImpactsFaceTheNormalAndGoBackAfterTheirLife) {
  GameObject* wall = Box("Wall", {0, 1, 5}, {4, 2, 0.2f});
  fx->Impact(wall->GetComponent<Collider>(), {0, 1, 4.9f}, false, false, {0, 0, -1});
  GameObject* puff = SpawnedAt(fx->defaultImpactIndex, {0, 1, 4.9f});
  ASSERT_NE(puff, nullptr);
  EXPECT_NEAR(glm::dot(puff->transform()->forward(), Vec3(0, 0, -1)), 1, 1e-4f);
  // Counted while the puff is out, so its return must raise the number by exactly one.
  int before = pool->AvailableCount(fx->defaultImpactIndex);
  // 50 frames at 1/60 s are about 0.83 s, still within the life of 1 s; the 20 more below bring it
  // to about 1.17 s.
  Step(50);
  EXPECT_TRUE(puff->activeSelf());
  Step(20);  // its template says 1 s
  EXPECT_FALSE(puff->activeSelf());
  EXPECT_EQ(pool->AvailableCount(fx->defaultImpactIndex), before + 1);
}

TEST_F(ImpactTest, MarksAreLimitedAndTheOldestIsReused) {
  fx->maxBulletMarks = 3;
  GameObject* wall = Box("Wall", {0, 1, 5}, {8, 2, 0.2f});
  std::vector<GameObject*> marks;
  for (int i = 0; i < 5; ++i) {
    // The marks land at x = -1, -0.5, 0, 0.5 and 1. With a limit of 3 the first two are given up,
    // so the survivors start at 0 and pass the check for x above -0.1.
    fx->BulletMark(HitOn(wall, {i * 0.5f - 1, 1, 4.9f}, {0, 0, -1}), false);
    EXPECT_LE(fx->activeMarkCount(), 3);
  }
  EXPECT_EQ(fx->activeMarkCount(), 3);
  int live = 0;
  for (Transform* t : wall->transform()->children()) live += t->gameObject()->activeSelf();
  EXPECT_EQ(live, 3);
  EXPECT_EQ(pool->ActiveCount(fx->bulletMarkIndex), 3);
  // The survivors are the three newest, lying on the wall facing out.
  for (Transform* t : wall->transform()->children()) {
    if (!t->gameObject()->activeSelf()) continue;
    EXPECT_GT(t->position().x, -0.1f);
    // The wall's front face is at z = 5 - 0.1 = 4.9, and the mark sits markOffset in front of it,
    // towards the shooter.
    EXPECT_NEAR(t->position().z, 4.9f - fx->markOffset, 1e-4f);
    EXPECT_NEAR(glm::dot(t->forward(), Vec3(0, 0, 1)), 1, 1e-4f);  // back to the wall
  }
}

TEST_F(ImpactTest, NoMarksOnFleshWaterOrTriggers) {
  // Layer 13 alone must count as flesh here, since the box has no tag to say so.
  GameObject* zombie = Box("Zombie", {0, 1, 5}, Vec3(0.5f), "Untagged", 13);
  GameObject* water = Box("Water", {2, 0, 5}, Vec3(1), "Water", 4);
  GameObject* zone = Box("Zone", {4, 0, 5}, Vec3(1));
  zone->GetComponent<Collider>()->isTrigger = true;
  for (GameObject* g : {zombie, water, zone}) fx->BulletMark(HitOn(g, g->transform()->position(), {0, 0, -1}), false);
  EXPECT_EQ(fx->activeMarkCount(), 0);
  EXPECT_EQ(pool->ActiveCount(fx->bulletMarkIndex), 0);
}

TEST_F(ImpactTest, MarksFadeThenGoBack) {
  GameObject* wall = Box("Wall", {0, 1, 5}, {4, 2, 0.2f});
  fx->BulletMark(HitOn(wall, {0, 1, 4.9f}, {0, 0, -1}), true);
  ASSERT_EQ(wall->transform()->childCount(), 1);
  GameObject* mark = wall->transform()->GetChild(0)->gameObject();
  auto* life = mark->GetComponent<EffectLifetime>();
  ASSERT_NE(life, nullptr);
  EXPECT_EQ(mark->GetComponent<PooledObject>()->slot(), fx->meleeMarkIndex);
  auto* quad = mark->GetComponentInChildren<MeshRenderer>();
  float alpha0 = quad->activeMaterial()->color().a;
  // Stops once less than half of the fade time is left. An even fade would then be below 0.5 of
  // the starting alpha, so the 0.6 below leaves some room.
  StepUntil([&] { return life->age() > life->lifetime - life->fadeTime * 0.5f; }, 60);
  EXPECT_LT(quad->activeMaterial()->color().a, alpha0 * 0.6f);
  EXPECT_TRUE(mark->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return !mark->activeSelf(); }, 5));
  EXPECT_EQ(mark->transform()->parent(), pool->transform());
  // Used again, it starts opaque.
  fx->BulletMark(HitOn(wall, {0.5f, 1, 4.9f}, {0, 0, -1}), true);
  // The same object has to come out of the pool again; otherwise the alpha check below would be
  // looking at an idle mark.
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_NEAR(quad->activeMaterial()->color().a, alpha0, 1e-5f);
}

TEST_F(ImpactTest, TracersTakeTheirLengthFromTheShotOrTheWater) {
  GameObject* body = w.CreateObject("Player");
  w.BeginConstruction();
  auto* walker = body->AddComponent<FPSRigidBodyWalker>();
  // Disabled before construction ends, as the test only needs the walker's holdingBreath flag and
  // not its movement.
  walker->SetEnabled(false);
  w.EndConstruction();
  fx->FPSWalkerComponent = walker;
  fx->tracerRange = 90;
  struct Case {
    bool underWater;
    bool player;
    float length, swim;
    float expected;
  };
  // Above water the shot's length counts, and under water the swim length. A length of 0 falls
  // back to tracerRange (90) or swimTracerRange. The last row is not the player's shot, so it
  // keeps 40 although the player is under water.
  const Case cases[] = {
      {false, true, 40, 5, 40}, {true, true, 40, 5, 5},
      {false, true, 0, 5, 90},  {true, true, 40, 0, fx->swimTracerRange},
      {true, false, 40, 5, 40},
  };
  for (const Case& c : cases) {
    walker->holdingBreath = c.underWater;
    fx->Tracer({0, 0, 1}, {0, 1, 0}, c.length, c.swim, c.player);
    GameObject* t = fx->lastTracer();
    ASSERT_NE(t, nullptr);
    auto* tracer = t->GetComponent<eng::Tracer>();
    EXPECT_FLOAT_EQ(tracer->style.maxDistance, c.expected);
    EXPECT_EQ(tracer->style.color, c.player ? fx->playerTracer.color : fx->npcTracer.color);
  }
  // A zero first vector makes no tracer, and lastTracer must be cleared rather than still give the
  // one from the last case.
  fx->Tracer(Vec3(0), {0, 1, 0}, 40, 5, true);
  EXPECT_EQ(fx->lastTracer(), nullptr);
}
