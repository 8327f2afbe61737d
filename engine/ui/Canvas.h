#pragma once
// A canvas: the root of a tree of UI elements.
//
// ScreenSpaceOverlay: drawn over the 3D view in screen pixels. Canvases draw
// in order of sortingOrder (higher on top), then in the order they were
// enabled; inside one canvas, sibling order is draw order (later siblings on
// top). The CanvasScaler sets the scale.
//
// WorldSpace: a panel in the scene. Its rectangle (sizeDelta, around the
// pivot) lies in the x-y plane of its Transform, one canvas unit per local
// unit, so a 100x12 canvas at scale 0.01 is a 1 m x 0.12 m panel centred on
// its position. Layout inside it works as on the screen. Every camera that
// sees the canvas' layer draws it among the see-through things: hidden behind
// walls, writing no depth, canvases far to near (same distance: sortingOrder,
// then enabling). Inside it, a nested canvas with a non-zero sortingOrder
// draws in that order among the content (the rest is at 0, in sibling order).
// Masks clip in the canvas' plane. No CanvasScaler applies, and it takes no
// pointer or touch events: the EventSystem's hit tests skip it, so it never
// blocks screen UI.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class World;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  // Scale from canvas units to screen pixels (from the CanvasScaler, else 1;
  // always 1 under a world-space root).
  float scaleFactor() const;
  // A canvas with no enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Whether this canvas' root draws in the scene.
  bool isWorldSpace() const { return rootCanvas()->renderMode == RenderMode::WorldSpace; }
  // Size of a root canvas in canvas units: the screen divided by scaleFactor,
  // or a world-space canvas' own sizeDelta.
  Vec2 rootSize() const;
  // Canvas space (origin at the canvas' pivot) to screen pixels, or to the
  // scene's world space for a world-space canvas.
  Mat4 rootMatrix() const;

  // Runs the layout of every canvas now (normally done each frame).
  static void ForceUpdateCanvases();
  // Enabled root canvases of a world, in draw order.
  static std::vector<Canvas*> RootCanvases(const World& w);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Internal: keeps an overlay canvas' own rectangle on the screen (a
  // world-space canvas is left where it is).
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
