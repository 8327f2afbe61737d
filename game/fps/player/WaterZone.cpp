/*
 * Reports the height of the water surface from the trigger colliders on its own object, taking the
 * highest top.
 */
#include "game/fps/player/WaterZone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

float WaterZone::SurfaceHeight() const {
  // Without an enabled trigger this value is returned, a surface below everything.
  float top = -eng::Physics::kInfinity;
  for (eng::Collider* c : gameObject()->GetComponents<eng::Collider>())
    if (c->isTrigger && c->enabled()) top = std::max(top, c->bounds().max().y);
  return top;
}

void WaterZone::Reflect(eng::ComponentRegistry& r) { r.Register<WaterZone>("WaterZone"); }

}  // namespace outbreak
