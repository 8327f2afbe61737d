#pragma once
// A patrol route: the children of its object, in sibling order, are the points.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class WaypointGroup : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  int count() const;
  // World position of point i (0-based); the group's own position when out of range.
  eng::Vec3 Point(int i) const;
  std::vector<eng::Vec3> Points() const;
};

}  // namespace outbreak
