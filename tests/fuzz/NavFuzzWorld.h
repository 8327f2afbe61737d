#pragma once
// The geometry the navigation-cache target rebuilds from, shared with the
// seed generator: a floor with a wall across it, small enough that the
// rebuild a damaged file causes stays cheap. Variants with small tiles give
// seeds of several tiles.
#include "engine/core/Math.h"

#include "engine/nav/NavGeometry.h"

namespace fuzz {

inline eng::NavGeometry NavYard(int tileSize = 128) {
  eng::NavGeometry g;
  g.settings.tileSize = tileSize;
  g.AddBox(glm::translate(eng::Mat4(1.f), eng::Vec3(0, -0.25f, 0)), eng::Vec3(0), {8, 0.5f, 8});
  g.AddBox(glm::translate(eng::Mat4(1.f), eng::Vec3(0, 1.25f, 0)), eng::Vec3(0), {4, 2.5f, 0.4f});
  return g;
}

// Where the queries after a load look: both sides of the wall, its ends and
// points off the floor.
inline constexpr float kNavProbes[][3] = {{0, 0, -2}, {0, 0, 2}, {-3.5f, 0, 0},     {3.5f, 0, 0},
                                          {0, 3, 0},  {9, 0, 9}, {-2, 0.4f, -3.8f}, {2, -1, 3}};

}  // namespace fuzz
