/*
 * Each late update eases the weapon's animation offset toward its target and turns the pivot to
 * the view's rotation.
 */
#include "game/fps/weapons/WeaponPivot.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void WeaponPivot::LateUpdate() {
  const float dt = eng::Time::deltaTime();
  // Capping the share at 1 keeps a long frame from overshooting: at speed 10, 0.02 s covers a
  // fifth of the gap, 0.1 s or more all of it.
  if (dt > 0) animOffset += (animOffsetTarget - animOffset) * std::min(animOffsetSpeed * dt, 1.f);
  eng::Transform* view = viewTransform.get();
  if (!view)
    if (eng::Camera* cam = eng::Camera::main()) view = cam->transform();
  if (view) transform()->SetRotation(view->rotation());
}

void WeaponPivot::Reflect(eng::ComponentRegistry& r) {
  r.Register<WeaponPivot>("WeaponPivot")
      .Field("animOffsetSpeed", &WeaponPivot::animOffsetSpeed)
      .Field("deadzoneZooming", &WeaponPivot::deadzoneZooming)
      .Field("viewTransform", &WeaponPivot::viewTransform);
}

}  // namespace outbreak
