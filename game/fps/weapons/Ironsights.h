#pragma once
// The aim controller, on the player object: places the current weapon's
// model in front of the eye (hip, zoomed, backstab, sprint and crouch
// offsets, the dip of a weapon being drawn or lowered for a climb, the small
// kick back of a shot), sways it sideways with the look input and eases the
// camera's field of view to the weapon's zoom while the player zooms.
//
// The weapons talk to it through plain fields: `reloading` (a reload is
// running, set and cleared by the weapon), `switchMove` (the inventory's dip
// while a weapon is drawn), `climbMove` (the weapon's dip while climbing), and
// the gun references the inventory sets on every draw.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Camera;
class GameObject;
class Transform;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class CameraControl;
class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class FpsWeapon;
class WeaponPivot;

class Ironsights : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // ---- read and written by the weapons ----
  bool reloading = false;
  float switchMove = 0;  // extra height of the drawn weapon, eased in (negative: lower)
  float climbMove = 0;   // extra height while climbing
  float side = 0;        // sideways sway, about -1..1; the weapon rolls with it
  float rollBobAmt = 1;  // share of the weapon angle animation's roll applied to the model

  // ---- the current weapon (set by PlayerWeapons on every draw) ----
  eng::Ref<eng::Transform> gun;
  eng::Ref<eng::GameObject> gunObj;
  eng::Ref<FpsWeapon> WeaponBehaviorComponent;  // the weapon in hand

  // ---- links (found on the player when not set) ----
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  eng::Ref<InputControl> InputComponent;
  eng::Ref<CameraControl> CameraControlComponent;
  eng::Ref<eng::Camera> mainCamera;
  eng::Ref<WeaponPivot> WeaponPivotComponent;

  // ---- tuning ----
  float defaultFov = 0;        // field of view when not zoomed; 0 takes the camera's at start
  float zoomTime = 0.12f;      // smoothing time of the field of view, seconds
  float gunMoveSpeed = 9.f;    // share per second the model closes on its place
  float dipReturnSpeed = 6.f;  // the same for the height of a drawn weapon
  float swayAmount = 0.03f;    // sway per unit of look input
  float maxSway = 1.f;
  float swaySmooth = 8.f;        // share per second the sway follows the input
  float kickReturnTime = 0.08f;  // seconds a shot's kick back holds the model

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // Zoomed with a weapon that zooms (a melee weapon's zoom button blocks instead).
  bool zoomActive() const;
  // The field of view the camera eases to now.
  float TargetFov() const;
  // Where the current model is headed, local to its parent.
  eng::Vec3 TargetGunPosition() const;

 private:
  void FindLinks();
  float fovVel_ = 0;
};

}  // namespace outbreak
