#pragma once
// A body of water: a trigger collider on this object whose top is the water
// surface. The movement controller swims while it is deep enough and holds
// its breath while the eyes are under the surface.
#include "engine/core/Component.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class WaterZone : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // Height of the surface in world space: the top of the trigger's bounds.
  float SurfaceHeight() const;
};

}  // namespace outbreak
