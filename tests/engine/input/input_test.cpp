// Input latched per frame: keys, mouse, touches, text, named buttons.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"

using namespace eng;

namespace {

// Feeds events straight into the InputSystem and reads them back through the static Input
// functions. Events fed between two calls of Frame count as one frame's input, and nothing shows
// until Frame steps the world.
class InputTest : public ::testing::Test {
 protected:
  // The height of 720 matters to the touch tests: events carry y measured down from the window's
  // top, while Input reports it measured up from the bottom.
  InputTest() {
    Screen::SetSize(1280, 720);
    Input::SetSimulateTouchWithMouse(false);
    in = w.AddOwnedSystem(std::make_unique<InputSystem>());
  }
  // These settings are static and outlive the fixture, so a rebound button or mouse simulation
  // left on would leak into the next test.
  ~InputTest() override {
    Input::SetSimulateTouchWithMouse(false);
    Input::ResetButtons();
  }
  // The code goes into both key and button, so one helper serves keyboard and mouse events.
  void Send(InputEventType t, int key = 0) {
    InputEvent e;
    e.type = t;
    e.key = key;
    e.button = key;
    in->Feed(e);
  }
  void SendTouch(InputEventType t, int64_t finger, float x, float y) {
    InputEvent e;
    e.type = t;
    e.fingerId = finger;
    e.x = x;
    e.y = y;
    in->Feed(e);
  }
  void Frame() { w.Step(1 / 60.f); }

  World w;
  // Owned by w, so it must not be deleted here.
  InputSystem* in;
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndRepeatsDoNotRepeatThem) {
  Send(InputEventType::KeyDown, 'w');
  EXPECT_FALSE(Input::GetKey('w'));  // nothing until the next frame latches it
  Frame();
  EXPECT_TRUE(Input::GetKeyDown('w'));
  EXPECT_TRUE(Input::GetKey('w'));
  // Named buttons and axes are derived from the same latched key: w drives Forward and pushes
  // Vertical to 1 with no event of their own.
  EXPECT_TRUE(Input::GetButtonDown("Forward"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.f);
  Send(InputEventType::KeyDown, 'w');  // key repeat
  Frame();
  EXPECT_FALSE(Input::GetKeyDown('w'));
  EXPECT_TRUE(Input::GetKey('w'));
  EXPECT_EQ(Input::textEvents().size(), 1u);  // repeats still reach text fields
  Send(InputEventType::KeyUp, 'w');
  Frame();
  EXPECT_TRUE(Input::GetKeyUp('w'));
  EXPECT_FALSE(Input::GetKey('w'));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp('w'));
  // Pressed and released between two frames: both edges, not held.
  Send(InputEventType::KeyDown, ' ');
  Send(InputEventType::KeyUp, ' ');
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(' '));
  EXPECT_TRUE(Input::GetKeyUp(' '));
  EXPECT_FALSE(Input::GetKey(' '));
  // Rebinding a named button.
  Input::SetButtonKeys("Forward", {Key::Up});
  Send(InputEventType::KeyDown, 'w');
  Frame();
  // The w key is down again, but SetButtonKeys replaced the old binding instead of adding to it.
  EXPECT_FALSE(Input::GetButton("Forward"));
}

TEST_F(InputTest, TouchesHavePhasesDeltasAndReusedIds) {
  SendTouch(InputEventType::TouchDown, 987654321, 100, 620);  // window y down
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.fingerId, 0);  // platform ids become small numbers
  // Window y 620 becomes 720 - 620 = 100.
  EXPECT_EQ(t.position, Vec2(100, 100));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  SendTouch(InputEventType::TouchMove, 987654321, 110, 600);
  SendTouch(InputEventType::TouchDown, 42, 500, 500);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // x goes from 100 to 110. Window y drops from 620 to 600, which is a rise from 100 to 120, so
  // the delta is +20.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, 20));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  SendTouch(InputEventType::TouchUp, 987654321, 110, 600);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  // An ended touch is listed for one frame and then dropped, which leaves the second finger alone
  // at index 0.
  ASSERT_EQ(Input::touchCount(), 1);
  // A new finger takes the freed id.
  SendTouch(InputEventType::TouchDown, 7, 1, 1);
  Frame();
  // Index and fingerId are separate: the new touch is appended at index 1 but gets id 0, while the
  // older one at index 0 keeps id 1.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(InputTest, ATapWithinOneFrameIsSeenBeganThenEnded) {
  SendTouch(InputEventType::TouchDown, 1, 10, 10);
  // The release arrives before any frame has shown the press, so Ended is held back one frame;
  // otherwise code polling once per frame would miss Began. The second finger stays down to show
  // that only the first is affected.
  SendTouch(InputEventType::TouchUp, 1, 10, 10);
  SendTouch(InputEventType::TouchDown, 2, 20, 20);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, MouseCanStandInForATouch) {
  Input::SetSimulateTouchWithMouse(true);
  InputEvent e;
  e.type = InputEventType::MouseDown;
  e.x = 300;
  e.y = 700;
  in->Feed(e);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(300, 20));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The event is reused with y still at 700, so the only movement is 330 - 300 = 30 in x.
  e.type = InputEventType::MouseMove;
  e.x = 330;
  in->Feed(e);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, 0));
  e.type = InputEventType::MouseUp;
  in->Feed(e);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, LosingFocusReleasesEverything) {
  Send(InputEventType::KeyDown, 'a');
  Send(InputEventType::MouseDown, 1);
  SendTouch(InputEventType::TouchDown, 3, 5, 5);
  Frame();
  // No release events are sent; the system makes them up itself. The touch ends as Canceled, not
  // Ended, so a lost focus can't pass for a finished tap.
  Send(InputEventType::FocusLost);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp('a'));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::anyKey());
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, TextAndKeysKeepTheirOrder) {
  InputEvent t;
  t.type = InputEventType::TextInput;
  t.text = "ab";
  in->Feed(t);
  // Backspace sits between two pieces of text, so keys and text must share one queue; kept apart,
  // a text field could not tell which characters it should delete.
  Send(InputEventType::KeyDown, Key::Backspace);
  t.text = "ç";
  in->Feed(t);
  Frame();
  ASSERT_EQ(Input::textEvents().size(), 3u);
  EXPECT_EQ(Input::textEvents()[0].text, "ab");
  EXPECT_EQ(Input::textEvents()[1].key, Key::Backspace);
  EXPECT_EQ(Input::textEvents()[2].text, "ç");
  // Only typed text is joined here: Backspace neither appears in the string nor removes the b.
  EXPECT_EQ(Input::inputString(), "abç");
  Frame();
  EXPECT_TRUE(Input::textEvents().empty());
}

TEST_F(InputTest, ControllerAxesAndButtons) {
  InputEvent e;
  e.type = InputEventType::ControllerAxis;
  e.axis = static_cast<int>(ControllerAxis::LeftX);
  // Beyond the axis range on purpose; it must read back as 1.
  e.value = 1.7f;
  in->Feed(e);
  e.type = InputEventType::ControllerButtonDown;
  e.button = static_cast<int>(ControllerButton::A);
  in->Feed(e);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetControllerAxis(ControllerAxis::LeftX), 1.f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
  EXPECT_TRUE(Input::GetControllerButtonDown(ControllerButton::A));
  Frame();
  EXPECT_FALSE(Input::GetControllerButtonDown(ControllerButton::A));
  // Held state lasts without further events; only the down edge expires.
  EXPECT_TRUE(Input::GetControllerButton(ControllerButton::A));
}

}  // namespace
