/*
 * Turns presses on the 3D soldier into the skin button's action. Each frame Update gathers the new
 * presses, HitsMe rules out those over UI and casts a ray for the rest, and the first hit goes to
 * OnMouseDown, which uses the hub's own handler.
 */
#include "game/ui/hub/ZhenYingMouseDown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "game/core/AudioManager.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

// Only touches that began this frame count, so a finger held down or dragged onto the soldier does
// not trigger it.
std::vector<eng::Vec2> ZhenYingMouseDown::PressesThisFrame() {
  std::vector<eng::Vec2> out;
  for (const eng::Touch& t : eng::Input::touches())
    if (t.phase == eng::TouchPhase::Began) out.push_back(t.position);
  // A simulated touch already stands for the left button.
  if (!eng::Input::simulateTouchWithMouse() && eng::Input::GetMouseButtonDown(0))
    out.push_back(eng::Input::mousePosition());
  return out;
}

bool ZhenYingMouseDown::HitsMe(eng::Vec2 screenPoint) const {
  // The UI test comes before the ray, so a tap on a button drawn over the soldier does not also
  // open the characters window.
  if (eng::EventSystem* es = eng::EventSystem::current(); es && !es->RaycastAll(screenPoint).empty()) return false;
  eng::Camera* cam = viewCamera ? viewCamera.get() : eng::Camera::main();
  if (!cam) return false;
  eng::Ray ray = cam->ScreenPointToRay(eng::Vec3(screenPoint, 0.f));
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(ray, hit, maxDistance, eng::Physics::DefaultRaycastLayers,
                             eng::QueryTriggerInteraction::Collide))
    return false;
  // Only the collider the ray reports is tested; if it belongs to another object, the press is not
  // the soldier's.
  return hit.collider && hit.collider->transform()->IsChildOf(transform());
}

void ZhenYingMouseDown::Update() {
  // The soldier belongs to the hub: while a window covers it, it is not there to tap.
  MapChoosePlane* hub = MapChoosePlane::Instance;
  if (!hub || !hub->isActiveAndEnabled()) return;
  for (eng::Vec2 p : PressesThisFrame()) {
    if (!HitsMe(p)) continue;
    OnMouseDown();
    // One hit per frame is enough: two fingers landing together open the window once.
    return;
  }
}

void ZhenYingMouseDown::OnMouseDown() {
  if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Sound_Button);
  if (MapChoosePlane::Instance) MapChoosePlane::Instance->OnClickSkinBtn();
}

void ZhenYingMouseDown::Reflect(eng::ComponentRegistry& r) {
  r.Register<ZhenYingMouseDown>("ZhenYingMouseDown")
      .Field("viewCamera", &ZhenYingMouseDown::viewCamera)
      .Field("maxDistance", &ZhenYingMouseDown::maxDistance);
}

}  // namespace outbreak
