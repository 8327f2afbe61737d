/*
 * Works out where the weapon model and the field of view should be, and eases both there in
 * LateUpdate along with the sideways sway. The targets come from the player's zoom and backstab
 * flags, the walker's crouch and movement, and the settings of the weapon in hand. zoomActive
 * decides for field of view, position and sway alike, so they switch together. Links are searched
 * in Awake and again in Start, and the per-frame code copes with missing ones.
 */
#include "game/fps/weapons/Ironsights.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/fps/weapons/FpsWeapon.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/weapons/WeaponPivot.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

using eng::Time;
using eng::Vec3;

void Ironsights::Awake() { FindLinks(); }

void Ironsights::Start() {
  // The second search fills links that Awake could not find yet; it must come before the camera is
  // read below.
  FindLinks();
  // Written as !(x > 0), the test also catches NaN. A positive value from a template wins over the
  // camera's.
  if (eng::Camera* c = mainCamera.get(); c && !(defaultFov > 0)) defaultFov = c->fieldOfView;
  if (!(defaultFov > 0)) defaultFov = 60.f;
}

// Fills only empty links, so values set beforehand are kept. The player comes first because the
// walker, input and camera control are taken from it where possible, with component searches as
// the fallback.
void Ironsights::FindLinks() {
  if (!FPSPlayerComponent) FPSPlayerComponent = GetComponentInParent<FPSPlayer>();
  if (!FPSPlayerComponent) FPSPlayerComponent = GetComponentInChildren<FPSPlayer>(true);
  FPSPlayer* p = FPSPlayerComponent.get();
  if (!FPSWalkerComponent) FPSWalkerComponent = p ? p->FPSWalkerComponent.get() : GetComponent<FPSRigidBodyWalker>();
  if (!FPSWalkerComponent && p) FPSWalkerComponent = p->GetComponent<FPSRigidBodyWalker>();
  if (!InputComponent) InputComponent = p ? p->InputComponent.get() : GetComponent<InputControl>();
  if (!InputComponent && p) InputComponent = p->GetComponent<InputControl>();
  if (!CameraControlComponent && p) CameraControlComponent = p->CameraControlComponent;
  if (!CameraControlComponent) CameraControlComponent = GetComponentInChildren<CameraControl>(true);
  if (!mainCamera) {
    if (CameraControl* c = CameraControlComponent.get()) mainCamera = c->GetComponentInChildren<eng::Camera>();
    if (!mainCamera) mainCamera = eng::Camera::main();
  }
  if (!WeaponPivotComponent) WeaponPivotComponent = GetComponentInChildren<WeaponPivot>(true);
  // The search of the whole world is the last resort, since it may return a pivot that is not
  // under this object.
  if (!WeaponPivotComponent && world()) WeaponPivotComponent = world()->FindObjectOfType<WeaponPivot>(true);
}

// Needs both the player's zoom flag and a weapon that permits zooming, so a null player or weapon
// simply means not zoomed.
bool Ironsights::zoomActive() const {
  const FPSPlayer* p = FPSPlayerComponent.get();
  const FpsWeapon* w = WeaponBehaviorComponent.get();
  return p && p->zoomed && w && w->canZoom && !w->zoomIsBlock && !w->unarmed;
}

float Ironsights::TargetFov() const {
  if (!zoomActive()) return defaultFov;
  const FpsWeapon* w = WeaponBehaviorComponent.get();
  const CameraControl* c = CameraControlComponent.get();
  const WeaponPivot* pivot = WeaponPivotComponent.get();
  float fov = w->zoomFOV;
  // Third person outranks dead-zone zooming, unless the weapon asks for its first-person zoom
  // there; then the pivot check below still applies.
  if (c && c->thirdPersonActive && !w->fpZoomForTp)
    fov = w->zoomFOVTp;
  else if (pivot && pivot->deadzoneZooming)
    fov = w->zoomFOVDz;
  // A template's slip never turns the view inside out.
  return std::isfinite(fov) && fov > 1.f && fov < 179.f ? fov : defaultFov;
}

// The first matching case wins: zoom, backstab, sprint, crouch, walk. The first three replace the
// hip position, while crouch and walk add to it. With the default settings, crouching still gives
// x = -0.02 - 0.005 = -0.025 and y = 0.0127 - 0.005 = 0.0077.
Vec3 Ironsights::TargetGunPosition() const {
  const FpsWeapon* w = WeaponBehaviorComponent.get();
  if (!w) return Vec3(0);
  const FPSPlayer* p = FPSPlayerComponent.get();
  const FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  const bool zoom = zoomActive();
  Vec3 pos(w->unzoomXPosition, w->unzoomYPosition, w->unzoomZPosition);
  if (zoom) {
    pos = Vec3(w->zoomXPosition, w->zoomYPosition, w->zoomZPosition);
  } else if (p && p->canBackstab) {
    pos = Vec3(w->backstabXPosition, w->backstabYPosition, w->backstabZPosition);
  } else if (w->sprintAnimState) {
    pos = Vec3(w->sprintXPosition, w->sprintYPosition, w->sprintZPosition);
  } else if (walker && walker->crouched) {
    pos.x += w->crouchXPosition;
    pos.y += walker->moving ? w->crouchWalkYPosition : w->crouchYPosition;
  } else if (walker && walker->moving) {
    pos.y += w->walkYPosition;
  }
  // Added after the pose is chosen, so drawing or climbing dips the weapon in every pose.
  pos.y += switchMove + climbMove;
  // A shot pushes the model back for a moment.
  if (!w->isMeleeWeapon() && Time::time() - w->shootStartTime < kickReturnTime)
    pos.z += zoom ? w->kickBackAmtZoom : w->kickBackAmtUnzoom;
  return pos;
}

void Ironsights::LateUpdate() {
  const float dt = Time::deltaTime();
  // With no time passed nothing is eased; the form of the test also rejects NaN.
  if (!(dt > 0)) return;

  if (eng::Camera* cam = mainCamera.get())
    cam->fieldOfView = eng::SmoothDamp(cam->fieldOfView, TargetFov(), fovVel_, std::max(zoomTime, 0.001f), dt);

  const FpsWeapon* w = WeaponBehaviorComponent.get();
  float look = 0;
  // A non-finite look value counts as 0, because side feeds back into itself and would keep a NaN
  // for good.
  if (const InputControl* in = InputComponent.get(); in && std::isfinite(in->lookX)) look = in->lookX;
  float amount = swayAmount;
  if (w) amount *= zoomActive() ? w->swayAmountZoomed : w->swayAmountUnzoomed;
  // The sign makes the model trail the look. With swayAmount 0.03 and a weapon factor of 1, a look
  // of 10 gives -0.3, and looks beyond about 33 hit maxSway.
  const float sideTarget = std::clamp(-look * amount, -maxSway, maxSway);
  // The cap at 1 stops a long frame from overshooting: at swaySmooth 8, a frame of 0.125 s or more
  // lands exactly on the target.
  side += (sideTarget - side) * std::min(swaySmooth * dt, 1.f);

  eng::Transform* g = gun.get();
  // Leaving only here lets the field of view and sway settle even with no weapon in hand.
  if (!g || !w) return;
  const Vec3 target = TargetGunPosition();
  Vec3& lp = g->localPosition;
  const float k = std::min(gunMoveSpeed * dt, 1.f);
  // Height has its own, slower default rate: a frame of 0.02 s closes 0.18 of the gap in x and z
  // but 0.12 in y. This covers all height changes, crouch and walk offsets included.
  const float ky = std::min(dipReturnSpeed * dt, 1.f);
  lp.x += (target.x - lp.x) * k;
  lp.y += (target.y - lp.y) * ky;
  lp.z += (target.z - lp.z) * k;
}

void Ironsights::Reflect(eng::ComponentRegistry& r) {
  using I = Ironsights;
  // Only tuning values and two links are registered; the weapon references, reloading, switchMove
  // and climbMove are set at run time.
  r.Register<I>("Ironsights")
      .Field("defaultFov", &I::defaultFov)
      .Field("zoomTime", &I::zoomTime)
      .Field("gunMoveSpeed", &I::gunMoveSpeed)
      .Field("dipReturnSpeed", &I::dipReturnSpeed)
      .Field("swayAmount", &I::swayAmount)
      .Field("maxSway", &I::maxSway)
      .Field("swaySmooth", &I::swaySmooth)
      .Field("kickReturnTime", &I::kickReturnTime)
      .Field("rollBobAmt", &I::rollBobAmt)
      .Field("mainCamera", &I::mainCamera)
      .Field("WeaponPivotComponent", &I::WeaponPivotComponent);
}

}  // namespace outbreak
