#pragma once
// The 3D soldier standing behind the hub: a finger or click going down on its
// collider (or a collider of its children) plays the button sound and opens
// the characters window, as the skin button does. The engine's pointer events
// serve only canvases, so this casts the ray itself: from the camera through
// the pointer into the physics scene. A press on a UI element in front of the
// soldier belongs to that element, and the soldier only answers while the hub
// is on screen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ZhenYingMouseDown : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The camera the soldier is seen through; none: the main camera.
  eng::Ref<eng::Camera> viewCamera;
  float maxDistance = 100.f;

  void Update() override;
  // The press itself.
  void OnMouseDown();
  // Whether a pointer going down at this screen point (pixels, y up) lands on
  // the soldier.
  bool HitsMe(eng::Vec2 screenPoint) const;

 private:
  static std::vector<eng::Vec2> PressesThisFrame();
};

}  // namespace outbreak
