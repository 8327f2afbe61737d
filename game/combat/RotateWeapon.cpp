/*
 * Start launches a routine that waits out the delay, constrains the body and only then raises
 * `startRo`; until then Update returns at once, so the model stands still and `time` stays at 0.
 * From there the turn comes from the summed time, so its pace does not depend on the frame rate.
 */
#include "game/combat/RotateWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void RotateWeapon::Start() { StartRoutine(BeginSpin(), "BeginSpin"); }

eng::Routine RotateWeapon::BeginSpin() {
  co_await eng::Wait(kStartDelay);
  // A body set by the template is kept. Without one on the object the constraints are skipped and
  // the model spins all the same.
  if (!rigid) rigid = GetComponent<eng::Rigidbody>();
  // The model may still settle onto its stand, but never drifts or tips.
  if (eng::Rigidbody* rb = rigid.get())
    rb->constraints = eng::kFreezePositionX | eng::kFreezePositionZ | eng::kFreezeRotation;
  startRo = true;
}

void RotateWeapon::Update() {
  if (!startRo) return;
  time += eng::Time::deltaTime();
  const float degrees = transform()->localRotation.y + time * speed;
  transform()->localRotation = eng::AngleAxis(degrees, eng::VecUp());
}

void RotateWeapon::Reflect(eng::ComponentRegistry& r) {
  r.Register<RotateWeapon>("RotateWeapon").Field("speed", &RotateWeapon::speed).Field("rigid", &RotateWeapon::rigid);
}

}  // namespace outbreak
