/*
 * Tells the component registry which player component types exist and which of their members can
 * be set by name. One call registers a type under a string, and the chained calls tie field names
 * to member pointers. The strings are separate from the C++ identifiers, so renaming a member
 * leaves its registered name as it was.
 */
#include "game/fps/player/FpsPlayerComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/Ladder.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/fps/player/WaterZone.h"

namespace outbreak {

void RegisterFpsPlayerComponents(eng::ComponentRegistry& r) {
  // The walker treats hitPoints above 0 as alive, so a player given 0 here ignores movement input
  // from the start.
  r.Register<FPSPlayer>("FPSPlayer")
      .Field("hitPoints", &FPSPlayer::hitPoints)
      .Field("maximumHitPoints", &FPSPlayer::maximumHitPoints)
      .Field("invulnerable", &FPSPlayer::invulnerable)
      .Field("bulletTimeScale", &FPSPlayer::bulletTimeScale)
      .Field("showAmmo", &FPSPlayer::showAmmo);

  // Only tuning values and the camera reference are listed. Run-time state such as grounded,
  // velocity and breathLeft is left out because the walker works it out itself, and its links to
  // InputControl and FPSPlayer are looked up on the same object in Awake.
  r.Register<FPSRigidBodyWalker>("FPSRigidBodyWalker")
      .Field("walkSpeed", &FPSRigidBodyWalker::walkSpeed)
      .Field("sprintSpeed", &FPSRigidBodyWalker::sprintSpeed)
      .Field("crouchSpeed", &FPSRigidBodyWalker::crouchSpeed)
      .Field("backwardSpeedPercentage", &FPSRigidBodyWalker::backwardSpeedPercentage)
      .Field("airControl", &FPSRigidBodyWalker::airControl)
      .Field("jumpSpeed", &FPSRigidBodyWalker::jumpSpeed)
      .Field("standingHeight", &FPSRigidBodyWalker::standingHeight)
      .Field("crouchHeight", &FPSRigidBodyWalker::crouchHeight)
      .Field("capsuleRadius", &FPSRigidBodyWalker::capsuleRadius)
      .Field("standingCamHeight", &FPSRigidBodyWalker::standingCamHeight)
      .Field("crouchingCamHeight", &FPSRigidBodyWalker::crouchingCamHeight)
      .Field("stepHeight", &FPSRigidBodyWalker::stepHeight)
      .Field("slopeLimit", &FPSRigidBodyWalker::slopeLimit)
      .Field("climbSpeed", &FPSRigidBodyWalker::climbSpeed)
      .Field("swimSpeed", &FPSRigidBodyWalker::swimSpeed)
      .Field("swimDepth", &FPSRigidBodyWalker::swimDepth)
      .Field("holdBreathDuration", &FPSRigidBodyWalker::holdBreathDuration)
      .Field("breathRecoverySpeed", &FPSRigidBodyWalker::breathRecoverySpeed)
      .Field("drownDamage", &FPSRigidBodyWalker::drownDamage)
      .Field("drownDamageInterval", &FPSRigidBodyWalker::drownDamageInterval)
      .Field("forwardSprintOnly", &FPSRigidBodyWalker::forwardSprintOnly)
      .Field("lowerGunForClimb", &FPSRigidBodyWalker::lowerGunForClimb)
      .Field("collisionMask", &FPSRigidBodyWalker::collisionMask)
      .Field("cameraObj", &FPSRigidBodyWalker::cameraObj);

  // moveOffset multiplies both keys and stick, and the walker clamps the result to [-1, 1]: with a
  // value of 2, a stick reading of 0.5 already gives full speed. With useDesktopInput off,
  // InputControl's Update returns at once and reads no controls.
  r.Register<InputControl>("InputControl")
      .Field("deadzone", &InputControl::deadzone)
      .Field("moveOffset", &InputControl::moveOffset)
      .Field("lookOffset", &InputControl::lookOffset)
      .Field("useDesktopInput", &InputControl::useDesktopInput)
      .Field("mouseLookScale", &InputControl::mouseLookScale);

  r.Register<SmoothMouseLook>("SmoothMouseLook")
      .Field("sensitivity", &SmoothMouseLook::sensitivity)
      .Field("minimumY", &SmoothMouseLook::minimumY)
      .Field("maximumY", &SmoothMouseLook::maximumY)
      .Field("smoothSpeed", &SmoothMouseLook::smoothSpeed)
      .Field("recoilRecoverySpeed", &SmoothMouseLook::recoilRecoverySpeed)
      .Field("playerBody", &SmoothMouseLook::playerBody);

  r.Register<CameraControl>("CameraControl")
      .Field("thirdPersonActive", &CameraControl::thirdPersonActive)
      .Field("zoomDistance", &CameraControl::zoomDistance)
      .Field("heightSpeed", &CameraControl::heightSpeed)
      .Field("wallOffset", &CameraControl::wallOffset)
      .Field("cameraCollisionMask", &CameraControl::cameraCollisionMask)
      .Field("playerObj", &CameraControl::playerObj)
      .Field("weaponObj", &CameraControl::weaponObj);

  // The walker reads neither field; it needs only the component to be present and enabled.
  r.Register<Ladder>("Ladder")
      .Field("target", &Ladder::target)
      .Field("ro", &Ladder::ro);

  // Registered with no fields, so that the type can still be found by its name.
  r.Register<WaterZone>("WaterZone");
}

}  // namespace outbreak
