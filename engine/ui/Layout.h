#pragma once
// Layout groups place their active children each frame (before drawing and
// hit testing); a ContentSizeFitter sizes its element to what its layout group
// or text needs (scroll content). Children are anchored to the group's top
// left corner while a group controls them.
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

// Sizes an element reports to the groups; -1 leaves a value to the element's content.
class LayoutElement : public Component, public ILayoutElement {
 public:
  bool ignoreLayout = false;
  float minWidthValue = -1, minHeightValue = -1;
  float preferredWidthValue = -1, preferredHeightValue = -1;
  float flexibleWidthValue = -1, flexibleHeightValue = -1;
  int priority = 1;

  float minWidth() const override { return minWidthValue; }
  float minHeight() const override { return minHeightValue; }
  float preferredWidth() const override { return preferredWidthValue; }
  float preferredHeight() const override { return preferredHeightValue; }
  float flexibleWidth() const override { return flexibleWidthValue; }
  float flexibleHeight() const override { return flexibleHeightValue; }
  int layoutPriority() const override { return priority; }
};

class LayoutUtility {
 public:
  // axis 0 width, 1 height. An element with nothing to say reports its current size.
  static float GetPreferredSize(const RectTransform* rt, int axis);
  static float GetMinSize(const RectTransform* rt, int axis);
  static float GetFlexibleSize(const RectTransform* rt, int axis);
  // Children a group places: active, with a RectTransform, not ignoring layout.
  static std::vector<RectTransform*> LayoutChildren(const RectTransform* rt);
};

class LayoutGroup : public Component, public ILayoutElement {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Places the children inside this element's rectangle.
  virtual void Arrange(const Rect& rect) = 0;
  int layoutPriority() const override { return 0; }

 protected:
  // Puts a child at (pos from the group's left, pos from its top) with a size,
  // anchored to the top left corner; size < 0 keeps the child's size on that axis.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childScaleWidth = false;
  bool childScaleHeight = false;
  bool reverseArrangement = false;

  float preferredWidth() const override { return Preferred(0); }
  float preferredHeight() const override { return Preferred(1); }
  float minWidth() const override { return Preferred(0); }
  float minHeight() const override { return Preferred(1); }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}
  void Arrange(const Rect& rect) override;

 private:
  float Preferred(int axis) const;
  float ChildSize(RectTransform* c, int axis, bool control) const;
  float Scale(RectTransform* c, int axis) const;
  int mainAxis_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void Arrange(const Rect& rect) override;
  float preferredWidth() const override;
  float preferredHeight() const override;
  float minWidth() const override { return preferredWidth(); }
  float minHeight() const override { return preferredHeight(); }

  // Columns and rows for n children in a rectangle of this width/height.
  void GridSize(int n, Vec2 rectSize, int& columns, int& rows) const;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // Sizes the element for a parent rectangle (called by the layout pass).
  void Fit(RectTransform* rt, const Rect& parent) const;
};

}  // namespace eng
