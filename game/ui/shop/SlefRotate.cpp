/*
 * Turns pointer drags into rotation of a target, ignoring moves until a press has set the starting
 * x.
 */
#include "game/ui/shop/SlefRotate.h"

#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void SlefRotate::OnPointerDown(eng::PointerEventData& e) {
  _pressed = true;
  _lastX = e.position.x;
}

void SlefRotate::OnDrag(eng::PointerEventData& e) {
  if (!_pressed) return;
  Turn(_lastX, e.position.x);
  // Each event then turns by its own step only; 100 to 120 gives -10 degrees.
  _lastX = e.position.x;
}

void SlefRotate::OnPointerUp(eng::PointerEventData&) { _pressed = false; }

void SlefRotate::Turn(float from, float to) {
  if (eng::Transform* t = target.get())
    t->Rotate(eng::Vec3(0, 1, 0), (from - to) * kDegreesPerPixel, eng::Space::World);
}

void SlefRotate::Reflect(eng::ComponentRegistry& r) { r.Register<SlefRotate>("SlefRotate"); }

}  // namespace outbreak
