/*
 * Measures UI elements and places the children of layout groups. Sizes are gathered on demand by
 * asking an element's enabled components through Query, and groups answer the same questions by
 * measuring their own children, so nested groups add up from the inside out. Arrange then takes
 * the group's rectangle, works in distances from its top left corner, and writes each child's
 * anchors, sizeDelta and anchoredPosition through SetChildAlongAxis. Nothing is cached between
 * calls.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace eng {

namespace {
// Relies on TextAnchor listing its values row by row, three to a row: value 5 is column 2 and row
// 1, giving 1 across and 0.5 down.
float AlignFraction(TextAnchor a, int axis) {
  int i = static_cast<int>(a);
  // Columns left, centre, right; rows upper, middle, lower (measured from the top).
  return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

// The highest priority with an answer wins, and equal priorities take the larger value. Negative
// answers are skipped before priorities are compared, so they hide nothing: a LayoutElement
// (priority 1) saying 80 beats a group (priority 0) saying 120, but if it says -1 the 120 stands.
template <class Get>
float Query(const RectTransform* rt, Get get, float fallback) {
  if (!rt) return fallback;
  int bestPriority = -1000000;
  float best = -1;
  for (auto& c : rt->gameObject()->components()) {
    auto* e = dynamic_cast<const ILayoutElement*>(c.get());
    if (!e || !c->enabled()) continue;
    float v = get(*e);
    if (v < 0) continue;
    int p = e->layoutPriority();
    if (p > bestPriority) {
      bestPriority = p;
      best = v;
    } else if (p == bestPriority) {
      best = std::max(best, v);
    }
  }
  return best >= 0 ? best : fallback;
}
}  // namespace

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
  if (!rt) return 0;
  float current = rt->rect().size()[axis];
  return Query(
      rt, [axis](const ILayoutElement& e) { return axis == 0 ? e.preferredWidth() : e.preferredHeight(); }, current);
}

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
  return Query(
      rt, [axis](const ILayoutElement& e) { return axis == 0 ? e.minWidth() : e.minHeight(); }, 0.f);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
  return Query(
      rt, [axis](const ILayoutElement& e) { return axis == 0 ? e.flexibleWidth() : e.flexibleHeight(); }, 0.f);
}

std::vector<RectTransform*> LayoutUtility::LayoutChildren(const RectTransform* rt) {
  std::vector<RectTransform*> out;
  if (!rt) return out;
  for (Transform* t : rt->transform()->children()) {
    GameObject* g = t->gameObject();
    // A child queued for destruction is still in the list but must not hold a slot. ignoreLayout
    // below counts only while its LayoutElement is enabled.
    if (!g->activeSelf() || g->destroyQueued()) continue;
    auto* c = g->GetComponent<RectTransform>();
    if (!c) continue;
    if (auto* le = g->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
    out.push_back(c);
  }
  return out;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  if (size < 0) {
    // The present size must be worked out before the anchors are overwritten, as it depends on
    // their span: anchors 0 to 1 in a 200 wide group with sizeDelta -20 give 180.
    Rect group = child->parentRect();
    size = (child->anchorMax[axis] - child->anchorMin[axis]) * group.size()[axis] + child->sizeDelta[axis];
  }
  child->anchorMin[axis] = child->anchorMax[axis] = axis == 0 ? 0.f : 1.f;
  child->sizeDelta[axis] = size;
  // anchoredPosition places the pivot, so the scaled distance from the edge to the pivot is added:
  // pos 10, size 40, scale 1 and pivot 0.5 give x 30. On y the anchor is the top edge and y points
  // up, hence -30.
  float scale = child->transform()->localScale[axis];
  if (axis == 0)
    child->anchoredPosition.x = pos + size * scale * child->pivot.x;
  else
    child->anchoredPosition.y = -pos - size * scale * (1.f - child->pivot.y);
}

// ---- horizontal / vertical --------------------------------------------------

float HorizontalOrVerticalLayoutGroup::Scale(RectTransform* c, int axis) const {
  bool use = axis == 0 ? childScaleWidth : childScaleHeight;
  return use ? c->transform()->localScale[axis] : 1.f;
}

float HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform* c, int axis, bool control) const {
  return control ? LayoutUtility::GetPreferredSize(c, axis) : c->rect().size()[axis];
}

float HorizontalOrVerticalLayoutGroup::Preferred(int axis) const {
  auto* rt = GetComponent<RectTransform>();
  auto children = LayoutUtility::LayoutChildren(rt);
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  // Sizes add up along the main axis, while across it the largest counts. Three children of 50
  // with spacing 10 and padding 5 on each side need 180 along and 60 across.
  float total = 0;
  for (auto* c : children) {
    float s = ChildSize(c, axis, control) * Scale(c, axis);
    total = axis == mainAxis_ ? total + s : std::max(total, s);
  }
  if (axis == mainAxis_ && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  return pad + total;
}

void HorizontalOrVerticalLayoutGroup::Arrange(const Rect& rect) {
  auto children = LayoutUtility::LayoutChildren(GetComponent<RectTransform>());
  if (children.empty()) return;
  if (reverseArrangement) std::reverse(children.begin(), children.end());
  const int a = mainAxis_, o = 1 - mainAxis_;
  const bool controlMain = a == 0 ? childControlWidth : childControlHeight;
  const bool controlCross = o == 0 ? childControlWidth : childControlHeight;
  const bool expandMain = a == 0 ? childForceExpandWidth : childForceExpandHeight;
  const bool expandCross = o == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float startMain = a == 0 ? padding.left : padding.top;
  const float startCross = o == 0 ? padding.left : padding.top;
  const float availMain = rect.size()[a] - (a == 0 ? padding.horizontal() : padding.vertical());
  const float availCross = rect.size()[o] - (o == 0 ? padding.horizontal() : padding.vertical());

  const size_t n = children.size();
  std::vector<float> size(n), flex(n);
  float total = spacing * static_cast<float>(n - 1), sumFlex = 0;
  for (size_t i = 0; i < n; ++i) {
    size[i] = ChildSize(children[i], a, controlMain);
    float f = controlMain ? LayoutUtility::GetFlexibleSize(children[i], a) : 0.f;
    // Forced expansion gives each child a weight of at least 1, even one whose size the group does
    // not control; its slot then grows, not the child.
    flex[i] = expandMain ? std::max(f, 1.f) : f;
    total += size[i] * Scale(children[i], a);
    sumFlex += flex[i];
  }
  float extra = availMain - total;
  float pos = startMain;
  const float alignMain = AlignFraction(childAlignment, a);
  if (extra > 0 && sumFlex <= 0) pos += extra * alignMain;

  for (size_t i = 0; i < n; ++i) {
    RectTransform* c = children[i];
    float scale = Scale(c, a);
    // Spare room is shared by weight: 300 available, children of 50 and 100 and spacing 10 leave
    // 140, so equal weights give slots of 120 and 170. When room is short nothing shrinks, and the
    // children run past the end.
    float slot = size[i] * scale + (extra > 0 && sumFlex > 0 ? extra * flex[i] / sumFlex : 0.f);
    if (controlMain) {
      SetChildAlongAxis(c, a, pos, slot / scale);
    } else {
      SetChildAlongAxis(c, a, pos + (slot - size[i] * scale) * alignMain, -1);
    }
    pos += slot + spacing;

    float cscale = Scale(c, o);
    float csize;
    if (controlCross) {
      float pref = LayoutUtility::GetPreferredSize(c, o);
      bool fill = expandCross || LayoutUtility::GetFlexibleSize(c, o) > 0;
      csize =
          fill ? std::max(availCross / cscale, LayoutUtility::GetMinSize(c, o)) : std::min(pref, availCross / cscale);
    } else {
      csize = c->rect().size()[o];
    }
    float offset = startCross + (availCross - csize * cscale) * AlignFraction(childAlignment, o);
    SetChildAlongAxis(c, o, offset, controlCross ? csize : -1);
  }
}

// ---- grid -------------------------------------------------------------------

void GridLayoutGroup::GridSize(int n, Vec2 rectSize, int& columns, int& rows) const {
  columns = rows = 0;
  if (n <= 0) return;
  // n cells need n * cell + (n - 1) * space, so the spacing is added once to the room: 320 with
  // cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 terms absorb rounding and prevent
  // division by zero.
  auto fit = [](float avail, float cell, float space) {
    return std::max(1, static_cast<int>(std::floor((avail + space + 0.001f) / std::max(0.001f, cell + space))));
  };
  switch (constraint) {
    case Constraint::FixedColumnCount:
      columns = std::max(1, constraintCount);
      rows = (n + columns - 1) / columns;
      break;
    case Constraint::FixedRowCount:
      rows = std::max(1, constraintCount);
      columns = (n + rows - 1) / rows;
      break;
    case Constraint::Flexible:
      if (startAxis == StartAxis::Horizontal) {
        columns = std::min(n, fit(rectSize.x - padding.horizontal(), cellSize.x, spacing.x));
        rows = (n + columns - 1) / columns;
      } else {
        rows = std::min(n, fit(rectSize.y - padding.vertical(), cellSize.y, spacing.y));
        columns = (n + rows - 1) / rows;
      }
      break;
  }
}

float GridLayoutGroup::preferredWidth() const {
  auto* rt = GetComponent<RectTransform>();
  int n = static_cast<int>(LayoutUtility::LayoutChildren(rt).size());
  int cols = 0, rows = 0;
  // Here the column count would depend on the very width being asked for, so a nearly square grid
  // is assumed: 10 children give 4 columns.
  if (constraint == Constraint::Flexible && startAxis == StartAxis::Horizontal)
    cols = n > 0 ? static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))) : 0;
  else
    GridSize(n, rt ? rt->rect().size() : Vec2(0), cols, rows);
  return padding.horizontal() + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
}

float GridLayoutGroup::preferredHeight() const {
  auto* rt = GetComponent<RectTransform>();
  int n = static_cast<int>(LayoutUtility::LayoutChildren(rt).size());
  int cols = 0, rows = 0;
  GridSize(n, rt ? rt->rect().size() : Vec2(0), cols, rows);
  return padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

void GridLayoutGroup::Arrange(const Rect& rect) {
  auto children = LayoutUtility::LayoutChildren(GetComponent<RectTransform>());
  int n = static_cast<int>(children.size());
  if (n == 0) return;
  int cols = 0, rows = 0;
  GridSize(n, rect.size(), cols, rows);
  // Counts the tracks really occupied, so that alignment and mirroring ignore empty ones. Four
  // children in 3 fixed columns, filled vertically, get 2 rows and occupy just 2 columns.
  int usedX = std::min(cols, n), usedY = std::min(rows, n);
  if (startAxis == StartAxis::Horizontal)
    usedY = (n + cols - 1) / cols;
  else
    usedX = (n + rows - 1) / rows;
  Vec2 required{usedX * cellSize.x + std::max(0, usedX - 1) * spacing.x,
                usedY * cellSize.y + std::max(0, usedY - 1) * spacing.y};
  Vec2 avail{rect.width - padding.horizontal(), rect.height - padding.vertical()};
  Vec2 start{padding.left + (avail.x - required.x) * AlignFraction(childAlignment, 0),
             padding.top + (avail.y - required.y) * AlignFraction(childAlignment, 1)};
  bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis == StartAxis::Horizontal) {
      x = i % cols;
      y = i / cols;
    } else {
      x = i / rows;
      y = i % rows;
    }
    // Mirrors within the occupied tracks: with 3 columns, x 0 becomes 2.
    if (right) x = usedX - 1 - x;
    if (lower) y = usedY - 1 - y;
    SetChildAlongAxis(children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
    SetChildAlongAxis(children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
  }
}

// ---- content size fitter ------------------------------------------------

void ContentSizeFitter::Fit(RectTransform* rt, const Rect& parent) const {
  if (!rt) return;
  for (int axis = 0; axis < 2; ++axis) {
    FitMode m = axis == 0 ? horizontalFit : verticalFit;
    if (m == FitMode::Unconstrained) continue;
    float size =
        m == FitMode::PreferredSize ? LayoutUtility::GetPreferredSize(rt, axis) : LayoutUtility::GetMinSize(rt, axis);
    // sizeDelta is what the size adds to the anchor span: for 300 in a 400 wide parent with
    // anchors 0 to 0.5 it is 100.
    rt->sizeDelta[axis] = size - parent.size()[axis] * (rt->anchorMax[axis] - rt->anchorMin[axis]);
  }
}

}  // namespace eng
