#pragma once
// The look controller: yaw and pitch from InputControl's `lookX` / `lookY`,
// pitch clamped, and the weapon recoil (`recoilX`, `recoilY`, added to by
// the weapon kick) that shows on top of the aim and recovers back to it.
//
// Sits on the camera node; the yaw turns `playerBody` (the parent by
// default, the node itself when it has none) and the pitch turns this node.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class InputControl;
class FPSPlayer;

class SmoothMouseLook : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float sensitivity = 4.f;  // degrees per look unit
  float minimumY = -85.f;   // pitch limits, degrees (up is positive)
  float maximumY = 85.f;
  float smoothSpeed = 0;            // 0 applies looks at once; else the view eases at this rate per second
  float recoilRecoverySpeed = 8.f;  // recoil left after t seconds: exp(-speed * t)

  float rotationX = 0;  // aimed yaw, degrees
  float rotationY = 0;  // aimed pitch, degrees
  float recoilX = 0;    // shown on top of the aim, recovering to 0
  float recoilY = 0;
  bool dzAiming = false;  // dead-zone aiming (the weapon moves inside the view); not used by this game yet

  eng::Ref<eng::Transform> playerBody;
  eng::Ref<InputControl> InputComponent;
  eng::Ref<FPSPlayer> FPSPlayerComponent;

  void Awake() override;
  void Update() override;

  // The view as shown: aim plus recoil, pitch clamped.
  float viewYaw() const { return shownYaw_; }
  float viewPitch() const { return shownPitch_; }
  // Turns the view to look along `rotation` (world space); recoil is kept.
  void SetRo(const eng::Quat& rotation);
  void SetYaw(float degrees);
  void Apply();

 private:
  float shownYaw_ = 0, shownPitch_ = 0;
};

}  // namespace outbreak
