#pragma once
// Raw input as the platform layer reports it. The window backend turns SDL
// events into these and hands them to the input module; tests feed them
// directly, so everything above runs the same with and without a window.
#include <cstdint>
#include <string>

namespace eng {

enum class InputEventType {
  KeyDown,
  KeyUp,
  MouseMove,  // x, y in window pixels; dx, dy relative motion
  MouseDown,  // button 0 left, 1 right, 2 middle
  MouseUp,
  MouseWheel,  // dy
  TouchDown,   // fingerId, x, y in window pixels
  TouchMove,
  TouchUp,
  ControllerAxis,  // axis index, value in [-1, 1]
  ControllerButtonDown,
  ControllerButtonUp,
  ControllerDisconnected,  // a pad went away: its sticks, triggers and buttons let go
  TextInput,               // text (UTF-8)
  WindowResized,           // x = width, y = height
  Quit,
  FocusLost,
  FocusGained,
};

// Key codes: printable keys use their lower-case ASCII code; the others below.
namespace Key {
inline constexpr int Escape = 27;
inline constexpr int Return = 13;
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Space = ' ';
inline constexpr int Delete = 127;
inline constexpr int Up = 1000, Down = 1001, Left = 1002, Right = 1003;
inline constexpr int LeftShift = 1010, RightShift = 1011, LeftCtrl = 1012, RightCtrl = 1013, LeftAlt = 1014,
                     RightAlt = 1015;
inline constexpr int F1 = 1101, F11 = 1111, F12 = 1112;
inline constexpr int Home = 1020, End = 1021, PageUp = 1022, PageDown = 1023, KeypadEnter = 1024;
// Mouse buttons read through the same key queries (GetKey, key bindings), so a
// binding such as "Fire" -> MouseLeft needs no special case.
inline constexpr int MouseLeft = 2000, MouseRight = 2001, MouseMiddle = 2002;
}  // namespace Key

// What the player is using: the on-screen controls show for touch only.
enum class InputDevice { None, Touch, MouseKeyboard, Gamepad };

enum class ControllerAxis { LeftX = 0, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
enum class ControllerButton {
  A = 0,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight
};

struct InputEvent {
  InputEventType type = InputEventType::MouseMove;
  int key = 0;     // KeyDown / KeyUp
  int button = 0;  // mouse button, controller button
  int64_t fingerId = 0;
  int axis = 0;
  float x = 0, y = 0;    // pointer position in window pixels (origin top left)
  float dx = 0, dy = 0;  // relative motion
  float value = 0;       // axis value
  std::string text;
};

}  // namespace eng
