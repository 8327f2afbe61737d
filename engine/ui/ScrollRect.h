#pragma once
// A scroll view: dragging (or the mouse wheel) moves the content inside the
// viewport; released, it glides with inertia and springs back inside its
// bounds (Elastic), stops at them (Clamped) or goes anywhere (Unrestricted).
// The content is expected to be a child of the viewport (unscaled between
// them), so movement in the viewport is movement of anchoredPosition.
#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this element
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 1.f;
  Vec2 velocity{0};
  UiEvent<Vec2> onValueChanged;  // normalizedPosition

  // 0 shows the left / bottom end of the content, 1 the right / top.
  Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  void StopMovement() { velocity = {0, 0}; }
  bool dragging() const { return dragging_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  RectTransform* View() const;
  // Content and view rectangles in the view's space.
  bool Bounds(Rect& contentBounds, Rect& view) const;
  // How far the content must move (in view space) to sit inside its bounds
  // after moving by delta.
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 p);
  void NotifyIfMoved();

  bool dragging_ = false;
  int dragPointer_ = 0;
  Vec2 pointerStart_{0};
  Vec2 contentStart_{0};
  Vec2 prevPosition_{0};
  Vec2 lastNotified_{-1, -1};
};

}  // namespace eng
