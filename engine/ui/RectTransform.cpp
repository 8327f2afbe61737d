/*
 * Computes where a UI element lies from its anchors, pivot and size, and maps between its own
 * space and the canvas's output space. There are two paths: Resolve is the writing one, storing
 * the position in the Transform, while the queries work everything out again through the parents
 * and store nothing. Both share Compute, and both end at an enabled root canvas, which supplies
 * its own size and matrix. written_ holds the position Resolve last stored, so that a later
 * difference in the Transform can be read as a move made by other code.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {
// A disabled or nested canvas gives null, so its object is then measured like an ordinary element.
Canvas* RootCanvasOn(const GameObject* go) {
  Canvas* c = go->GetComponent<Canvas>();
  return c && c->enabled() && c->isRootCanvas() ? c : nullptr;
}

// Parent {-100, -50, 200, 100}, anchors 0 to 1, sizeDelta (-20, -20) and a centred pivot give size
// (180, 80), localPos (0, 0) and own {-90, -40, 180, 80}. The position is measured from the
// parent's pivot, the origin of the parent's rectangle.
void Compute(const RectTransform& rt, const Rect& parent, Vec2 anchored, Vec2& localPos, Rect& own) {
  Vec2 aMin = parent.min() + rt.anchorMin * parent.size();
  Vec2 aMax = parent.min() + rt.anchorMax * parent.size();
  Vec2 size = (aMax - aMin) + rt.sizeDelta;
  localPos = aMin + (aMax - aMin) * rt.pivot + anchored;
  own = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
}

Mat4 NodeMatrix(const Transform* t) {
  const GameObject* g = t->gameObject();
  // The root matrix replaces the whole chain: transforms on or above the canvas object are not
  // multiplied in here.
  if (Canvas* c = RootCanvasOn(g)) return c->rootMatrix();
  Mat4 parent = t->parent() ? NodeMatrix(t->parent()) : Mat4(1.f);
  Vec3 lp = t->localPosition;
  // x and y are computed afresh because the stored ones may date from before an anchor or parent
  // change; z stays the Transform's.
  if (auto* rt = g->GetComponent<RectTransform>()) {
    Vec2 p;
    Rect own;
    Compute(*rt, rt->parentRect(), rt->effectiveAnchoredPosition(), p, own);
    lp.x = p.x;
    lp.y = p.y;
  }
  return parent * glm::translate(Mat4(1.f), lp) * glm::mat4_cast(t->localRotation) *
         glm::scale(Mat4(1.f), t->localScale);
}
}  // namespace

RectTransform* RectTransform::Of(GameObject* go) {
  if (!go) return nullptr;
  if (auto* rt = go->GetComponent<RectTransform>()) return rt;
  return go->AddComponent<RectTransform>();
}

Rect RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  // With an empty parent rectangle the anchors meet at the parent's origin and the size is
  // sizeDelta alone.
  if (!p) return {};
  if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) return prt->rect();
  return {};
}

Rect RectTransform::rect() const {
  if (Canvas* c = RootCanvasOn(gameObject())) {
    Vec2 s = c->rootSize();
    // An overlay's pivot is driven to the centre; a world canvas keeps its own.
    Vec2 p = c->renderMode == RenderMode::WorldSpace ? pivot : Vec2(0.5f);
    return {-s.x * p.x, -s.y * p.y, s.x, s.y};
  }
  Vec2 lp;
  Rect own;
  // The position passed in affects lp only, so a pending Transform move can't change the
  // rectangle.
  Compute(*this, parentRect(), anchoredPosition, lp, own);
  return own;
}

void RectTransform::Resolve(const Rect& parent, Vec2& localPos, Rect& ownRect) {
  Transform* t = transform();
  Vec2 now(t->localPosition.x, t->localPosition.y);
  // This must come before the position is overwritten below. If 10 was written and the Transform
  // now says 15, anchoredPosition gains 5. On the first call there is nothing to compare with, so
  // the Transform's initial x and y are replaced.
  if (synced_ && now != written_) anchoredPosition += now - written_;
  Compute(*this, parent, anchoredPosition, localPos, ownRect);
  t->localPosition.x = localPos.x;
  t->localPosition.y = localPos.y;
  written_ = localPos;
  synced_ = true;
}

Mat4 RectTransform::localToScreenMatrix() const { return NodeMatrix(transform()); }

Vec2 RectTransform::effectiveAnchoredPosition() const {
  if (!synced_) return anchoredPosition;
  Transform* t = transform();
  // Right after Resolve the difference is zero; later it is the move Resolve would take in.
  return anchoredPosition + Vec2(t->localPosition.x, t->localPosition.y) - written_;
}

void RectTransform::GetLocalCorners(Vec3 out[4]) const {
  Rect r = rect();
  out[0] = {r.xMin(), r.yMin(), 0};
  out[1] = {r.xMin(), r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  GetLocalCorners(out);
  Mat4 m = localToScreenMatrix();
  for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(out[i], 1.f));
}

// For a rotated element this box is larger than the element itself.
Rect RectTransform::worldRect() const {
  Vec3 c[4];
  GetWorldCorners(c);
  Vec2 lo(c[0]), hi(c[0]);
  for (int i = 1; i < 4; ++i) {
    lo = glm::min(lo, Vec2(c[i]));
    hi = glm::max(hi, Vec2(c[i]));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec3 RectTransform::localScale() const { return transform()->localScale; }
void RectTransform::SetLocalScale(const Vec3& s) { transform()->localScale = s; }

// The distance between the anchors cancels out of both offsets, so neither needs the parent's
// size.
Vec2 RectTransform::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }

// Keeps the upper right corner in place. With pivot 0.5, sizeDelta 100 and position 0, changing
// the offset from -50 to -30 gives sizeDelta 80 and position 10, and offsetMax stays 50.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 offset = v - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += offset * (Vec2(1) - pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - offsetMax();
  sizeDelta += offset;
  anchoredPosition += offset * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vec2 parent = parentRect().size();
  // With a parent 200 wide and anchors 0 to 1, a size of 150 needs sizeDelta -50. A later change
  // of the parent's size still changes the element's when the anchors are apart.
  sizeDelta[i] = size - parent[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int i = (edge == Edge::Left || edge == Edge::Right) ? 0 : 1;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.f : 0.f;
  anchorMin[i] = anchorMax[i] = anchor;
  sizeDelta[i] = size;
  // The position is that of the pivot, measured inward from the edge: inset 10, size 40 and pivot
  // 0.5 give 30 from the left, or -30 from the right.
  anchoredPosition[i] = end ? -inset - size * (1.f - pivot[i]) : inset + size * pivot[i];
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vec2 screenPoint, Vec2& local) {
  if (!rt) return false;
  // A world-space element is not on the screen's plane: no screen point maps onto it here.
  if (Canvas* c = rt->GetComponentInParent<Canvas>(); c && c->isWorldSpace()) return false;
  Mat4 m = rt->localToScreenMatrix();
  // The element's plane is z = 0 in its own space; an overlay looks straight
  // down z, so solve the 2D part of the matrix.
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  // A matrix that flattens the element to a line or point has no inverse; local is left untouched.
  if (std::abs(det) < 1e-12f) return false;
  Vec2 p = screenPoint - Vec2(m[3][0], m[3][1]);
  // Inverse of the 2x2 part. With scale 2 and translation (100, 50), screen point (110, 60)
  // becomes (5, 5).
  local = {(d * p.x - b * p.y) / det, (-c * p.x + a * p.y) / det};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rt, Vec2 screenPoint) {
  Vec2 local;
  return ScreenPointToLocalPointInRectangle(rt, screenPoint, local) && rt->rect().Contains(local);
}

}  // namespace eng
