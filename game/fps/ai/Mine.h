#pragma once
// An explosive on the ground that goes off when a character (anything with an
// AI or an AITarget) enters its trigger collider, triggerDelay later; shooting
// it sets it off too. The object needs a trigger collider; it takes a
// kinematic Rigidbody of its own when it has none, so that characters without
// a body (agents with a bare collider) still set it off.
#include "game/fps/ai/ExplosiveObject.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class Mine : public ExplosiveObject {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float triggerDelay = 0.2f;

  Mine();
  void Awake() override;
  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace outbreak
