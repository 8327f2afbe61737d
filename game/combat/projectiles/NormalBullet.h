#pragma once
// A visual bullet: launched with SetDirection, it flies straight in its own
// frame at bulletSpeed and goes back to its pool slot waitDuration later. It
// never checks for hits.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class NormalBullet : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  int objectPoolIndex = 18;
  float waitDuration = 5;
  float bulletSpeed = 60;
  eng::Vec3 direction{0, 0, 1};  // in the bullet's own frame
  bool isFire = false;
  float hitTime = 0;  // game time of the launch

  void SetDirection(const eng::Vec3& dir);

  void Update() override;
};

}  // namespace outbreak
