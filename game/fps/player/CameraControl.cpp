/*
 * Places the player's camera each frame, at the eye or pulled back behind it. LateUpdate glides
 * the eye height towards the walker's midPos, picks the position in the parent's space, and then
 * lets Follow turn the camera if there is a target.
 */
#include "game/fps/player/CameraControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

// References that are already set are kept; the parent object is only the fallback. Starting at
// midPos avoids a glide in the first frames.
void CameraControl::Awake() {
  if (!playerObj && transform()->parent()) playerObj = eng::Ref<eng::GameObject>(transform()->parent()->gameObject());
  if (!FPSWalkerComponent && playerObj)
    FPSWalkerComponent = eng::Ref<FPSRigidBodyWalker>(playerObj->GetComponent<FPSRigidBodyWalker>());
  if (FPSWalkerComponent) eyeHeight_ = FPSWalkerComponent->midPos;
}

void CameraControl::SetThirdPerson(bool on) { thirdPersonActive = on; }

void CameraControl::LateUpdate() {
  float dt = eng::Time::deltaTime();
  // Moves at a fixed rate: at a heightSpeed of 4 and a frame of 0.02 s, by at most 0.08. A
  // negative frame time counts as 0.
  if (FPSWalkerComponent)
    eyeHeight_ = eng::MoveTowards(eyeHeight_, FPSWalkerComponent->midPos, heightSpeed * std::max(dt, 0.f));
  eng::Vec3 eye(0, eyeHeight_, 0);
  if (!thirdPersonActive || zoomDistance <= 0) {
    transform()->localPosition = eye;
    Follow();
    return;
  }
  // Behind the eye along the view, but never through a wall.
  eng::Transform* parent = transform()->parent();
  eng::Vec3 eyeWorld = parent ? parent->TransformPoint(eye) : eye;
  eng::Vec3 back = -transform()->forward();
  float dist = zoomDistance;
  int mask = cameraCollisionMask;
  // Layer 3, for example, clears bit value 8. Layer 0 stays in the mask, since removing it would
  // drop everything else on that layer too.
  if (playerObj && playerObj->layer != 0) mask &= ~(1 << playerObj->layer);
  eng::RaycastHit hit;
  // A hit at 2.0 with a wallOffset of 0.2 puts the camera 1.8 behind the eye; an offset larger
  // than the hit distance gives 0, the eye itself.
  if (eng::Physics::SphereCast(eyeWorld, 0.1f, back, hit, zoomDistance, mask, eng::QueryTriggerInteraction::Ignore) &&
      !(playerObj && hit.gameObject == playerObj.get()))
    dist = std::max(0.f, hit.distance - wallOffset);
  eng::Vec3 world = eyeWorld + back * dist;
  transform()->localPosition = parent ? parent->InverseTransformPoint(world) : world;
  Follow();
}

// Aims one unit above the target's origin. It runs after the camera has been placed, as the
// direction depends on that position, and skips a near-zero distance that could not be normalised.
void CameraControl::Follow() {
  eng::GameObject* target = followTarget.get();
  if (!target) return;
  eng::Vec3 to = target->transform()->position() + eng::Vec3(0, 1.f, 0) - transform()->position();
  if (glm::length(to) > 1e-3f) transform()->SetRotation(eng::LookRotation(glm::normalize(to)));
}

void CameraControl::Reflect(eng::ComponentRegistry& r) {
  r.Register<CameraControl>("CameraControl")
      .Field("thirdPersonActive", &CameraControl::thirdPersonActive)
      .Field("zoomDistance", &CameraControl::zoomDistance)
      .Field("heightSpeed", &CameraControl::heightSpeed)
      .Field("wallOffset", &CameraControl::wallOffset)
      .Field("cameraCollisionMask", &CameraControl::cameraCollisionMask)
      .Field("playerObj", &CameraControl::playerObj)
      .Field("weaponObj", &CameraControl::weaponObj);
}

}  // namespace outbreak
