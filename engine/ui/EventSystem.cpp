/*
 * Turns polled mouse and touch state into calls on the handlers of UI objects. PollInput drives it
 * once per frame: for each pointer it stores position and delta, hit-tests, and then runs press,
 * move, drag and release in that order. These steps talk through the pointer's PointerEventData,
 * which lives on between frames, so a press can be matched with a later drag or release. Handlers
 * may destroy objects at any point, which is why targets are kept as Ref and tested again between
 * calls. The selected object is tracked separately from the pointers and is told about every poll
 * at the end.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
// Live instances, newest last: worlds may close in any order.
std::vector<EventSystem*>& Live() {
  static std::vector<EventSystem*> live;
  return live;
}

// Nearest object that is an ancestor of both, where an object counts as its own ancestor: for a
// panel and a button inside it, the panel. Null when the two share no root.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (Transform* x = a->transform(); x; x = x->parent())
    for (Transform* y = b->transform(); y; y = y->parent())
      if (x == y) return x->gameObject();
  return nullptr;
}
}  // namespace

EventSystem::EventSystem() { Live().push_back(this); }

EventSystem::~EventSystem() { Live().erase(std::remove(Live().begin(), Live().end(), this), Live().end()); }

// When the newest instance is destroyed, the one created before it becomes current again.
EventSystem* EventSystem::current() { return Live().empty() ? nullptr : Live().back(); }

PointerEventData& EventSystem::Pointer(int id, bool touch) {
  auto& slot = pointers_[id];
  if (!slot) {
    slot = std::make_unique<PointerEventData>();
    slot->pointerId = id;
    slot->touch = touch;
  }
  return *slot;
}

const PointerEventData* EventSystem::GetPointer(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : it->second.get();
}

std::vector<const PointerEventData*> EventSystem::pointers() const {
  std::vector<const PointerEventData*> out;
  for (auto& [id, p] : pointers_) out.push_back(p.get());
  return out;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPosition) const {
  // Until the first PollInput has set world_, the running world is used.
  const World* w = world_ ? world_ : World::current();
  if (!w) return {};
  return RaycastCanvases(*w, screenPosition);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* p = GetPointer(pointerId);
  return p && p->pointerCurrentRaycast.isValid();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_.get() == go) return;
  Ref<GameObject> old = selected_;
  // Changed before the handlers run, so OnDeselect already sees the new selection. It is tested
  // again before OnSelect, as OnDeselect may have destroyed the object.
  selected_ = go;
  BaseEventData e;
  if (old) ExecuteEvents::Execute<IDeselectHandler>(old.get(), [&](IDeselectHandler& h) { h.OnDeselect(e); });
  if (selected_) ExecuteEvents::Execute<ISelectHandler>(selected_.get(), [&](ISelectHandler& h) { h.OnSelect(e); });
}

void EventSystem::DeselectIfSelectionChanged(GameObject* hit) {
  GameObject* sel = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
  // Only clears the selection: pressing inside the selected object keeps it, pressing elsewhere
  // drops it, and nothing is selected here.
  if (sel != selected_.get()) SetSelectedGameObject(nullptr);
}

void EventSystem::Hit(PointerEventData& p) {
  auto hits = RaycastAll(p.position);
  p.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::HandleEnterExit(PointerEventData& p, GameObject* target) {
  using namespace ExecuteEvents;
  // Hovered objects that were destroyed drop out silently.
  p.hovered.erase(std::remove_if(p.hovered.begin(), p.hovered.end(), [](const Ref<GameObject>& r) { return !r; }),
                  p.hovered.end());
  // With no target, everything hovered is left. With no previous object (none yet, or destroyed),
  // leftovers are left too, and the target's whole parent chain is entered below.
  if (!target || !p.pointerEnter) {
    // Loops over a copy, so handlers that touch p.hovered can't invalidate the iteration.
    auto hovered = p.hovered;
    for (auto& h : hovered)
      if (h) Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
    p.hovered.clear();
    if (!target) {
      p.pointerEnter.reset();
      return;
    }
  }
  if (p.pointerEnter.get() == target) return;
  GameObject* common = CommonRoot(p.pointerEnter.get(), target);
  if (GameObject* old = p.pointerEnter.get()) {
    // Moving from button A to button B in one panel exits A and enters B, while the panel, as
    // common root, hears nothing. The chain is collected first because a handler may destroy or
    // reparent part of it.
    std::vector<Ref<GameObject>> leaving;
    for (Transform* t = old->transform(); t && t->gameObject() != common; t = t->parent())
      leaving.emplace_back(t->gameObject());
    for (auto& l : leaving) {
      if (!l) continue;
      Execute<IPointerExitHandler>(l.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
      p.hovered.erase(std::remove(p.hovered.begin(), p.hovered.end(), l), p.hovered.end());
    }
  }
  p.pointerEnter = target;
  std::vector<Ref<GameObject>> entering;
  for (Transform* t = target->transform(); t && t->gameObject() != common; t = t->parent())
    entering.emplace_back(t->gameObject());
  for (auto& e : entering) {
    if (!e) continue;
    Execute<IPointerEnterHandler>(e.get(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(p); });
    p.hovered.push_back(e);
  }
}

void EventSystem::ProcessPress(PointerEventData& p, World& w) {
  using namespace ExecuteEvents;
  p.pressed = true;
  p.eligibleForClick = true;
  p.dragging = false;
  p.useDragThreshold = true;
  p.pressPosition = p.position;
  p.lastDragPosition = p.position;
  p.pointerPressRaycast = p.pointerCurrentRaycast;
  GameObject* hit = p.pointerCurrentRaycast.gameObject.get();

  DeselectIfSelectionChanged(hit);
  // A finger did not hover before it touched, so its enter is sent here to arrive ahead of
  // OnPointerDown.
  if (p.touch) HandleEnterExit(p, hit);

  GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
  // An object that handles clicks but not presses is still remembered, or the release could not
  // match it.
  if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
  float now = static_cast<float>(w.clock().unscaledTime);
  // Time is measured from press to press. With a clickRepeatTime of 0.3, presses of one object at
  // 1.0, 1.2 and 1.4 count 1, 2, 3, and one at 1.8 starts again at 1.
  if (pressed && pressed == p.lastPress.get() && now - p.clickTime < clickRepeatTime)
    ++p.clickCount;
  else
    p.clickCount = 1;
  p.clickTime = now;
  p.pointerPress = pressed;
  p.rawPointerPress = hit;
  p.pointerDrag = GetEventHandler<IDragHandler>(hit);
  if (GameObject* d = p.pointerDrag.get())
    Execute<IInitializePotentialDragHandler>(
        d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::ProcessMove(PointerEventData& p) {
  // A finger hovers only while it touches.
  if (p.touch && !p.pressed) return;
  HandleEnterExit(p, p.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::ProcessDrag(PointerEventData& p) {
  using namespace ExecuteEvents;
  if (!p.pressed || !p.pointerDrag) return;
  if (!p.dragging) {
    Vec2 moved = p.position - p.pressPosition;
    if (moved == Vec2(0)) return;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squares: with a threshold of 10, a move of (6, 7) gives 85 and waits, while (6, 8)
    // gives 100 and starts the drag.
    if (p.useDragThreshold && glm::dot(moved, moved) < threshold * threshold) return;
    Vec2 frameDelta = p.delta;
    // OnBeginDrag sees the whole way since the press as its delta; the frame's own delta is put
    // back afterwards.
    p.delta = moved;
    Execute<IBeginDragHandler>(p.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
    p.delta = frameDelta;
    p.dragging = true;
  }
  // OnBeginDrag may have destroyed the dragged object.
  if (!p.pointerDrag) return;
  // Dragging something else than what was pressed (a button inside a scroll
  // view) releases the press: no click at the end.
  if (p.pointerPress != p.pointerDrag) {
    if (GameObject* pr = p.pointerPress.get())
      Execute<IPointerUpHandler>(pr, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    p.eligibleForClick = false;
    p.pointerPress.reset();
    p.rawPointerPress.reset();
  }
  // Measured from the last OnDrag, or from the press for the first one, so the deltas add up to
  // the full movement. Pressed at x 100 with a threshold of 10, moves to 104, 112 and 115 send
  // nothing, 12, then 3.
  Vec2 d = p.position - p.lastDragPosition;
  if (d == Vec2(0)) return;
  Vec2 frameDelta = p.delta;
  p.delta = d;
  p.lastDragPosition = p.position;
  if (GameObject* dr = p.pointerDrag.get()) Execute<IDragHandler>(dr, [&](IDragHandler& h) { h.OnDrag(p); });
  p.delta = frameDelta;
}

void EventSystem::ProcessRelease(PointerEventData& p) {
  using namespace ExecuteEvents;
  if (!p.pressed) return;
  GameObject* hit = p.pointerCurrentRaycast.gameObject.get();
  Ref<GameObject> press = p.pointerPress;
  if (press) Execute<IPointerUpHandler>(press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
  // The click needs the same handler under the pointer at release, so sliding off a button before
  // letting go cancels it.
  if (press && press.get() == clickHandler && p.eligibleForClick)
    Execute<IPointerClickHandler>(press.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
  Ref<GameObject> drag = p.pointerDrag;
  if (drag && p.dragging) {
    // The drop goes to what lies under the pointer and comes before OnEndDrag, while pointerDrag
    // is still set. The drop handler may destroy the dragged object, hence the second test.
    ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(p); });
    if (drag) Execute<IEndDragHandler>(drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p); });
  }
  // Kept for the click count of the next press. It is null if a drag took the press over, so
  // counting then starts again.
  p.lastPress = press;
  p.pressed = false;
  p.eligibleForClick = false;
  p.dragging = false;
  p.pointerPress.reset();
  p.rawPointerPress.reset();
  p.pointerDrag.reset();
}

void EventSystem::PollInput(World& w) {
  world_ = &w;
  if (InputSystem* in = InputSystem::current()) in->Latch(w.clock().frameCount);
  UpdateCanvasLayouts(w, false);  // hit tests see screen canvases only

  // Mouse: left, right and middle are pointers -1, -2, -3 at one position;
  // the left one carries hovering and the wheel.
  if (!Input::simulateTouchWithMouse() && Input::mousePresent()) {
    Vec2 pos = Input::mousePosition();
    for (int b = 0; b < 3; ++b) {
      bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b);
      bool known = GetPointer(-1 - b) != nullptr;
      // Right and middle pointers are made on their first press or release and then updated every
      // frame, since the sweep below removes touches only.
      if (b > 0 && !down && !up && !known) continue;
      PointerEventData& p = Pointer(-1 - b, false);
      p.button = static_cast<PointerEventData::InputButton>(b);
      // A new pointer has no earlier position, so its first delta is zero instead of a jump.
      p.delta = known ? pos - p.position : Vec2(0);
      p.position = pos;
      p.scrollDelta = b == 0 ? Input::mouseScrollDelta() : Vec2(0);
      p.used = false;
      // Must come before the steps below, which all read the current raycast. A press and release
      // in one frame are both handled, in that order.
      Hit(p);
      if (down) ProcessPress(p, w);
      if (b == 0) ProcessMove(p);
      ProcessDrag(p);
      if (up) ProcessRelease(p);
      if (b == 0 && p.IsScrolling())
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(p.pointerCurrentRaycast.gameObject.get(),
                                                        [&](IScrollHandler& h) { h.OnScroll(p); });
    }
  }

  // Touches: each finger is its own pointer, created when it touches and
  // dropped when it lifts.
  std::set<int> live;
  for (const Touch& t : Input::touches()) {
    live.insert(t.fingerId);
    bool began = t.phase == TouchPhase::Began;
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // Finger ids can be reused, so a new touch must not inherit an old pointer's state.
    if (began) pointers_.erase(t.fingerId);
    PointerEventData& p = Pointer(t.fingerId, true);
    p.delta = began ? Vec2(0) : t.deltaPosition;
    p.position = t.position;
    p.used = false;
    Hit(p);
    if (began) ProcessPress(p, w);
    if (!ended) ProcessMove(p);
    ProcessDrag(p);
    if (ended) {
      ProcessRelease(p);
      HandleEnterExit(p, nullptr);
    }
  }
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    PointerEventData& p = *it->second;
    // A touch that ended above is no longer pressed and goes now. One that vanished without an end
    // phase is still pressed, so it is released first, at its last known hit, and its handlers get
    // their up and exit.
    bool gone = p.touch && (!live.count(it->first) || !p.pressed);
    if (gone && p.pressed) {
      ProcessRelease(p);
      HandleEnterExit(p, nullptr);
    }
    it = gone ? pointers_.erase(it) : std::next(it);
  }

  // Runs after the pointers, so an object selected in this poll gets its first update at once.
  if (GameObject* sel = selected_.get()) {
    BaseEventData e;
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
  }
}

}  // namespace eng
