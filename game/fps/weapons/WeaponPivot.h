#pragma once
// The weapon pivot: the node between the weapon root and the weapon models.
// It turns the models with the view (the root only follows the camera's
// position) and carries the animation offsets and dead-zone flags the
// weapon's view motion reads.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Transform;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class WeaponPivot : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // Offsets of the weapon angle animation, degrees: x pitch, y the vertical
  // offset added to the weapon's angles, z roll. `animOffset` eases to the
  // target at `animOffsetSpeed` (share per second).
  eng::Vec3 animOffsetTarget{0};
  eng::Vec3 animOffset{0};
  float animOffsetSpeed = 10.f;
  // The weapon angle animation's current angles, degrees (a bob writes them;
  // z takes the model's roll back by the aim controller's rollBobAmt).
  eng::Vec3 angleAnim{0};
  // Dead-zone aiming: the weapon aims inside a box of the view instead of its centre.
  bool deadzoneZooming = false;
  bool deadzoneLooking = false;
  // The view the pivot turns with; the main camera's node when not set.
  eng::Ref<eng::Transform> viewTransform;

  void LateUpdate() override;
};

}  // namespace outbreak
