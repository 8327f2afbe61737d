#pragma once
// Small worlds for the navigation tests.
#include "engine/core/World.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavigationSystem.h"

namespace navtest {

using namespace eng;

inline Mat4 At(const Vec3& p) { return glm::translate(Mat4(1.f), p); }

// A 20 x 20 m floor (top at y = 0) with a 12 m wall across its middle along X,
// so that going from z = -5 to z = 5 means walking round one of its ends.
inline constexpr float kWallHalfX = 6.f;
inline constexpr float kWallHalfZ = 0.2f;

inline NavGeometry WallFloor() {
  NavGeometry g;
  g.AddBox(At({0, -0.25f, 0}), Vec3(0), {20, 0.5f, 20});
  g.AddBox(At({0, 1.25f, 0}), Vec3(0), {kWallHalfX * 2, 2.5f, kWallHalfZ * 2});
  return g;
}

// True when the segment a-b passes over the wall's footprint (shrunk by
// `inset`, so that touching its outline does not count).
inline bool CrossesWall(Vec3 a, Vec3 b, float inset = 0.f) {
  float lo[2] = {-kWallHalfX + inset, -kWallHalfZ + inset}, hi[2] = {kWallHalfX - inset, kWallHalfZ - inset};
  float p[2] = {a.x, a.z}, d[2] = {b.x - a.x, b.z - a.z};
  float t0 = 0, t1 = 1;
  for (int k = 0; k < 2; ++k) {
    if (std::abs(d[k]) < 1e-9f) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    float ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// A World with an owned NavigationSystem.
struct NavWorld {
  World world;
  NavigationSystem* nav = world.AddOwnedSystem(std::make_unique<NavigationSystem>());
  explicit NavWorld(int threads = 2) { nav->buildThreads = threads; }
  void Step(int frames, float dt = 1 / 60.f) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
  }
};

}  // namespace navtest
