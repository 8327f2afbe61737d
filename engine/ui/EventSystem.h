#pragma once
// Pointer events for the UI: each frame the EventSystem hit-tests every
// pointer (the mouse and each touch) against the canvases, front to back, and
// sends down, up, click, drag and hover events to the components of the hit
// object (or of the nearest parent that handles them).
//
// Order for one pointer in a frame: press (enter, down), then movement
// (enter/exit as it crosses elements, begin drag once past the threshold,
// drag), then release (up, click when released on the pressed object, drop
// on the object under it, end drag; a touch also exits). Mouse buttons are
// pointers -1 (left), -2 (right), -3 (middle); touches use their finger id.
//
// Drag deltas: each Drag carries the movement since the previous Drag of that
// pointer, and the first one the movement since the press, so the deltas of a
// drag add up to the whole way the pointer went and whatever follows it does
// not lag behind by the drag threshold.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

class Graphic;
class InputSystem;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Graphic* graphic = nullptr;  // valid for the frame it was found in
  int sortingOrder = 0;
  int depth = 0;  // draw order within the canvas; higher is in front
  Vec2 screenPosition{0};
  bool isValid() const { return static_cast<bool>(gameObject); }
};

struct BaseEventData {
  bool used = false;
  void Use() { used = true; }
};

struct PointerEventData : BaseEventData {
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  int pointerId = -1;
  Vec2 position{0};
  Vec2 delta{0};  // see the note at the top
  Vec2 pressPosition{0};
  Vec2 scrollDelta{0};
  InputButton button = InputButton::Left;
  bool pressed = false;  // the button or finger is down
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;

  Ref<GameObject> pointerEnter;     // the object hovered
  Ref<GameObject> pointerPress;     // the object that took the press
  Ref<GameObject> rawPointerPress;  // the object hit by the press
  Ref<GameObject> pointerDrag;      // the object being dragged
  Ref<GameObject> lastPress;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }

  // Internal.
  Vec2 lastDragPosition{0};
  bool touch = false;
};

struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : virtual IEventSystemHandler {
  virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler : virtual IEventSystemHandler {
  virtual void OnScroll(PointerEventData& e) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
  virtual void OnSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
  virtual void OnDeselect(BaseEventData& e) = 0;
};
struct IUpdateSelectedHandler : virtual IEventSystemHandler {
  virtual void OnUpdateSelected(BaseEventData& e) = 0;
};

namespace ExecuteEvents {
// Calls fn on every live component of go that implements H; true if any did.
template <class H, class F>
bool Execute(GameObject* go, F&& fn) {
  if (!go || !go->activeInHierarchy()) return false;
  std::vector<Ref<Component>> targets;
  for (auto& c : go->components())
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
  return !targets.empty();
}
// The object itself or its nearest parent with a live H handler.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    GameObject* g = t->gameObject();
    if (!g->activeInHierarchy()) continue;
    for (auto& c : g->components())
      if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return g;
  }
  return nullptr;
}
// Runs on GetEventHandler<H>(go); returns the object that handled it.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
  GameObject* h = GetEventHandler<H>(go);
  if (h) Execute<H>(h, std::forward<F>(fn));
  return h;
}
}  // namespace ExecuteEvents

class EventSystem : public EngineSystem {
 public:
  EventSystem();
  ~EventSystem() override;

  // The most recently created EventSystem that still exists.
  static EventSystem* current();

  int pixelDragThreshold = 10;   // screen pixels
  float clickRepeatTime = 0.3f;  // seconds between clicks that count as a double click

  void PollInput(World& w) override;

  // Everything under a screen point (pixels, y up), front to back.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPosition) const;
  // Whether a pointer (-1 the mouse) is over a UI element that takes hits.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The pointer's state, or null when it is not active.
  const PointerEventData* GetPointer(int pointerId) const;
  std::vector<const PointerEventData*> pointers() const;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);

 private:
  PointerEventData& Pointer(int id, bool touch);
  void ProcessPress(PointerEventData& p, World& w);
  void ProcessMove(PointerEventData& p);
  void ProcessDrag(PointerEventData& p);
  void ProcessRelease(PointerEventData& p);
  void HandleEnterExit(PointerEventData& p, GameObject* target);
  void Hit(PointerEventData& p);
  void DeselectIfSelectionChanged(GameObject* hit);

  World* world_ = nullptr;
  std::map<int, std::unique_ptr<PointerEventData>> pointers_;
  Ref<GameObject> selected_;
};

}  // namespace eng
