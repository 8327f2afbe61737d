/*
 * Keeps one state per control name and works it out once a frame from the finger on the control,
 * bound keys and the mouse. Pointer callbacks only capture or release a finger;
 * TouchControls::Update then lets each control follow its finger, merges control and bindings into
 * the name's state, and finally calls EndFrame. The static getters just read the state left by the
 * last Update. Controls and states live in function-local statics shared by the whole process, so
 * bindings can exist before their control does, or without one.
 */
#include "engine/ui/touch/TouchControls.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"

namespace eng {

namespace {

struct KeyAxes {
  int left = 0, right = 0, down = 0, up = 0;
};

// Bindings and results for one name. The first six fields are settings; held, down, up and axes
// are rewritten by each Update.
struct NameState {
  std::vector<int> keys;
  std::vector<KeyAxes> axisKeys;
  bool mouse = false;
  float mouseSensitivity = 0.1f;
  bool mouseNeedsLock = true;
  bool deactivated = false;
  bool held = false, down = false, up = false;
  Vec2 axes{0};
};

// Kept in order of registration, which decides the winner when two controls share a name.
std::vector<Ref<TouchControl>>& Controls() {
  static std::vector<Ref<TouchControl>> list;
  return list;
}

// The transparent comparator lets a string_view be looked up without building a std::string.
std::map<std::string, NameState, std::less<>>& States() {
  static std::map<std::string, NameState, std::less<>> map;
  return map;
}

// Creates the entry on first use. Map nodes do not move, so the reference stays good while other
// names are added.
NameState& StateFor(std::string_view name) {
  auto& m = States();
  auto it = m.find(name);
  if (it == m.end()) it = m.emplace(std::string(name), NameState{}).first;
  return it->second;
}

const NameState* StateIfAny(std::string_view name) {
  auto& m = States();
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

// ---- TouchControl -----------------------------------------------------------

const std::string& TouchControl::controlNameOrObject() const {
  return controlName.empty() ? gameObject()->name : controlName;
}

void TouchControl::Awake() {
  RectTransform::Of(gameObject());
  TouchControls::Register(this);
  registered_ = true;
}

// A disabled control lets its finger go at once, so a joystick's knob does not stay deflected
// while it is off.
void TouchControl::OnDisable() { Release(); }

void TouchControl::OnDestroy() {
  if (registered_) TouchControls::Unregister(this);
  registered_ = false;
}

// The length of the matrix's first column is the number of pixels one canvas unit covers along x.
// Callers divide by the result, so a missing or collapsed transform gives 1 instead of 0.
float TouchControl::PixelScale() const {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return 1.f;
  Mat4 m = rt->localToScreenMatrix();
  float s = glm::length(Vec2(m[0][0], m[0][1]));
  return s > 1e-6f ? s : 1.f;
}

void TouchControl::Capture(const PointerEventData& e) {
  tracking_ = true;
  pointer_ = e.pointerId;
  OnCapture(e);
}

// Does nothing without a finger, so the paths that may each let go (disable, exit, lift,
// Deactivate) run OnRelease once per capture.
void TouchControl::Release() {
  if (!tracking_) return;
  tracking_ = false;
  OnRelease();
}

// The first finger keeps the control; a second one landing on it is ignored until the first is
// released.
void TouchControl::OnPointerDown(PointerEventData& e) {
  if (!tracking_ && isActiveAndEnabled()) Capture(e);
}

void TouchControl::OnPointerEnter(PointerEventData& e) {
  // Hovering without a press (a mouse) never takes a control.
  if (swipeIn && e.pressed && !tracking_ && isActiveAndEnabled()) Capture(e);
}

void TouchControl::OnPointerExit(PointerEventData& e) {
  if (tracking_ && e.pointerId == pointer_ && !swipeOut) Release();
}

void TouchControl::FrameUpdate(const EventSystem* es) {
  if (!tracking_) return;
  // The pointer is looked up afresh by id each frame. A missing event system, a vanished pointer
  // and a lifted one all count as letting go.
  const PointerEventData* p = es ? es->GetPointer(pointer_) : nullptr;
  if (!p || !p->pressed || !isActiveAndEnabled()) {
    Release();
    return;
  }
  OnTrack(*p);
}

// ---- Joystick ---------------------------------------------------------------

float Joystick::Radius() const {
  if (radius > 0) return radius;
  RectTransform* base = background.get() ? background.get() : GetComponent<RectTransform>();
  if (!base) return 50.f;
  Vec2 s = base->rect().size();
  // A base of 200 by 120 gives a radius of 60. The floor of 1 keeps OnTrack from dividing by zero
  // on an empty rect.
  return std::max(1.f, std::min(s.x, s.y) * 0.5f);
}

void Joystick::OnCapture(const PointerEventData& e) {
  // Rest positions are read once, at the first capture, before anything has been moved. OnRelease
  // puts the parts back there.
  if (!restSaved_) {
    if (RectTransform* k = knob.get()) knobRest_ = k->anchoredPosition;
    if (RectTransform* b = background.get()) backgroundRest_ = b->anchoredPosition;
    restSaved_ = true;
  }
  RectTransform* base = background.get() ? background.get() : GetComponent<RectTransform>();
  if (dynamicOrigin) {
    origin_ = e.position;
    if (RectTransform* b = background.get()) {
      Vec3 c[4];
      b->GetWorldCorners(c);
      Vec2 centre = (Vec2(c[0]) + Vec2(c[2])) * 0.5f;
      // The finger's distance from the centre is in pixels, while anchoredPosition is in canvas
      // units, hence the division.
      b->anchoredPosition += (e.position - centre) / PixelScale();
    }
  } else if (base) {
    Vec3 c[4];
    base->GetWorldCorners(c);
    origin_ = (Vec2(c[0]) + Vec2(c[2])) * 0.5f;
  }
  // Tracking right away gives the stick its deflection at capture. With dynamicOrigin the finger
  // is at the origin, so it starts at zero.
  OnTrack(e);
}

void Joystick::OnTrack(const PointerEventData& e) {
  // The radius is turned into pixels because pointer positions and origin_ are pixels. With a
  // radius of 100 pixels, a dead zone of 0.2 and a finger 60 pixels out, m is 0.6 and the axes get
  // length (0.6 - 0.2) / 0.8 = 0.5.
  float r = Radius() * PixelScale();
  Vec2 v = (e.position - origin_) / r;
  float m = glm::length(v);
  if (m > 1.f) {
    v /= m;
    m = 1.f;
  }
  // Taken before the dead zone is applied, so the knob follows the finger even while the axes
  // still read zero.
  Vec2 knobOffset = v * Radius();
  // Staying below 1 keeps the divisor 1 - dz above zero.
  float dz = Clamp(deadZone, 0.f, 0.999f);
  if (m < dz || m <= 1e-6f) {
    v = {0, 0};
  } else if (dz > 0) {
    v *= ((m - dz) / (1.f - dz)) / m;
  }
  axes_ = v;
  if (RectTransform* k = knob.get()) k->anchoredPosition = knobRest_ + knobOffset;
}

void Joystick::OnRelease() {
  axes_ = {0, 0};
  if (RectTransform* k = knob.get()) k->anchoredPosition = knobRest_;
  if (dynamicOrigin)
    if (RectTransform* b = background.get()) b->anchoredPosition = backgroundRest_;
}

// ---- TouchPad ---------------------------------------------------------------

void TouchPad::OnCapture(const PointerEventData& e) {
  // Starting from the landing point means the first movement is measured from there and the view
  // does not jump.
  last_ = e.position;
  axes_ = {0, 0};
}

void TouchPad::OnTrack(const PointerEventData& e) {
  // Movement since the last call, not a position: 20 pixels at 2 pixels per unit and a sensitivity
  // of 0.1 give 1, and a resting finger gives 0.
  axes_ = (e.position - last_) / PixelScale() * sensitivity;
  last_ = e.position;
}

// ---- TouchButton ------------------------------------------------------------

void TouchButton::OnCapture(const PointerEventData&) {
  // Outlives Release until EndFrame, so a press that has already ended when Update runs is still
  // seen as held.
  tapped_ = true;
  if (toggleMode) toggled_ = !toggled_;
}

void TouchButton::EndFrame() {
  // Cleared before the tint is chosen, so a finished tap goes back to white while a finger still
  // down keeps the pressed tint.
  tapped_ = false;
  if (auto* g = GetComponent<Graphic>()) g->SetTint(held() ? pressedTint : Color::White());
}

// ---- registry -----------------------------------------------------------------

void TouchControls::Register(TouchControl* c) {
  auto& list = Controls();
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<TouchControl>& r) { return !r; }), list.end());
  for (auto& r : list)
    if (r.get() != c && r->controlNameOrObject() == c->controlNameOrObject())
      Log::Warning(Str("Touch control name \"", c->controlNameOrObject(), "\" is used twice (", r->gameObject()->path(),
                       ", ", c->gameObject()->path(), "); lookups take the first"));
  list.emplace_back(c);
  // Makes sure the name has an entry, since Update fills in only names that are in the map.
  StateFor(c->controlNameOrObject());
}

void TouchControls::Unregister(TouchControl* c) {
  auto& list = Controls();
  // The name's state is left in the map, so its bindings go on working without the control.
  list.erase(std::remove_if(list.begin(), list.end(), [c](const Ref<TouchControl>& r) { return !r || r.get() == c; }),
             list.end());
}

TouchControl* TouchControls::Find(std::string_view name) {
  for (auto& r : Controls())
    if (TouchControl* c = r.get(); c && c->controlNameOrObject() == name) return c;
  // Controls on objects that were never active have not registered yet.
  if (World* w = World::current())
    for (TouchControl* c : w->FindObjectsOfType<TouchControl>(true))
      if (c->controlNameOrObject() == name) return c;
  return nullptr;
}

Joystick* TouchControls::GetJoystick(std::string_view name) { return dynamic_cast<Joystick*>(Find(name)); }
TouchPad* TouchControls::GetTouchPad(std::string_view name) { return dynamic_cast<TouchPad*>(Find(name)); }
TouchButton* TouchControls::GetTouchButton(std::string_view name) { return dynamic_cast<TouchButton*>(Find(name)); }

float TouchControls::GetAxis(std::string_view name, std::string_view axis) {
  Vec2 a = GetAxes(name);
  if (axis == "Horizontal" || axis == "X" || axis == "x") return a.x;
  if (axis == "Vertical" || axis == "Y" || axis == "y") return a.y;
  // An unknown axis reads 0 and is reported once per axis name, so polling it every frame does not
  // flood the log.
  static std::map<std::string, bool, std::less<>> warned;
  if (!warned[std::string(axis)]) {
    warned[std::string(axis)] = true;
    Log::Warning(Str("Touch control axis \"", axis, "\" does not exist (use \"Horizontal\" or \"Vertical\")"));
  }
  return 0.f;
}

Vec2 TouchControls::GetAxes(std::string_view name) {
  const NameState* s = StateIfAny(name);
  return s ? s->axes : Vec2(0);
}

bool TouchControls::GetButton(std::string_view name) {
  const NameState* s = StateIfAny(name);
  return s && s->held;
}
bool TouchControls::GetButtonDown(std::string_view name) {
  const NameState* s = StateIfAny(name);
  return s && s->down;
}
bool TouchControls::GetButtonUp(std::string_view name) {
  const NameState* s = StateIfAny(name);
  return s && s->up;
}

void TouchControls::Activate(std::string_view name) {
  StateFor(name).deactivated = false;
  if (TouchControl* c = Find(name)) {
    c->gameObject()->SetActive(true);
    c->SetEnabled(true);
  }
}

void TouchControls::Deactivate(std::string_view name) {
  // The flag also silences bindings of a name that has no control. The held state is left alone,
  // so the next Update still reports the button going up.
  StateFor(name).deactivated = true;
  if (TouchControl* c = Find(name)) {
    c->Release();
    c->gameObject()->SetActive(false);
  }
}

bool TouchControls::IsActive(std::string_view name) {
  const NameState* s = StateIfAny(name);
  if (s && s->deactivated) return false;
  TouchControl* c = Find(name);
  // A name without a control counts as active unless it was switched off, because keys alone may
  // drive it.
  return !c || c->isActiveAndEnabled();
}

void TouchControls::SetSwipeIn(std::string_view name, bool on) {
  if (TouchControl* c = Find(name))
    c->swipeIn = on;
  else
    Log::Warning(Str("No touch control named \"", name, "\" to set swipe-in on"));
}

void TouchControls::SetSwipeOut(std::string_view name, bool on) {
  if (TouchControl* c = Find(name))
    c->swipeOut = on;
  else
    Log::Warning(Str("No touch control named \"", name, "\" to set swipe-out on"));
}

void TouchControls::BindKey(const std::string& name, int key) {
  auto& keys = StateFor(name).keys;
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

void TouchControls::BindAxisKeys(const std::string& name, int left, int right, int down, int up) {
  // Sets add up, so one name can take both letter keys and arrows.
  StateFor(name).axisKeys.push_back({left, right, down, up});
}

void TouchControls::BindMouseAxes(const std::string& name, float sensitivity, bool onlyWhenCursorLocked) {
  NameState& s = StateFor(name);
  s.mouse = true;
  s.mouseSensitivity = sensitivity;
  s.mouseNeedsLock = onlyWhenCursorLocked;
}

void TouchControls::ClearBindings() {
  for (auto& [name, s] : States()) {
    s.keys.clear();
    s.axisKeys.clear();
    s.mouse = false;
    // Only the flag is reset; an object that Deactivate switched off stays inactive until it is
    // activated.
    s.deactivated = false;
  }
}

void TouchControls::Update(const EventSystem* es) {
  auto& list = Controls();
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<TouchControl>& r) { return !r; }), list.end());
  // Walks a copy, so a callback that registers or removes a control cannot invalidate the loops.
  // The Refs are tested again at each use for the same reason.
  auto controls = list;
  for (auto& r : controls)
    if (TouchControl* c = r.get()) c->FrameUpdate(es);

  for (auto& [name, s] : States()) {
    TouchControl* c = nullptr;
    for (auto& r : controls)
      if (r && r->controlNameOrObject() == name) {
        c = r.get();
        break;
      }
    bool active = !s.deactivated && (!c || c->isActiveAndEnabled());
    bool keyHeld = false, keyDown = false;
    for (int k : s.keys) {
      keyHeld = keyHeld || Input::GetKey(k);
      keyDown = keyDown || Input::GetKeyDown(k);
    }
    auto* button = dynamic_cast<TouchButton*>(c);
    // For a toggle button a bound key acts like a press. The flip comes before held is read, so it
    // counts in this frame.
    if (button && button->toggleMode && keyDown && active) button->SetToggled(!button->toggled());
    // A held key is left out for toggle buttons; otherwise switching one off would still read as
    // held until the key came up.
    bool held = active && ((c && c->held()) || (keyHeld && !(button && button->toggleMode)));
    // Both edges compare with the previous frame's s.held, so it must be overwritten last.
    s.down = held && !s.held;
    s.up = !held && s.held;
    s.held = held;

    Vec2 axes(0);
    if (active) {
      if (c) axes += c->axes();
      for (const KeyAxes& k : s.axisKeys)
        axes += Vec2((Input::GetKey(k.right) ? 1.f : 0.f) - (Input::GetKey(k.left) ? 1.f : 0.f),
                     (Input::GetKey(k.up) ? 1.f : 0.f) - (Input::GetKey(k.down) ? 1.f : 0.f));
      // Pads stay unbounded, and a name without a control is bounded only if it has axis keys.
      // Right and up together make (1, 1), which is cut to about (0.71, 0.71).
      bool bounded = c ? c->boundedAxes() : !s.axisKeys.empty();
      // Two keys at once must not push a stick past full deflection.
      if (bounded && glm::length(axes) > 1.f) axes = glm::normalize(axes);
      // Added after the limit because mouse movement may pass 1: 30 counts at 0.1 give 3.
      if (s.mouse && (!s.mouseNeedsLock || Input::cursorLocked())) axes += Input::mouseDelta() * s.mouseSensitivity;
    }
    s.axes = axes;
  }
  // Must follow the state loop, since EndFrame clears the taps that loop reads.
  for (auto& r : controls)
    if (TouchControl* c = r.get()) c->EndFrame();
}

void TouchControlsSystem::PollInput(World& w) {
  // Input is latched for this frame number before Update reads keys and mouse.
  if (InputSystem* in = InputSystem::current()) in->Latch(w.clock().frameCount);
  TouchControls::Update(w.GetSystem<EventSystem>());
}

}  // namespace eng
