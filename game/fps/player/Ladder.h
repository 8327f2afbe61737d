#pragma once
// A climbable volume: a trigger collider on this object. While the player's
// capsule is inside, the movement controller turns forward input into
// climbing. When `target` is set the player is held on its climbing line
// (sideways, along this object's right axis), and when `ro` is set the view
// turns to face it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Transform;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class Ladder : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<eng::Transform> target;  // the climbing line
  eng::Ref<eng::Transform> ro;      // what the player faces while climbing

  void OnTriggerStay(eng::Collider& other) override;
};

}  // namespace outbreak
