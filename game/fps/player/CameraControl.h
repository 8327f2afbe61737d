#pragma once
// The camera controller, on the camera node (a child of the player): keeps
// the view at the movement controller's eye height, easing it down and up
// when the player crouches, and switches between first- and third-person
// view, and turns to a followed target. In third person the camera sits `zoomDistance` behind the eye,
// pulled in where a wall is closer.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace eng {
class GameObject;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class FPSRigidBodyWalker;

class CameraControl : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  bool thirdPersonActive = false;
  bool rotating = false;  // the view is being turned by a scripted move; weapons hold fire
  float zoomDistance = 2.5f;
  float heightSpeed = 4.f;  // eye height change per second
  float wallOffset = 0.2f;  // how far a third-person camera keeps from a wall
  int cameraCollisionMask = eng::Physics::DefaultRaycastLayers;

  eng::Ref<eng::GameObject> playerObj;  // the player (the parent by default)
  eng::Ref<eng::GameObject> weaponObj;  // the weapon root, set by the scene
  eng::Ref<eng::GameObject> gun;        // the weapon in hand, set by the weapon inventory
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  // While set (the killer after a death in a team match), the view turns to it.
  eng::Ref<eng::GameObject> followTarget;

  void Awake() override;
  void LateUpdate() override;

  void SetThirdPerson(bool on);
  void ToggleCameraMode() { SetThirdPerson(!thirdPersonActive); }
  // Current eye height above the player's feet.
  float eyeHeight() const { return eyeHeight_; }

 private:
  void Follow();
  float eyeHeight_ = 1.6f;
};

}  // namespace outbreak
