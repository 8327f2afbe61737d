#pragma once
// The canvas pass: after LateUpdate, lays out every canvas and fills the
// frame's DrawList2D with its quads (canvases in sorting order, elements in
// sibling order). The renderer draws the list; headless runs inspect it.
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/EventSystem.h"

namespace eng {

class InputSystem;
class TouchControlsSystem;

class UiSystem : public EngineSystem {
 public:
  void AfterLateUpdate(World& w) override;

  const DrawList2D& drawList() const { return list_; }
  // Lays out and draws now (the pass also runs by itself every frame).
  void Rebuild(World& w);

 private:
  DrawList2D list_;
};

// Runs layout groups and size fitters of every canvas, top down.
void UpdateCanvasLayouts(World& w);
// Graphics that take hits under a screen point (pixels, y up), front to back.
std::vector<RaycastResult> RaycastCanvases(const World& w, Vec2 screenPoint);

struct UiSystems {
  InputSystem* input = nullptr;
  EventSystem* events = nullptr;
  TouchControlsSystem* touch = nullptr;
  UiSystem* ui = nullptr;
};
// Adds whatever of input, pointer events, touch controls and the canvas pass
// the world lacks, in the order they must run.
UiSystems InstallUi(World& w);

}  // namespace eng
