/*
 * Turns queued device events into one stable input snapshot per frame and answers queries about
 * it. Events wait in a queue until the frame is latched. Latching clears the last frame's edges
 * and deltas, applies the queue in order, then copies the touches out for readers. The static
 * Input calls read the newest live InputSystem and return neutral values when there is none. Named
 * buttons and axes sit on top of the key, mouse and stick queries. The button table and the touch
 * simulation, text input and cursor flags are shared by all instances, while keys, touches and
 * axes belong to one.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"

namespace eng {

namespace {
// Live instances, newest last: worlds may close in any order.
std::vector<InputSystem*>& Live() {
  static std::vector<InputSystem*> live;
  return live;
}
// When on, the left mouse button also drives a touch under kMouseTouchId; the flag applies to
// every InputSystem.
bool gSimulateTouch = false;
bool gTextInputRequested = false;
bool gCursorLocked = false;

using ButtonTable = std::map<std::string, std::vector<int>, std::less<>>;
ButtonTable DefaultButtons() {
  return {
      {"Forward", {'w', Key::Up}},
      {"Back", {'s', Key::Down}},
      {"Left", {'a', Key::Left}},
      {"Right", {'d', Key::Right}},
      {"Jump", {Key::Space}},
      {"Crouch", {'c'}},
      {"Sprint", {Key::LeftShift, Key::RightShift}},
      {"Reload", {'r'}},
      {"Grenade", {'g'}},
      {"MedicalKit", {'h'}},
      {"Fullscreen", {Key::F11}},
      {"Fire1", {Key::MouseLeft, Key::LeftCtrl}},
      {"Submit", {Key::Return, Key::KeypadEnter}},
      {"Cancel", {Key::Escape}},
  };
}
// Built from the defaults on first use, then shared and changed in place by SetButtonKeys and
// ResetButtons.
ButtonTable& ButtonMap() {
  static ButtonTable map = DefaultButtons();
  return map;
}

// Relies on the left, right and middle key codes being three consecutive values, so callers check
// that the button is 0 to 2 first.
int MouseKey(int button) { return Key::MouseLeft + button; }

// The facade returns references, so the case with no InputSystem needs objects that outlive the
// call.
const std::vector<Touch> kNoTouches;
const std::vector<TextInputEvent> kNoText;
const std::string kEmpty;
}  // namespace

InputSystem::InputSystem() { Live().push_back(this); }

// Removes this instance wherever it sits in the list. If it was the newest, current() falls back
// to the one created before it.
InputSystem::~InputSystem() { Live().erase(std::remove(Live().begin(), Live().end(), this), Live().end()); }

InputSystem* InputSystem::current() { return Live().empty() ? nullptr : Live().back(); }

// Only queues the event; no query changes until the next Latch for a new frame.
void InputSystem::Feed(const InputEvent& e) { queue_.push_back(e); }

void InputSystem::PollInput(World& w) { Latch(w.clock().frameCount); }

// Events measure y from the top, while positions here grow upward. With a height of 1080, an event
// y of 100 becomes 980.
Vec2 InputSystem::FlipY(float x, float y) const { return {x, static_cast<float>(Screen::height()) - y}; }

// Picks the lowest id not in use, so ids stay small whatever the raw ids are: with 0 and 2 taken
// it returns 1. A touch that ended this frame is still in the list and keeps its id until the next
// Latch.
int InputSystem::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (auto& t : touches_) used = used || t.fingerId == id;
    if (!used) return id;
  }
}

// Runs once per frame number. A second call with the same number returns early, since clearing
// again would lose the frame's key edges and deltas before they were read.
void InputSystem::Latch(long frame) {
  if (frame == latchedFrame_) return;
  latchedFrame_ = frame;

  keysDown_.clear();
  keysUp_.clear();
  padDown_.clear();
  padUp_.clear();
  mouseDelta_ = {0, 0};
  scroll_ = {0, 0};
  textEvents_.clear();
  inputString_.clear();
  // Touches that ended last frame are gone; the rest start the frame still.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const TouchState& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  // Began therefore lasts a single frame. Moving it on to Stationary before the queue is applied
  // is also what lets a lift held back from the last frame succeed now.
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.frameStart = t.position;
  }

  // A finger lifted in the same frame it touched down would never be seen as
  // touching; its lift (and anything after it) waits for the next frame.
  std::unordered_set<int64_t> deferred;
  // Takes the whole queue first, so events kept for later can go back into queue_ without being
  // applied again in this pass.
  std::deque<InputEvent> keep;
  std::deque<InputEvent> events;
  events.swap(queue_);
  for (const InputEvent& e : events) Apply(e, deferred, keep);
  // Walking backwards while pushing to the front keeps the original order: a kept lift then down
  // goes back as lift, down, ahead of anything fed later.
  for (auto it = keep.rbegin(); it != keep.rend(); ++it) queue_.push_front(*it);

  // Readers see this copy, including touches that ended or were cancelled this frame. The delta
  // covers the whole frame: from x 100 to 130 and back to 120 gives 20.
  frameTouches_.clear();
  for (auto& t : touches_) {
    Touch out;
    out.fingerId = t.fingerId;
    out.position = t.position;
    out.deltaPosition = t.position - t.frameStart;
    out.phase = t.phase;
    if (out.phase == TouchPhase::Stationary && out.deltaPosition != Vec2(0)) out.phase = TouchPhase::Moved;
    frameTouches_.push_back(out);
  }
}

void InputSystem::KeyDown(int key) {
  // A held key repeating does not go down again.
  if (keys_.insert(key).second) keysDown_.insert(key);
}

// Only a key that was held produces an up edge. A press and release within one frame leaves both
// edges set though the key is no longer held, so GetKeyDown can be true while GetKey is false.
void InputSystem::KeyUp(int key) {
  if (keys_.erase(key)) keysUp_.insert(key);
}

// Ended and cancelled entries are skipped, so a finger that lifts and lands again in one frame
// gets a new entry with its own finger id beside the old one.
void InputSystem::TouchDownAt(int64_t raw, Vec2 p) {
  for (auto& t : touches_)
    if (t.rawId == raw && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
      t.position = p;  // a second down for a finger we hold: treat as a move
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
      return;
    }
  TouchState t;
  t.rawId = raw;
  t.fingerId = FreeFingerId();
  t.position = t.frameStart = p;
  t.phase = TouchPhase::Began;
  touches_.push_back(t);
}

// A touch that began this frame keeps the Began phase when it moves, so readers don't miss its
// start; the movement still shows in its delta.
void InputSystem::TouchMoveTo(int64_t raw, Vec2 p) {
  for (auto& t : touches_)
    if (t.rawId == raw && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
      t.position = p;
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
      return;
    }
}

// Returns false only when the touch began this frame, leaving it untouched; the caller must then
// keep the event for the next frame.
bool InputSystem::TouchUpAt(int64_t raw, Vec2 p, bool canceled) {
  for (auto& t : touches_)
    if (t.rawId == raw && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
      if (t.phase == TouchPhase::Began) return false;
      t.position = p;
      t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      return true;
    }
  return true;  // unknown finger: nothing to end
}

void InputSystem::ReleaseEverything() {
  for (int k : keys_) keysUp_.insert(k);
  keys_.clear();
  for (int b : padButtons_) padUp_.insert(b);
  padButtons_.clear();
  for (auto& t : touches_)
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Canceled;
  for (int i = 0; i < 6; ++i) axes_[i] = 0;
}

// Applies one event in three steps: hold it back if its finger already has a waiting lift, note
// which device the player is using, then update the state. Releases do not change the last device.
void InputSystem::Apply(const InputEvent& e, std::unordered_set<int64_t>& deferred, std::deque<InputEvent>& keep) {
  auto touchId = [&](const InputEvent& ev) -> int64_t {
    if (ev.type == InputEventType::TouchDown || ev.type == InputEventType::TouchMove ||
        ev.type == InputEventType::TouchUp)
      return ev.fingerId;
    return kMouseTouchId;
  };
  bool isTouch =
      e.type == InputEventType::TouchDown || e.type == InputEventType::TouchMove || e.type == InputEventType::TouchUp;
  // Only the left button and mouse movement stand in for a touch; the other buttons pass through
  // even while a simulated lift is waiting.
  bool isMouseTouch = gSimulateTouch &&
                      (e.type == InputEventType::MouseDown || e.type == InputEventType::MouseUp ||
                       e.type == InputEventType::MouseMove) &&
                      (e.type == InputEventType::MouseMove || e.button == 0);
  // Later events of the same finger must queue behind its lift. In down, up, down, the second down
  // would otherwise be taken as a move of the first touch.
  if ((isTouch || isMouseTouch) && deferred.count(touchId(e))) {
    keep.push_back(e);
    return;
  }

  switch (e.type) {
    case InputEventType::KeyDown:
    case InputEventType::MouseDown:
    case InputEventType::MouseWheel:
      lastDevice_ = gSimulateTouch && e.type == InputEventType::MouseDown && e.button == 0 ? InputDevice::Touch
                                                                                           : InputDevice::MouseKeyboard;
      break;
    case InputEventType::MouseMove:
      // A nudge of the mouse is not a change of mind; a real move is.
      if (!gSimulateTouch && std::abs(e.dx) + std::abs(e.dy) >= 4) lastDevice_ = InputDevice::MouseKeyboard;
      break;
    case InputEventType::TouchDown: lastDevice_ = InputDevice::Touch; break;
    case InputEventType::ControllerButtonDown: lastDevice_ = InputDevice::Gamepad; break;
    case InputEventType::ControllerAxis:
      // Sticks report small values at rest, so only a push past half way counts as using the
      // gamepad.
      if (std::abs(e.value) > 0.5f) lastDevice_ = InputDevice::Gamepad;
      break;
    default: break;
  }

  switch (e.type) {
    case InputEventType::KeyDown:
      KeyDown(e.key);
      // Key presses and typed text share one list in arrival order. A key entry has empty text and
      // a text entry has key 0. Repeats of a held key are listed here too, although they make no
      // new down edge.
      textEvents_.push_back({e.key, ""});
      break;
    case InputEventType::KeyUp: KeyUp(e.key); break;
    case InputEventType::MouseMove:
      mousePresent_ = true;
      mousePos_ = FlipY(e.x, e.y);
      // The vertical delta is negated to match the flipped position, so moving the mouse up gives
      // a positive y.
      mouseDelta_ += Vec2(e.dx, -e.dy);
      if (gSimulateTouch && keys_.count(Key::MouseLeft)) TouchMoveTo(kMouseTouchId, mousePos_);
      break;
    case InputEventType::MouseDown:
      mousePresent_ = true;
      mousePos_ = FlipY(e.x, e.y);
      if (e.button < 0 || e.button > 2) break;
      KeyDown(MouseKey(e.button));
      if (gSimulateTouch && e.button == 0) TouchDownAt(kMouseTouchId, mousePos_);
      break;
    case InputEventType::MouseUp:
      mousePresent_ = true;
      mousePos_ = FlipY(e.x, e.y);
      if (e.button < 0 || e.button > 2) break;
      // The touch is tried before the key is released. If the lift must wait, the button stays
      // held as well, and both end together when the kept event is applied next frame.
      if (gSimulateTouch && e.button == 0 && !TouchUpAt(kMouseTouchId, mousePos_, false)) {
        deferred.insert(kMouseTouchId);
        keep.push_back(e);
        break;
      }
      KeyUp(MouseKey(e.button));
      break;
    case InputEventType::MouseWheel: scroll_ += Vec2(e.dx, e.dy); break;
    case InputEventType::TouchDown: TouchDownAt(e.fingerId, FlipY(e.x, e.y)); break;
    case InputEventType::TouchMove: TouchMoveTo(e.fingerId, FlipY(e.x, e.y)); break;
    case InputEventType::TouchUp:
      if (!TouchUpAt(e.fingerId, FlipY(e.x, e.y), false)) {
        deferred.insert(e.fingerId);
        keep.push_back(e);
      }
      break;
    case InputEventType::ControllerAxis:
      if (e.axis >= 0 && e.axis < 6) axes_[e.axis] = Clamp(e.value, -1.f, 1.f);
      break;
    case InputEventType::ControllerButtonDown:
      if (padButtons_.insert(e.button).second) padDown_.insert(e.button);
      break;
    case InputEventType::ControllerButtonUp:
      if (padButtons_.erase(e.button)) padUp_.insert(e.button);
      break;
    case InputEventType::ControllerDisconnected:
      // Its last reports would otherwise hold a stick over or a trigger down for good.
      for (int b : padButtons_) padUp_.insert(b);
      padButtons_.clear();
      for (float& a : axes_) a = 0;
      break;
    case InputEventType::TextInput:
      if (!e.text.empty()) {
        inputString_ += e.text;
        textEvents_.push_back({0, e.text});
      }
      break;
    case InputEventType::FocusLost:
      // Keys released while another window has focus never reach us; let go
      // of everything so nothing stays held.
      focused_ = false;
      ReleaseEverything();
      break;
    case InputEventType::FocusGained: focused_ = true; break;
    case InputEventType::WindowResized:
    case InputEventType::Quit: break;
  }
}

// ---- Input facade ----------------------------------------------------------

bool Input::GetKey(int key) { return InputSystem::current() && InputSystem::current()->keys_.count(key); }
bool Input::GetKeyDown(int key) { return InputSystem::current() && InputSystem::current()->keysDown_.count(key); }
bool Input::GetKeyUp(int key) { return InputSystem::current() && InputSystem::current()->keysUp_.count(key); }
bool Input::anyKey() { return InputSystem::current() && !InputSystem::current()->keys_.empty(); }
bool Input::anyKeyDown() { return InputSystem::current() && !InputSystem::current()->keysDown_.empty(); }

bool Input::GetMouseButton(int b) { return b >= 0 && b <= 2 && GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b <= 2 && GetKeyDown(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b <= 2 && GetKeyUp(MouseKey(b)); }
Vec2 Input::mousePosition() { return InputSystem::current() ? InputSystem::current()->mousePos_ : Vec2(0); }
Vec2 Input::mouseDelta() { return InputSystem::current() ? InputSystem::current()->mouseDelta_ : Vec2(0); }
Vec2 Input::mouseScrollDelta() { return InputSystem::current() ? InputSystem::current()->scroll_ : Vec2(0); }
InputDevice Input::lastDevice() {
  return InputSystem::current() ? InputSystem::current()->lastDevice_ : InputDevice::None;
}
// Reports focus when no InputSystem exists, unlike the other queries, which then report nothing
// pressed.
bool Input::hasFocus() { return !InputSystem::current() || InputSystem::current()->focused_; }
bool Input::mousePresent() { return InputSystem::current() && InputSystem::current()->mousePresent_; }

int Input::touchCount() {
  return InputSystem::current() ? static_cast<int>(InputSystem::current()->frameTouches_.size()) : 0;
}
// An index out of range logs a warning and returns a default Touch, so loops should run up to
// touchCount().
Touch Input::GetTouch(int i) {
  if (!InputSystem::current() || i < 0 || i >= touchCount()) {
    Log::Warning(Str("Input::GetTouch(", i, ") out of range: ", touchCount(), " touches"));
    return {};
  }
  return InputSystem::current()->frameTouches_[i];
}
// The reference shows the live list, which the next Latch rebuilds; copy it to keep touches across
// frames.
const std::vector<Touch>& Input::touches() {
  return InputSystem::current() ? InputSystem::current()->frameTouches_ : kNoTouches;
}
void Input::SetSimulateTouchWithMouse(bool on) { gSimulateTouch = on; }
bool Input::simulateTouchWithMouse() { return gSimulateTouch; }

float Input::GetControllerAxis(ControllerAxis a) {
  int i = static_cast<int>(a);
  return InputSystem::current() && i >= 0 && i < 6 ? InputSystem::current()->axes_[i] : 0.f;
}
bool Input::GetControllerButton(ControllerButton b) {
  return InputSystem::current() && InputSystem::current()->padButtons_.count(static_cast<int>(b));
}
bool Input::GetControllerButtonDown(ControllerButton b) {
  return InputSystem::current() && InputSystem::current()->padDown_.count(static_cast<int>(b));
}
bool Input::GetControllerButtonUp(ControllerButton b) {
  return InputSystem::current() && InputSystem::current()->padUp_.count(static_cast<int>(b));
}

const std::string& Input::inputString() {
  return InputSystem::current() ? InputSystem::current()->inputString_ : kEmpty;
}
const std::vector<TextInputEvent>& Input::textEvents() {
  return InputSystem::current() ? InputSystem::current()->textEvents_ : kNoText;
}
void Input::SetTextInputRequested(bool on) { gTextInputRequested = on; }
bool Input::textInputRequested() { return gTextInputRequested; }
void Input::SetCursorLocked(bool locked) { gCursorLocked = locked; }
bool Input::cursorLocked() { return gCursorLocked; }

namespace {
// True if any key bound to the name passes the test; an unknown name is simply false. Keys are
// tested one by one, so pressing W while Up is held still gives a new down for "Forward".
template <class F>
bool AnyBound(std::string_view name, F test) {
  auto& map = ButtonMap();
  auto it = map.find(name);
  if (it == map.end()) return false;
  for (int k : it->second)
    if (test(k)) return true;
  return false;
}
// Opposite buttons held together cancel out to 0.
float KeyAxis(std::string_view neg, std::string_view pos) {
  return (Input::GetButton(pos) ? 1.f : 0.f) - (Input::GetButton(neg) ? 1.f : 0.f);
}
// Readings under 0.2 count as rest. Larger ones pass unscaled, so the value jumps from 0 to 0.2 at
// the edge.
float Stick(ControllerAxis a) {
  float v = Input::GetControllerAxis(a);
  return std::abs(v) < 0.2f ? 0.f : v;
}
}  // namespace

bool Input::GetButton(std::string_view name) {
  return AnyBound(name, [](int k) { return GetKey(k); });
}
bool Input::GetButtonDown(std::string_view name) {
  return AnyBound(name, [](int k) { return GetKeyDown(k); });
}
bool Input::GetButtonUp(std::string_view name) {
  return AnyBound(name, [](int k) { return GetKeyUp(k); });
}

// Keys and stick add up and are clamped: right key plus stick at 0.6 gives 1, not 1.6. Mouse axes
// are scaled by 0.1 but not clamped, so a delta of 30 reads as 3.
float Input::GetAxis(std::string_view name) {
  if (name == "Horizontal") return Clamp(KeyAxis("Left", "Right") + Stick(ControllerAxis::LeftX), -1.f, 1.f);
  // Controller sticks report down as positive.
  if (name == "Vertical") return Clamp(KeyAxis("Back", "Forward") - Stick(ControllerAxis::LeftY), -1.f, 1.f);
  if (name == "Mouse X") return mouseDelta().x * 0.1f;
  if (name == "Mouse Y") return mouseDelta().y * 0.1f;
  if (name == "Mouse ScrollWheel") return mouseScrollDelta().y * 0.1f;
  // Axes are usually read every frame, so each unknown name is warned about only once.
  static std::unordered_set<std::string> warned;
  if (warned.insert(std::string(name)).second) Log::Warning(Str("Input axis \"", name, "\" is not defined"));
  return 0.f;
}

// Replaces the whole key list for the name, or adds a new button. An empty list leaves the button
// defined but never pressed.
void Input::SetButtonKeys(const std::string& name, std::vector<int> keys) { ButtonMap()[name] = std::move(keys); }

std::vector<int> Input::ButtonKeys(std::string_view name) {
  auto it = ButtonMap().find(name);
  return it == ButtonMap().end() ? std::vector<int>{} : it->second;
}

// Drops every change, including buttons that are not among the defaults.
void Input::ResetButtons() { ButtonMap() = DefaultButtons(); }

}  // namespace eng
