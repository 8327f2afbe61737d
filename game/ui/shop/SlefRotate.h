#pragma once
// Turns a display model by dragging: on the press area of the window, each
// pointer move turns the target about the world up axis by
// (previous x - current x) * degreesPerPixel.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class SlefRotate : public eng::Component,
                   public eng::IPointerDownHandler,
                   public eng::IDragHandler,
                   public eng::IPointerUpHandler {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr float kDegreesPerPixel = 0.5f;
  eng::Ref<eng::Transform> target;
  bool pressed() const { return _pressed; }

  void OnPointerDown(eng::PointerEventData& e) override;
  void OnDrag(eng::PointerEventData& e) override;
  void OnPointerUp(eng::PointerEventData& e) override;
  // The turn for a pointer that moved from x `from` to x `to`.
  void Turn(float from, float to);

 private:
  bool _pressed = false;
  float _lastX = 0;
};

}  // namespace outbreak
