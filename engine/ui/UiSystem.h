#pragma once
// The canvas pass: after LateUpdate, lays out every canvas and fills the
// frame's DrawList2D with the quads of the screen canvases (canvases in
// sorting order, elements in sibling order), and its WorldUiList with the
// triangles of the world-space canvases. The renderer draws the draw list
// over the scene and finds the world list by itself (WorldUiSource); headless
// runs inspect both.
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/WorldUi.h"
#include "engine/ui/EventSystem.h"

namespace eng {

class InputSystem;
class TouchControlsSystem;

class UiSystem : public EngineSystem, public WorldUiSource {
 public:
  void AfterLateUpdate(World& w) override;

  const DrawList2D& drawList() const { return list_; }
  const WorldUiList& worldUi() const override { return world_; }
  // Lays out and draws now (the pass also runs by itself every frame).
  void Rebuild(World& w);
  // Off when nothing will ever show the lists (headless): the frame's pass
  // then only lays out, and the lists stay empty.
  void SetDrawWithoutOutput(bool on) { draw_ = on; }

 private:
  DrawList2D list_;
  WorldUiList world_;
  bool draw_ = true;
};

// Runs layout groups and size fitters of every canvas, top down (of the
// screen canvases only, unless worldSpaceToo).
void UpdateCanvasLayouts(World& w, bool worldSpaceToo = true);
// Graphics of screen canvases that take hits under a screen point (pixels,
// y up), front to back. World-space canvases are never hit.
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
