#pragma once
// A canvas: the root of a tree of UI elements drawn over the 3D view, in
// screen space. Canvases draw in order of sortingOrder (higher on top), then
// in the order they were enabled; inside one canvas, sibling order is draw
// order (later siblings on top).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class World;

enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  // Scale from canvas units to screen pixels (from the CanvasScaler, else 1).
  float scaleFactor() const;
  // A canvas with no enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Size of a root canvas in canvas units: the screen divided by scaleFactor.
  Vec2 rootSize() const;
  Mat4 rootMatrix() const;

  // Runs the layout of every canvas now (normally done each frame).
  static void ForceUpdateCanvases();
  // Enabled root canvases of a world, in draw order.
  static std::vector<Canvas*> RootCanvases(const World& w);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Internal: keeps the canvas' own rectangle on the screen.
  void DriveRootRect();

 private:
  long enableSerial_ = 0;
};

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.f;  // ConstantPixelSize
  Vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.f;  // 0 follows the width, 1 the height
  float referencePixelsPerUnit = 100.f;

  float ComputeScaleFactor(Vec2 screen) const;
};

// Fades and blocks a whole subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Alpha, interactability and raycast blocking an element gets from the groups above it.
struct GroupState {
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState ResolveGroups(const GameObject* go);

}  // namespace eng
