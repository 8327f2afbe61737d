#pragma once
// The rectangle of a UI element, placed in its parent's rectangle by anchors
// and a pivot. Lives beside the object's Transform: rotation and local scale
// are the Transform's, and the layout writes the computed local position back
// into Transform::localPosition (x, y), so code that moves the Transform moves
// the element too (the move is taken into anchoredPosition).
//
// Units: canvas units, y up. An overlay root canvas maps them to screen pixels
// (origin bottom left, y up) through its scale factor; a world-space root maps
// them to the scene's world space through its Transform. "World" below means
// that output space.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class GameObject;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower left corner
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // pivot relative to the anchors' reference point
  Vec2 sizeDelta{100, 100};     // size beyond the distance between the anchors
  Vec2 pivot{0.5f, 0.5f};

  // The element's object gets one if it has none.
  static RectTransform* Of(GameObject* go);

  // In the element's own space: the pivot is the origin.
  Rect rect() const;
  Vec2 size() const { return rect().size(); }
  // Corners in world space (screen pixels, y up, under an overlay): bottom
  // left, top left, top right, bottom right.
  void GetWorldCorners(Vec3 out[4]) const;
  void GetLocalCorners(Vec3 out[4]) const;
  // Axis-aligned rectangle around the x and y of the world corners.
  Rect worldRect() const;
  // Element space -> screen pixels (scene world space under a world-space canvas).
  Mat4 localToScreenMatrix() const;

  Vec3 localScale() const;
  void SetLocalScale(const Vec3& s);

  // Distances of the lower left / upper right corners from their anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Stretches over the whole parent.
  void StretchToParent();

  // anchoredPosition with a Transform move not yet taken in (the layout takes
  // it at the next pass).
  Vec2 effectiveAnchoredPosition() const;

  // Parent rectangle the anchors refer to (the screen for a root canvas' children).
  Rect parentRect() const;

  // Internal: the layout pass. Takes Transform moves made since the last
  // call, then computes the local position (in the parent's space) and the
  // rectangle for a parent rectangle, and writes the position to the Transform.
  void Resolve(const Rect& parent, Vec2& localPos, Rect& ownRect);

 private:
  bool synced_ = false;
  Vec2 written_{0};
};

// Screen-point helpers (screen pixels, y up).
class RectTransformUtility {
 public:
  static bool RectangleContainsScreenPoint(const RectTransform* rt, Vec2 screenPoint);
  // False when the element's plane can't be reached (degenerate scale, or a
  // world-space canvas).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vec2 screenPoint, Vec2& local);
};

}  // namespace eng
