/*
 * Steps a World by chosen frame lengths and compares its scaled clock, unscaled clock and fixed
 * step count, then checks that Random repeats from a seed and stays in range.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/random/Random.h"

using namespace eng;

namespace {
struct FixedCounter : Component {
  int fixed = 0;
  float lastFixedDelta = 0;
  void FixedUpdate() override {
    ++fixed;
    // Inside FixedUpdate, deltaTime is expected to give the fixed step, not the frame's length.
    lastFixedDelta = Time::deltaTime();
  }
};
}  // namespace

TEST(Time, FixedStepsFollowScaledTime) {
  World w(WorldOptions{0.02f});
  auto* c = w.CreateObject("C")->AddComponent<FixedCounter>();
  w.Step(0.f);  // Start runs
  for (int i = 0; i < 50; ++i) w.Step(0.02f);
  EXPECT_EQ(c->fixed, 50);
  EXPECT_FLOAT_EQ(c->lastFixedDelta, 0.02f);
  // Half speed: half the fixed steps; a lowered fixed step adds them back.
  w.clock().timeScale = 0.5f;
  c->fixed = 0;
  for (int i = 0; i < 50; ++i) w.Step(0.02f);
  // 50 frames of 0.02 s at half speed give 0.5 s of game time: 25 steps of 0.02, or 50 of 0.01
  // below.
  EXPECT_EQ(c->fixed, 25);
  Time::SetFixedDeltaTime(0.01f);
  c->fixed = 0;
  for (int i = 0; i < 50; ++i) w.Step(0.02f);
  EXPECT_EQ(c->fixed, 50);
  EXPECT_NEAR(w.clock().unscaledTime, 3.0, 1e-6);
  EXPECT_NEAR(w.clock().time, 1.0 + 0.5 + 0.5, 1e-6);
}

TEST(Time, LongFramesAreClampedForGameTime) {
  World w;
  w.Step(5.f);
  EXPECT_NEAR(w.clock().time, w.clock().maximumDeltaTime, 1e-6);
  EXPECT_NEAR(w.clock().unscaledTime, 5.0, 1e-6);
  EXPECT_EQ(Time::frameCount(), 1);
}

TEST(Random, SeedRepeatsAndRangesHold) {
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 10));
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 10), a[i]);
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(1000, 9999);
    EXPECT_GE(v, 1000);
    // The int range leaves out its upper bound, except that equal bounds return that value.
    EXPECT_LE(v, 9998);
    float f = Random::Range(-1.f, 1.f);
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 1.f);
  }
  EXPECT_EQ(Random::Range(5, 5), 5);
}
