/*
 * Scrolls by changing the content's anchoredPosition, with moves going through SetContentPosition
 * so that a locked axis stays put. CalculateOffset measures how far the content would be out of
 * bounds, and dragging, the wheel and gliding each use it in their own way. A drag places the
 * content relative to where it began, while LateUpdate turns the motion into velocity; after
 * release LateUpdate spends that velocity on gliding or springing back. Listeners hear of a
 * changed position from LateUpdate, or at once from SetNormalizedPosition.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
// How far content dragged past its edge follows the finger: less and less.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result keeps the sign of overStretch and never reaches viewSize: 100 past the edge of a
  // 100-unit view gives about 35.5.
  return (1.f - 1.f / ((std::abs(overStretch) * 0.55f / viewSize) + 1.f)) * viewSize * (overStretch < 0 ? -1.f : 1.f);
}
}  // namespace

// Gives View() a rectangle to fall back on when no viewport is set.
void ScrollRect::Awake() { RectTransform::Of(gameObject()); }

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect& contentBounds, Rect& view) const {
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v) return false;
  view = v->rect();
  // Content space to output space, then back into the view's space, so both rectangles can be
  // compared directly.
  Mat4 toView = glm::inverse(v->localToScreenMatrix()) * c->localToScreenMatrix();
  Vec3 corners[4];
  c->GetLocalCorners(corners);
  Vec2 lo(1e30f), hi(-1e30f);
  for (auto& k : corners) {
    Vec2 p(toView * Vec4(k, 1.f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  contentBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

// With a view from 0 to 100 and content from -10 to 290, a delta of 30 would put the left edge at
// 20, so the offset is -20.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset(0);
  if (movementType == MovementType::Unrestricted) return offset;
  Rect b, v;
  if (!Bounds(b, v)) return offset;
  Vec2 mn = b.min() + delta, mx = b.max() + delta;
  // Content smaller than the view keeps to the view's top-left, as lists do.
  for (int i = 0; i < 2; ++i) {
    if (!(i == 0 ? horizontal : vertical)) continue;
    float size = mx[i] - mn[i];
    if (size < v.size()[i]) {
      // Pin: left edge for x, top edge for y.
      offset[i] = i == 0 ? v.xMin() - mn[i] : v.yMax() - mx[i];
      continue;
    }
    // The content is at least as large as the view here, so at most one of its two edges can lie
    // inside.
    if (mn[i] > v.min()[i])
      offset[i] = v.min()[i] - mn[i];
    else if (mx[i] < v.max()[i])
      offset[i] = v.max()[i] - mx[i];
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 cur = c->effectiveAnchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  // Adds the difference instead of assigning p: a Transform move still waiting for layout is
  // already part of cur, and assigning would count it twice.
  if (p != cur) c->anchoredPosition += p - cur;
}

void ScrollRect::NotifyIfMoved() {
  Vec2 n = normalizedPosition();
  if (n != lastNotified_) {
    // Stored before the callback, so a handler that scrolls again compares with the new value.
    lastNotified_ = n;
    onValueChanged.Invoke(n);
  }
}

Vec2 ScrollRect::normalizedPosition() {
  Rect b, v;
  if (!Bounds(b, v)) return {0, 0};
  Vec2 out(0);
  for (int i = 0; i < 2; ++i) {
    float range = b.size()[i] - v.size()[i];
    // Nothing to scroll: the answer is 1 if the content starts below or left of the view,
    // otherwise 0, which is also what content pinned to the top left gives.
    if (range <= 0) {
      out[i] = v.min()[i] > b.min()[i] + 0.001f ? 1.f : 0.f;
      continue;
    }
    // View 0 to 100 and content -50 to 250 give 50 / 200 = 0.25. Content pulled past an edge gives
    // a value outside 0 to 1.
    out[i] = (v.min()[i] - b.min()[i]) / range;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  // Lists are often filled just before they are scrolled: lay them out first.
  if (World* w = world()) UpdateCanvasLayouts(*w);
  Rect b, v;
  RectTransform* c = content.get();
  if (!c || !Bounds(b, v)) return;
  Vec2 pos = c->effectiveAnchoredPosition();
  for (int i = 0; i < 2; ++i) {
    float range = b.size()[i] - v.size()[i];
    if (range <= 0) continue;
    // Solves normalizedPosition for the content's lower edge: with range 200 and p 0.25 that edge
    // belongs 50 below the view's. An axis that fits is skipped and keeps its place.
    pos[i] += (v.min()[i] - Clamp01(p[i]) * range) - b.min()[i];
  }
  SetContentPosition(pos);
  // Otherwise an earlier glide would carry the content on from the new place.
  velocity = {0, 0};
  NotifyIfMoved();
}

// The other axis is read and set again, so it is clamped to 0..1 too, and the glide stops on both.
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  // Pressing a gliding list stops it, even if no drag follows.
  if (e.button == PointerEventData::InputButton::Left) velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  // While one pointer drags, another can't take over.
  if (e.button != PointerEventData::InputButton::Left || !content || dragging_) return;
  Vec2 local;
  // Measured from the press, so movement made before the drag was recognised still counts.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), e.pressPosition, local)) return;
  pointerStart_ = local;
  contentStart_ = content->effectiveAnchoredPosition();
  dragPointer_ = e.pointerId;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.pointerId != dragPointer_ || !content) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), e.position, local)) return;
  // Worked out from the start of the drag, not from the last event, so rounding and the rubber
  // effect don't build up.
  Vec2 pos = contentStart_ + (local - pointerStart_);
  Vec2 cur = content->effectiveAnchoredPosition();
  Vec2 offset = CalculateOffset(pos - cur);
  // This puts the content exactly at its edge, where Clamped leaves it. Elastic then gives part of
  // the stretch back: an offset of -100 in a 100-unit view ends about 35.5 past the edge.
  pos += offset;
  if (movementType == MovementType::Elastic) {
    Rect b, v;
    Bounds(b, v);
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, v.width);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, v.height);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  // The velocity is kept, for LateUpdate to glide with.
  if (e.pointerId == dragPointer_) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content) return;
  Vec2 d = e.scrollDelta;
  d.y = -d.y;  // the wheel away from the user shows what is above
  if (vertical && !horizontal) {
    // A one-axis view follows whichever wheel direction moved more: (3, 1) scrolls a vertical list
    // by 3.
    if (std::abs(d.x) > std::abs(d.y)) d.y = d.x;
    d.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(d.y) > std::abs(d.x)) d.x = d.y;
    d.y = 0;
  }
  Vec2 pos = content->effectiveAnchoredPosition() + d * scrollSensitivity * 20.f;
  // Elastic may overshoot here; LateUpdate springs it back.
  if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - content->effectiveAnchoredPosition());
  SetContentPosition(pos);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  // Unscaled time keeps scrolling alive while game time is slowed or paused.
  float dt = Time::unscaledDeltaTime();
  Vec2 offset = CalculateOffset({0, 0});
  if (!dragging_ && (offset != Vec2(0) || velocity != Vec2(0)) && dt > 0) {
    Vec2 pos = c->effectiveAnchoredPosition();
    for (int i = 0; i < 2; ++i) {
      if (movementType == MovementType::Elastic && offset[i] != 0) {
        float speed = velocity[i];
        // Keeps the smoothing time above zero when elasticity is 0.
        float smooth = std::max(elasticity, 0.0001f);
        pos[i] = SmoothDamp(pos[i], pos[i] + offset[i], speed, smooth, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity[i] = speed;
      } else if (inertia) {
        // The power makes the slowdown independent of frame rate: at 0.135, a speed of 1000 is 135
        // after one second.
        velocity[i] *= std::pow(decelerationRate, dt);
        // Decay alone would take very long to reach zero, so a slow glide is ended here.
        if (std::abs(velocity[i]) < 1) velocity[i] = 0;
        pos[i] += velocity[i] * dt;
      } else {
        velocity[i] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The content must be moved first, because the correction below is measured from where it
      // now is.
      SetContentPosition(pos);
      pos += CalculateOffset({0, 0});
    }
    SetContentPosition(pos);
  }
  if (dragging_ && inertia && dt > 0) {
    Vec2 now = c->effectiveAnchoredPosition();
    Vec2 v = (now - prevPosition_) / dt;
    // Blending evens out jerky input: at 60 frames a second a sixth of the new speed is taken, and
    // from 0.1 seconds a frame all of it.
    velocity = glm::mix(velocity, v, std::min(1.f, dt * 10.f));
  }
  // Taken after this frame's moves, and also without a drag, so the next difference covers one
  // frame only.
  prevPosition_ = c->effectiveAnchoredPosition();
  NotifyIfMoved();
}

}  // namespace eng
