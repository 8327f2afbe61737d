// Particle simulation, headless: emission, bursts, lifetime, fades, limits,
// spaces, and the component's play/stop/stop-action behaviour in a World.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace eng {
namespace {

// Frame counts below follow from this: Steps(30) covers half a second.
constexpr float kDt = 1 / 60.f;

// Steps `seconds` of simulation in frames of kDt.
void Simulate(ParticleSimulation& s, float seconds, const Mat4& m = Mat4(1)) {
  // Rounded, not truncated, because the float quotient can land just under a whole number: 0.35 s
  // must give 21 frames, not 20.
  int frames = static_cast<int>(std::lround(seconds / kDt));
  for (int i = 0; i < frames; ++i) s.Step(kDt, m);
}

// Baseline that emits nothing by itself. The 10 s lifetime outlasts the simulated times, so unless
// a test shortens it the particle count equals the number emitted. The fixed seed makes random
// draws repeatable.
ParticleSimulation Quiet() {
  ParticleSimulation s;
  s.settings.rateOverTime = 0;
  s.settings.startLifetime = 10;
  s.settings.randomSeed = 3;
  return s;
}

TEST(ParticleSimulation, BurstsFireOncePerCycleAndPerLoop) {
  struct Case {
    const char* name;
    // The initialisers run time, count, upper count, cycles, interval. {0, 10, 0, 3, 0.1}
    // therefore fires 10 at 0, 0.1 and 0.2 s, which makes 30 by 0.5 s.
    ParticleBurst burst;
    bool looping;
    // Loops restart the burst clock: 2.5 s of a 1 s loop begins three loops, so 3 x 5 = 15. A
    // burst timed exactly at the duration belongs to no loop and stays silent.
    float duration, seconds;
    // -1 marks a random count, checked against the burst's bounds of 4 and 8 instead of one
    // number.
    int expected;
  } cases[] = {
      {"single", {0.f, 30}, false, 1.f, 0.5f, 30},           {"later", {0.4f, 12}, false, 1.f, 0.35f, 0},
      {"later, reached", {0.4f, 12}, false, 1.f, 0.45f, 12}, {"cycles", {0.f, 10, 0, 3, 0.1f}, false, 1.f, 0.5f, 30},
      {"every loop", {0.f, 5}, true, 1.f, 2.5f, 15},         {"never at the loop end", {1.f, 5}, false, 1.f, 2.f, 0},
      {"range", {0.f, 4, 8}, false, 1.f, 0.1f, -1},
  };
  for (const Case& c : cases) {
    ParticleSimulation s = Quiet();
    s.settings.bursts = {c.burst};
    s.settings.looping = c.looping;
    s.settings.duration = c.duration;
    s.Play();
    Simulate(s, c.seconds);
    if (c.expected >= 0) {
      EXPECT_EQ(s.particleCount(), c.expected) << c.name;
    } else {
      EXPECT_GE(s.particleCount(), 4) << c.name;
      EXPECT_LE(s.particleCount(), 8) << c.name;
    }
  }
}

TEST(ParticleSimulation, RateOverTimeIsExactAcrossFrames) {
  // Rates that don't divide evenly into frames: 7 per second is about 0.12 a frame, so the
  // fraction has to carry over or nothing would ever appear. At 333 the run needs room for 999
  // particles under the default maxParticles.
  for (float rate : {7.f, 20.f, 333.f}) {
    ParticleSimulation s = Quiet();
    s.settings.rateOverTime = rate;
    s.settings.duration = 100;
    s.Play();
    Simulate(s, 3.f);
    EXPECT_NEAR(s.particleCount(), rate * 3, 1.0) << rate;
  }
  // One long frame gives the same count as many short ones.
  ParticleSimulation s = Quiet();
  s.settings.rateOverTime = 50;
  s.settings.duration = 100;
  s.Play();
  // 50 per second x 0.5 s = 25, all owed within a single step.
  s.Step(0.5f, Mat4(1));
  EXPECT_EQ(s.particleCount(), 25);
}

TEST(ParticleSimulation, ParticlesDieAtTheirLifetimeAndTheSystemFinishes) {
  ParticleSimulation s = Quiet();
  s.settings.looping = false;
  // Emission ends at 0.1 s but the particles live to 0.5 s, so at 0.45 s the system is playing
  // without emitting.
  s.settings.duration = 0.1f;
  s.settings.startLifetime = 0.5f;
  s.settings.bursts = {{0.f, 10}};
  s.Play();
  Simulate(s, 0.45f);
  EXPECT_EQ(s.particleCount(), 10);
  EXPECT_TRUE(s.isPlaying()) << "still playing while particles live";
  EXPECT_FALSE(s.isEmitting());
  bool finished = false;
  // Ten steps carry the clock from 0.45 s to about 0.62 s, past the deaths at 0.5 s. The finish is
  // gathered over the steps because it is reported for the step in which it happens, not as a
  // lasting state.
  for (int i = 0; i < 10; ++i) {
    s.Step(kDt, Mat4(1));
    finished = finished || s.finishedThisStep();
  }
  EXPECT_EQ(s.particleCount(), 0);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(s.IsAlive());
}

TEST(ParticleSimulation, ColourAndSizeFollowTheirCurves) {
  ParticleSimulation s = Quiet();
  s.settings.startLifetime = 2;
  s.settings.startColor = Color(1, 0.5f, 0.2f, 0.8f);
  s.settings.startSize = 2;
  s.settings.colorOverLifetime = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
  // Keys are (normalized age, factor), and the factor multiplies startSize. At 1.5 s of a 2 s life
  // the age is 0.75, halfway between the keys, so the factor is 2 and the size 2 x 2 = 4.
  s.settings.sizeOverLifetime = {{0.5f, 1}, {1, 3}};
  // Emit needs no Play, and later steps still age the particle.
  s.Emit(1, Mat4(1));
  ASSERT_EQ(s.particleCount(), 1);
  EXPECT_NEAR(s.ColorOf(s.particles()[0]).a, 0.8f, 1e-5f);
  EXPECT_NEAR(s.SizeOf(s.particles()[0]), 2.f, 1e-5f) << "held flat before the first key";
  Simulate(s, 1.f);
  const Particle& p = s.particles()[0];
  EXPECT_NEAR(p.normalizedAge(), 0.5f, 1e-3f);
  // Start colour times curve: alpha 0.8 x 0.5 = 0.4, while green stays 0.5 because the curve holds
  // it at 1.
  Color c = s.ColorOf(p);
  EXPECT_NEAR(c.a, 0.4f, 1e-3f) << "alpha halfway through the fade";
  EXPECT_NEAR(c.g, 0.5f, 1e-5f) << "the start colour is kept";
  Simulate(s, 0.5f);
  EXPECT_NEAR(s.SizeOf(s.particles()[0]), 2.f * 2, 2e-2f);
}

TEST(ParticleSimulation, MaxParticlesCapsEveryWayOfEmitting) {
  ParticleSimulation s = Quiet();
  s.settings.maxParticles = 50;
  s.settings.rateOverTime = 1000;
  // The burst alone stays under the cap; the rate then fills the last ten places within the first
  // frames.
  s.settings.bursts = {{0.f, 40}};
  s.settings.duration = 100;
  s.Play();
  Simulate(s, 1.f);
  EXPECT_EQ(s.particleCount(), 50);
  s.Emit(10, Mat4(1));
  EXPECT_EQ(s.particleCount(), 50);
  // A cap of zero means no particles, not unlimited. Clear empties the 50 first, so the count
  // shows only what Emit adds.
  s.settings.maxParticles = 0;
  s.Clear();
  s.Emit(5, Mat4(1));
  EXPECT_EQ(s.particleCount(), 0);
}

TEST(ParticleSimulation, StartDelayAndStop) {
  ParticleSimulation s = Quiet();
  s.settings.startDelay = 0.5f;
  s.settings.rateOverTime = 10;
  s.settings.duration = 10;
  s.Play();
  Simulate(s, 0.45f);
  EXPECT_EQ(s.particleCount(), 0);
  // 1.5 s have now passed, less the 0.5 s delay: one second at 10 per second.
  Simulate(s, 1.05f);
  EXPECT_NEAR(s.particleCount(), 10, 1);
  int n = s.particleCount();
  s.Stop();
  EXPECT_FALSE(s.isEmitting());
  Simulate(s, 1.f);
  EXPECT_EQ(s.particleCount(), n) << "stopping ends emission, not the particles";
  s.Stop(true);
  EXPECT_EQ(s.particleCount(), 0);
}

TEST(ParticleSimulation, WorldSpaceParticlesStayWhereTheyWereEmitted) {
  for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
    ParticleSimulation s = Quiet();
    s.settings.simulationSpace = space;
    // Zero speed and zero radius put the particle exactly on the emitter's origin, so only the
    // matrices could move it.
    s.settings.startSpeed = 0;
    s.settings.shape = ParticleShape::Sphere;
    s.settings.radius = 0;
    Mat4 at = glm::translate(Mat4(1), Vec3(5, 0, 0));
    s.Emit(1, at);
    // The emitter jumps from x = 5 to x = 9 after emission. A world particle keeps 5; a local one
    // stores 0, its offset from the emitter.
    Simulate(s, 0.1f, glm::translate(Mat4(1), Vec3(9, 0, 0)));
    Vec3 p = s.particles()[0].position;
    float expected = space == ParticleSpace::World ? 5.f : 0.f;  // local ones stay relative to the emitter
    EXPECT_NEAR(p.x, expected, 1e-5f);
  }
}

TEST(ParticleSimulation, GravityDragAndDirection) {
  ParticleSimulation s = Quiet();
  s.settings.simulationSpace = ParticleSpace::World;
  s.settings.shape = ParticleShape::Cone;
  // With no angle and no radius the cone shrinks to a single ray, so the direction is exact rather
  // than random.
  s.settings.angle = 0;
  s.settings.radius = 0;
  s.settings.startSpeed = 4;
  s.settings.gravityModifier = 0.5f;
  // Emitter turned to face +X: the cone's +Z axis points there.
  Mat4 m = glm::mat4_cast(EulerToQuat({0, 90, 0}));
  s.Emit(1, m);
  EXPECT_NEAR(s.particles()[0].velocity.x, 4, 1e-4f);
  Simulate(s, 1.f, m);
  // One second at half gravity gives -4.905 m/s, with the sideways speed of 4 untouched.
  EXPECT_NEAR(s.particles()[0].velocity.y, -9.81f * 0.5f, 1e-2f);
  EXPECT_NEAR(s.particles()[0].position.x, 4, 1e-2f);

  ParticleSimulation d = Quiet();
  d.settings.startSpeed = 10;
  d.settings.drag = 1;
  d.Emit(1, Mat4(1));
  Simulate(d, 1.f);
  // Drag 1 over one second leaves about 1/e of the speed, near 3.7 of 10; the bound of 4 leaves
  // room for the integration method.
  EXPECT_LT(glm::length(d.particles()[0].velocity), 10 * 0.4f);
}

TEST(ParticleSimulation, SameSeedSameParticles) {
  auto make = [] {
    ParticleSimulation s;
    s.settings.randomSeed = 99;
    // A speed range and a sphere make the particles depend on random draws, so equal positions say
    // something about the seed.
    s.settings.startSpeed = {1, 5};
    s.settings.shape = ParticleShape::Sphere;
    s.Play();
    Simulate(s, 0.5f);
    return s;
  };
  ParticleSimulation a = make(), b = make();
  ASSERT_EQ(a.particleCount(), b.particleCount());
  // Without this, two empty runs would pass as equal.
  ASSERT_GT(a.particleCount(), 0);
  for (int i = 0; i < a.particleCount(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
}

// The component inside a World, stepped by the RenderSystem.
class ParticleComponentTest : public ::testing::Test {
 protected:
  // The world owns the system; render is a borrowed pointer, good as long as the world member
  // lives.
  ParticleComponentTest() { render = world.AddOwnedSystem(RenderSystem::CreateNull()); }
  // Filled inside a construction scope, as a template would be, so the
  // settings are in place before the system plays on awake.
  ParticleSystem* Make(const char* name, GameObject* parent = nullptr, bool playOnAwake = true) {
    world.BeginConstruction();
    GameObject* g = world.CreateObject(name, parent);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->settings().rateOverTime = 0;
    // All eight particles appear at once and die at 0.3 s, about 18 frames in, so Steps(30) runs
    // well past the finish.
    ps->settings().bursts = {{0.f, 8}};
    ps->settings().startLifetime = 0.3f;
    ps->settings().looping = false;
    ps->settings().duration = 0.1f;
    world.EndConstruction();
    return ps;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  World world;
  RenderSystem* render = nullptr;
};

TEST_F(ParticleComponentTest, PlaysOnAwakeAndDestroysItselfWhenDone) {
  ParticleSystem* ps = Make("Hit");
  ps->stopAction = ParticleStopAction::Destroy;
  // The Ref turns false once the object is destroyed. The raw ps pointer does not, so it must not
  // be touched after the long run below.
  Ref<GameObject> obj(ps->gameObject());
  Steps(1);
  EXPECT_EQ(ps->particleCount(), 8);
  EXPECT_EQ(render->stats().particles, 8);
  EXPECT_EQ(render->stats().particleSystems, 1);
  Steps(30);
  EXPECT_FALSE(obj) << "stop action Destroy removes the finished effect";
  EXPECT_EQ(render->stats().particles, 0);
}

TEST_F(ParticleComponentTest, PooledEffectReplaysWhenShownAgain) {
  ParticleSystem* ps = Make("Pooled");
  ps->stopAction = ParticleStopAction::Disable;
  Steps(30);
  EXPECT_FALSE(ps->gameObject()->activeSelf()) << "stop action Disable hides it";
  // Activation alone restarts the effect, because Make leaves playOnAwake on.
  ps->gameObject()->SetActive(true);
  Steps(1);
  EXPECT_EQ(ps->particleCount(), 8);
  EXPECT_TRUE(ps->gameObject()->activeSelf());
}

TEST_F(ParticleComponentTest, PlayAndStopReachChildrenAndTimeScaleFreezes) {
  ParticleSystem* root = Make("Fx", nullptr, false);
  ParticleSystem* child = Make("Fx/Smoke", root->gameObject(), false);
  // Looping keeps both systems from finishing, so only Stop can end them here.
  root->settings().looping = child->settings().looping = true;
  Steps(2);
  EXPECT_EQ(root->particleCount() + child->particleCount(), 0);
  root->Play();
  Steps(1);
  EXPECT_EQ(child->particleCount(), 8);
  EXPECT_TRUE(child->isPlaying());
  // World steps continue at scale 0, but the particles receive no game time.
  world.clock().timeScale = 0;
  float t = child->time();
  Steps(5);
  EXPECT_EQ(child->time(), t) << "paused game time freezes particles";
  world.clock().timeScale = 1;
  // The two flags carry the stop to the children and clear live particles, so the child empties at
  // once.
  root->Stop(true, true);
  EXPECT_FALSE(child->isPlaying());
  EXPECT_EQ(child->particleCount(), 0);
  root->Emit(3);
  EXPECT_EQ(root->particleCount(), 3);
  EXPECT_EQ(child->particleCount(), 0) << "Emit is this system's only";
}

}  // namespace
}  // namespace eng
