#pragma once
// Spins a weapon model for display (the shop and reward pictures). A short
// moment after it starts, a rigid body on the object is pinned in place but
// for its height, and the model turns about its vertical axis at `speed`
// degrees per second.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace eng {
class Rigidbody;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class RotateWeapon : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr float kStartDelay = 0.1f;

  float speed = 30.f;  // degrees per second
  eng::Ref<eng::Rigidbody> rigid;
  bool startRo = false;  // spinning
  float time = 0;        // seconds spun

  void Start() override;
  void Update() override;

 private:
  eng::Routine BeginSpin();
};

}  // namespace outbreak
