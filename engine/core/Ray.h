#pragma once
// A half-line: where it starts and the unit direction it runs in. Cameras make
// them from screen points; physics casts them.
#include "engine/core/Math.h"

namespace eng {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Ray() = default;
  Ray(const Vec3& o, const Vec3& d) : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : Vec3(0, 0, 1)) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
