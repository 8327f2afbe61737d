#pragma once
// World-space markers and bars over characters keep out of the HUD's panels
// (health, weapon, zombies left, ...): the HUD publishes where its panels
// are, and a marker that would land on one moves down below it, or hides
// when that would take it far from its character.
#include <vector>

#include "engine/ui/RectTransform.h"

namespace eng {
class Camera;
class GameObject;
class World;
}  // namespace eng

namespace outbreak {

class IHudPanels {
 public:
  virtual ~IHudPanels() = default;
  // The panels shown now, in screen pixels (bottom-left origin, y up).
  virtual const std::vector<eng::Rect>& PanelRects() = 0;
};

// The screen rectangle a world-space canvas covers in `cam` (its
// RectTransform's size around its pivot, in its node's x-y plane); false when
// any corner is behind the camera.
bool WorldCanvasScreenRect(const eng::Camera& cam, eng::GameObject& canvasNode, eng::Rect& out);

// Places the world-space canvas on `canvasNode` (a node whose own local
// position is left at zero by its template) so that it covers no panel of
// the HUD published on `world`: moved down the screen below the panel it
// meets. False when it should not be shown (it would have to move too far).
bool KeepClearOfHud(eng::World& world, const eng::Camera& cam, eng::GameObject& canvasNode);

}  // namespace outbreak
