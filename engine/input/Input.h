#pragma once
// Keys, mouse, touches, controller and text typed, as seen by game code.
//
// The window backend (or a test) feeds raw InputEvents to the InputSystem at
// any time; its PollInput hook latches everything fed since the last frame, so
// the state read through Input stays the same for the whole frame and "went
// down this frame" is true for exactly one frame.
//
// Positions are in screen pixels with the origin at the bottom left and y up
// (window events arrive with y down and are turned over here), the same space
// the UI canvases use.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/InputEvent.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;  // small, reused once the finger is lifted
  Vec2 position{0};
  Vec2 deltaPosition{0};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

// A key press or typed text, in the order they happened this frame (for text
// fields: "ab", Backspace, "c" must give "ac").
struct TextInputEvent {
  int key = 0;       // a key press (repeats included), 0 for text
  std::string text;  // UTF-8 text typed
};

class InputSystem : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The most recently created InputSystem that still exists (what Input reads).
  static InputSystem* current();

  // Queues an event for the next frame.
  void Feed(const InputEvent& e);
  void PollInput(World& w) override;
  // Applies the queued events for frame `frame`; a second call in the same
  // frame does nothing, so systems that read input may call it first.
  void Latch(long frame);

 private:
  friend class Input;
  struct TouchState {
    int64_t rawId = 0;
    int fingerId = 0;
    Vec2 position{0};
    Vec2 frameStart{0};
    TouchPhase phase = TouchPhase::Began;
  };
  static constexpr int64_t kMouseTouchId = INT64_MIN;

  void Apply(const InputEvent& e, std::unordered_set<int64_t>& deferred, std::deque<InputEvent>& keep);
  void TouchDownAt(int64_t raw, Vec2 p);
  void TouchMoveTo(int64_t raw, Vec2 p);
  bool TouchUpAt(int64_t raw, Vec2 p, bool canceled);  // false: began this frame, retry next frame
  void KeyDown(int key);
  void KeyUp(int key);
  void ReleaseEverything();
  Vec2 FlipY(float x, float y) const;
  int FreeFingerId() const;

  std::deque<InputEvent> queue_;
  long latchedFrame_ = -1;
  std::unordered_set<int> keys_, keysDown_, keysUp_;
  Vec2 mousePos_{0}, mouseDelta_{0}, scroll_{0};
  bool mousePresent_ = false;
  std::vector<TouchState> touches_;
  std::vector<Touch> frameTouches_;
  float axes_[6] = {0, 0, 0, 0, 0, 0};
  std::unordered_set<int> padButtons_, padDown_, padUp_;
  std::vector<TextInputEvent> textEvents_;
  std::string inputString_;
  bool focused_ = true;
  InputDevice lastDevice_ = InputDevice::None;
};

class Input {
 public:
  // Keys (Key:: codes, printable keys as lower-case ASCII, mouse buttons as
  // Key::MouseLeft...).
  static bool GetKey(int key);
  static bool GetKeyDown(int key);
  static bool GetKeyUp(int key);
  static bool anyKey();
  static bool anyKeyDown();

  // Mouse: button 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();
  static Vec2 mouseDelta();        // relative motion this frame (works while the cursor is locked)
  static Vec2 mouseScrollDelta();  // wheel this frame, y up = away from the user
  static bool mousePresent();      // a mouse event has been seen
  // The device of the last deliberate input (a press, a move, a stick pushed
  // well past its dead zone). A mouse standing in for touches counts as touch.
  static InputDevice lastDevice();
  // The window has the keyboard focus (true when there is no window).
  static bool hasFocus();

  // Touches active this frame, in the order they began.
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // The left mouse button also acts as a touch (desktop testing of touch UI).
  static void SetSimulateTouchWithMouse(bool on);
  static bool simulateTouchWithMouse();

  // Controller (one pad).
  static float GetControllerAxis(ControllerAxis axis);
  static bool GetControllerButton(ControllerButton b);
  static bool GetControllerButtonDown(ControllerButton b);
  static bool GetControllerButtonUp(ControllerButton b);

  // Text typed this frame, and the ordered key presses and texts (for text fields).
  static const std::string& inputString();
  static const std::vector<TextInputEvent>& textEvents();
  // Asked for by a focused text field; the window backend starts or stops the
  // platform's text input (and the on-screen keyboard) from this.
  static void SetTextInputRequested(bool on);
  static bool textInputRequested();

  // The cursor is captured: mouse motion reads as relative movement (looking).
  static void SetCursorLocked(bool locked);
  static bool cursorLocked();

  // Named buttons and axes with key bindings. Defaults: "Forward" w/Up,
  // "Back" s/Down, "Left" a/Left, "Right" d/Right, "Jump" Space, "Fire1"
  // MouseLeft/LeftCtrl, "Submit" Return, "Cancel" Escape; axes "Horizontal"
  // and "Vertical" from those keys and the left stick, "Mouse X"/"Mouse Y"
  // from mouse motion (0.1 per pixel), "Mouse ScrollWheel".
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
  static void SetButtonKeys(const std::string& name, std::vector<int> keys);
  static std::vector<int> ButtonKeys(std::string_view name);
  static void ResetButtons();  // back to the defaults
};

}  // namespace eng
