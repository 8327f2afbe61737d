/*
 * Turns keys, pad and stick input into moves of one focus between menu controls. PollInput first
 * decides whether the menus may read input at all, then reads a move and a submit, collects the
 * controls reachable now, drops a focus that is no longer among them and asks Neighbour for the
 * next. Focus stores the result, reports it to the EventSystem and hangs one shared frame object
 * under the control. Hiding the frame keeps focused_, so the next key press can show it again at
 * the same control.
 */
#include "engine/ui/MenuFocus.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"

namespace eng {

namespace {

// How far the larger stick axis must be pushed to count as a move.
constexpr float kStickPress = 0.6f;
// In seconds. A stick held for one second moves at 0, 0.4, 0.55, 0.7, 0.85 and 1.0, give or take a
// frame.
constexpr double kStickFirstRepeat = 0.4, kStickRepeat = 0.15;
// The frame: the game's gold, a little outside the button.
constexpr float kFrameMargin = 8.f;
// Tints the white border of the frame's sprite, since an Image's colour is multiplied in.
const Color kFrameColor{1.f, 0.78f, 0.16f, 1.f};

// In canvas output space with y up; a control without a RectTransform counts as being at the
// origin.
Vec2 Centre(const Selectable* s) {
  auto* rt = s->gameObject()->GetComponent<RectTransform>();
  return rt ? rt->worldRect().center() : Vec2(0);
}

// Limited to the two kinds that PollInput knows how to submit. Another Selectable, such as a
// slider, would take the focus and then ignore Enter.
bool IsMenuControl(const Selectable* s) {
  return dynamic_cast<const Button*>(s) != nullptr || dynamic_cast<const Toggle*>(s) != nullptr;
}

// Unit vectors with y up, so that Neighbour's dot and cross products come out as plain distances.
Vec2 Direction(FocusMove m) {
  switch (m) {
    case FocusMove::Up: return {0, 1};
    case FocusMove::Down: return {0, -1};
    case FocusMove::Left: return {-1, 0};
    case FocusMove::Right: return {1, 0};
    default: return {0, 0};
  }
}

}  // namespace

bool MenuFocus::BackPressed() {
  return Input::GetKeyDown(Key::Escape) || Input::GetControllerButtonDown(ControllerButton::B) ||
         Input::GetControllerButtonDown(ControllerButton::Back);
}

bool MenuFocus::SubmitPressed() {
  bool alt = Input::GetKey(Key::LeftAlt) || Input::GetKey(Key::RightAlt);  // Alt+Enter is the fullscreen key
  return ((Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::KeypadEnter)) && !alt) ||
         Input::GetControllerButtonDown(ControllerButton::A);
}

// Keys and the D-pad win over the stick and return before it is looked at, leaving its repeat
// state as it was. The stick part changes that state, so a second call in the same frame gets no
// stick move.
FocusMove MenuFocus::ReadMove() {
  if (Input::GetKeyDown(Key::Up) || Input::GetControllerButtonDown(ControllerButton::DpadUp)) return FocusMove::Up;
  if (Input::GetKeyDown(Key::Down) || Input::GetControllerButtonDown(ControllerButton::DpadDown))
    return FocusMove::Down;
  if (Input::GetKeyDown(Key::Left) || Input::GetControllerButtonDown(ControllerButton::DpadLeft))
    return FocusMove::Left;
  if (Input::GetKeyDown(Key::Right) || Input::GetControllerButtonDown(ControllerButton::DpadRight))
    return FocusMove::Right;
  if (Input::GetKeyDown(Key::Tab))
    return Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift) ? FocusMove::Previous : FocusMove::Next;
  // The stick: one move on the push, then a repeat while held.
  float x = Input::GetControllerAxis(ControllerAxis::LeftX), y = -Input::GetControllerAxis(ControllerAxis::LeftY);
  // y was negated on reading so that up is positive here. A push of (0.7, 0.65) gives Right, (0.5,
  // 0.5) gives nothing, and an exact tie goes to the vertical.
  FocusMove stick = FocusMove::None;
  if (std::max(std::abs(x), std::abs(y)) >= kStickPress)
    stick = std::abs(x) > std::abs(y) ? (x > 0 ? FocusMove::Right : FocusMove::Left)
                                      : (y > 0 ? FocusMove::Up : FocusMove::Down);
  double now = Time::realtimeSinceStartup();
  // Letting go clears the held direction, so the next push counts at once, without waiting for the
  // repeat time.
  if (stick == FocusMove::None) {
    heldStick_ = FocusMove::None;
    return FocusMove::None;
  }
  // A new direction also moves at once and starts the longer first wait again.
  if (stick != heldStick_) {
    heldStick_ = stick;
    stickRepeatAt_ = now + kStickFirstRepeat;
    return stick;
  }
  // The next repeat is timed from now, not from when this one was due, so a long frame yields one
  // move and not a burst.
  if (now >= stickRepeatAt_) {
    stickRepeatAt_ = now + kStickRepeat;
    return stick;
  }
  return FocusMove::None;
}

std::vector<Selectable*> MenuFocus::Candidates(World& world) const {
  std::vector<Selectable*> out;
  EventSystem* es = EventSystem::current();
  for (Selectable* s : world.FindObjectsOfType<Selectable>()) {
    if (!IsMenuControl(s) || !s->enabled() || !s->gameObject()->activeInHierarchy() || !s->IsInteractable()) continue;
    auto* rt = s->gameObject()->GetComponent<RectTransform>();
    // A control collapsed to a unit or less has nothing to put a frame around.
    if (!rt || rt->worldRect().width <= 1 || rt->worldRect().height <= 1) continue;
    if (es) {
      // Only what a click at its centre would reach: nothing covers it.
      std::vector<RaycastResult> hits = es->RaycastAll(rt->worldRect().center());
      if (hits.empty() || !hits.front().gameObject) continue;
      // The front hit is often a label or picture inside the control, so the test goes by
      // hierarchy and not by equality.
      if (!hits.front().gameObject->transform()->IsChildOf(s->gameObject()->transform())) continue;
    }
    out.push_back(s);
  }
  return out;
}

Selectable* MenuFocus::focused() const { return focused_.get(); }

// Without a `from` it picks a starting control, Next and Previous wrap around, and the four
// directions give null when nothing lies that way.
Selectable* MenuFocus::Neighbour(const std::vector<Selectable*>& all, const Selectable* from, FocusMove move) {
  if (all.empty()) return nullptr;
  if (!from) {
    // The first focus goes to the control nearest the top left.
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : all) {
      Vec2 c = Centre(s);
      // The lowest score wins, and height counts twice as much as the horizontal place: (100, 500)
      // scores -900 and beats (0, 400) with -800.
      float score = -c.y * 2.f + c.x;
      if (score < bestScore) bestScore = score, best = s;
    }
    return best;
  }
  if (move == FocusMove::Next || move == FocusMove::Previous) {
    // Reading order: rows from the top, then left to right.
    std::vector<Selectable*> order = all;
    std::sort(order.begin(), order.end(), [](Selectable* a, Selectable* b) {
      Vec2 ca = Centre(a), cb = Centre(b);
      if (std::abs(ca.y - cb.y) > 8.f) return ca.y > cb.y;
      return ca.x < cb.x;
    });
    auto it = std::find(order.begin(), order.end(), from);
    if (it == order.end()) return order.front();
    size_t i = static_cast<size_t>(it - order.begin());
    size_t n = order.size();
    // Adding n before subtracting keeps the unsigned index from going below zero: with three
    // controls, Previous from 0 gives (0 + 3 - 1) % 3 = 2.
    return order[move == FocusMove::Next ? (i + 1) % n : (i + n - 1) % n];
  }
  Vec2 dir = Direction(move);
  Vec2 origin = Centre(from);
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* s : all) {
    if (s == from) continue;
    Vec2 d = Centre(s) - origin;
    float along = glm::dot(d, dir);
    // Skips what is behind or level with the origin; one unit of slack absorbs small differences
    // in placement.
    if (along <= 1.f) continue;
    // The cross product with a unit vector is the distance off the line of movement. Moving Right,
    // a control at (100, 40) scores 100 + 40 * 2.5 = 200 and loses to one at (150, 0) with 150.
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    if (across > along) continue;  // more to the side than ahead: not in that direction
    // Straight ahead wins over nearer but off to the side.
    float score = along + across * 2.5f;
    if (score < bestScore) bestScore = score, best = s;
  }
  return best;
}

// Null drops the focus and hides the frame, but leaves the EventSystem's selection alone.
void MenuFocus::Focus(Selectable* s) {
  focused_ = Ref<Selectable>(s);
  if (!s) {
    ShowFrame(false);
    return;
  }
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(s->gameObject());
  GameObject* frame = frame_.get();
  if (!frame) {
    World* w = s->world();
    if (!w) return;
    frame = w->CreateObject("FocusFrame", s->gameObject());
    auto* rt = frame->AddComponent<RectTransform>();
    // Stretched over the control with 16 units added to the size, the frame stands out 8 on each
    // side: 200 x 50 becomes 216 x 66.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {kFrameMargin * 2, kFrameMargin * 2};
    // Otherwise a layout group on the control would place the frame as one more child.
    frame->AddComponent<LayoutElement>()->ignoreLayout = true;
    auto* img = frame->AddComponent<Image>();
    img->sprite = Sprite::RoundedRect(64, 64, 18, Color{1, 1, 1, 0}, 5.f, Color::White());
    img->type = Image::Type::Sliced;
    img->color = kFrameColor;
    // The frame lies on top and reaches past the control, so it must not catch clicks meant for
    // what is below.
    img->raycastTarget = false;
    frame_ = Ref<GameObject>(frame);
  } else if (frame->transform()->parent() != s->gameObject()->transform()) {
    frame->transform()->SetParent(s->gameObject()->transform(), false);
  }
  // Drawn last among the button's children: over its picture and text.
  frame->transform()->SetAsLastSibling();
  ShowFrame(true);
}

void MenuFocus::ShowFrame(bool show) {
  // Stays false while there is no frame object, whatever was asked for.
  frameShown_ = show && frame_.get();
  if (GameObject* f = frame_.get()) f->SetActive(frameShown_);
}

void MenuFocus::BlockForThisFrame(long frame) { blockedFrame_ = frame; }

void MenuFocus::PollInput(World& world) {
  // A playing match (captured pointer, or the game said so this frame) keeps its keys.
  const long frame = world.clock().frameCount;
  // The block reaches one frame further, because the call may come after this poll has run: a call
  // on frame 100 also covers the poll of frame 101.
  if (Input::cursorLocked() || blockedFrame_ >= frame - 1) {
    if (frameShown_) ShowFrame(false);
    return;
  }
  // A click or a touch: the pointer drives the menus again.
  InputDevice device = Input::lastDevice();
  if (frameShown_ && (device == InputDevice::Touch || Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1))) {
    ShowFrame(false);
    return;
  }
  Selectable* current = focused_.get();
  std::vector<Selectable*> all;
  FocusMove move = ReadMove();
  bool submit = SubmitPressed();
  if (move == FocusMove::None && !submit) {
    // The focused control went away (its window closed): the frame goes with it.
    if (frameShown_ && current) {
      all = Candidates(world);
      // Neighbour gives null when no control is left, and Focus then hides the frame.
      if (std::find(all.begin(), all.end(), current) == all.end()) Focus(Neighbour(all, nullptr, FocusMove::None));
    }
    return;
  }
  all = Candidates(world);
  bool valid = current && std::find(all.begin(), all.end(), current) != all.end();
  if (!valid) current = nullptr;
  if (move != FocusMove::None) {
    // The first key press shows where the focus is before moving it.
    Selectable* next =
        !current || !frameShown_ ? (current ? current : Neighbour(all, nullptr, move)) : Neighbour(all, current, move);
    // With nothing in that direction the focus stays where it is.
    if (next) Focus(next);
    return;
  }
  // A submit with the frame hidden only shows it, so a control is not pressed before the player
  // sees which one it is.
  if (!current || !frameShown_) {
    if (Selectable* first = current ? current : Neighbour(all, nullptr, FocusMove::None)) Focus(first);
    return;
  }
  if (auto* b = dynamic_cast<Button*>(current))
    b->Press();
  else if (auto* t = dynamic_cast<Toggle*>(current))
    t->SetIsOn(!t->isOn());
}

}  // namespace eng
