// The weapon light: toggled by the light key (or, on a weapon with `useZoomSwitch`, by the zoom
// control, which is how a touch player reaches it) and kept on the view every late frame.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/player/InputControl.h"

namespace outbreak {

void WeaponBehavior::WeaponLightPass() {
  if (!useLight) return;
  InputControl* in = InputComponent.get();
  if (!in) return;
  if (!in->flashlightPress && !(useZoomSwitch && in->zoomPress)) return;
  PlayOther(noammoSnd, otherVol);
  lightOn = !lightOn;
  ApplyWeaponLight();
}

void WeaponBehavior::PlaceWeaponLight() {
  if (!useLight || !lightOn) return;
  eng::Light* s = spot.get();
  if (!s) return;
  eng::Transform* lt = s->transform();
  if (!thirdPerson()) {
    eng::Transform* cam = mainCamTransform.get();
    if (!cam) return;
    eng::Quat rot = lightBaseObj ? lightBaseObj->rotation() : cam->rotation();
    if (flipLightFacing) rot = rot * eng::AngleAxis(180.f, eng::VecUp());
    lt->SetPosition(cam->position());
    lt->SetRotation(rot);
  } else if (eng::GameObject* p = playerObj.get()) {
    eng::Transform* pt = p->transform();
    lt->SetPosition(pt->position() - pt->forward() * 1.2f + pt->up() * 0.5f + pt->right() * 0.5f);
    lt->SetRotation(pt->rotation());
  }
}

}  // namespace outbreak
