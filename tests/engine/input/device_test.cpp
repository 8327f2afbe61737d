// Which device the player is using, for the touch controls to hide or show.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

using namespace eng;

namespace {

TEST(InputDevice, TheLastDeliberateInputDecides) {
  World w;
  Screen::SetSize(1280, 720);
  InputSystem* in = w.AddOwnedSystem(std::make_unique<InputSystem>());
  auto feed = [&](InputEventType t, float a = 0, float b = 0) {
    InputEvent e;
    e.type = t;
    e.key = 'w';
    e.dx = a;
    e.dy = b;
    e.value = a;
    e.x = 100;
    e.y = 100;
    in->Feed(e);
    w.Step(1 / 60.f);
    return Input::lastDevice();
  };
  EXPECT_EQ(Input::lastDevice(), InputDevice::None);
  struct Step {
    InputEventType type;
    float a, b;
    InputDevice after;
  } steps[] = {
      {InputEventType::TouchDown, 0, 0, InputDevice::Touch},
      {InputEventType::MouseMove, 1, 1, InputDevice::Touch},  // a nudge of the mouse on the desk
      {InputEventType::MouseMove, 30, 0, InputDevice::MouseKeyboard},
      {InputEventType::TouchUp, 0, 0, InputDevice::MouseKeyboard},            // lifting a finger is no new touch
      {InputEventType::ControllerAxis, 0.2f, 0, InputDevice::MouseKeyboard},  // stick resting in its dead zone
      {InputEventType::ControllerAxis, 0.9f, 0, InputDevice::Gamepad},
      {InputEventType::KeyDown, 0, 0, InputDevice::MouseKeyboard},
      {InputEventType::ControllerButtonDown, 0, 0, InputDevice::Gamepad},
      {InputEventType::TouchDown, 0, 0, InputDevice::Touch},
  };
  for (const Step& s : steps) EXPECT_EQ(feed(s.type, s.a, s.b), s.after) << static_cast<int>(s.type);
}

}  // namespace
