// The touch-controls kit: joystick, pad, buttons, swipe switches, desktop bindings.
#include <cmath>

#include "engine/ui/touch/TouchControls.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;

namespace {

class TouchKit : public uitest::UiFixture {
 protected:
  TouchKit() {
    // Left half: the stick; right: the look pad with a fire button on it.
    GameObject* stickObj = Element("moveJoystick", {100, 100}, {200, 200});
    stick = stickObj->AddComponent<Joystick>();
    GameObject* knobObj = Element("Knob", {75, 75}, {50, 50}, stickObj);
    stick->knob = knobObj->GetComponent<RectTransform>();
    stick->radius = 100;
    GameObject* padObj = Element("rotatePad", {640, 0}, {640, 720});
    pad = padObj->AddComponent<TouchPad>();
    GameObject* fireObj = Element("Fire", {360, 100}, {150, 150}, padObj);  // screen 1000..1150
    fire = fireObj->AddComponent<TouchButton>();
    GameObject* jumpObj = Element("Jump", {400, 100}, {100, 100});
    jump = jumpObj->AddComponent<TouchButton>();
  }
  ~TouchKit() override {
    TouchControls::ClearBindings();
    Input::SetCursorLocked(false);
  }
  struct Edge {
    bool held, down, up;
    bool operator==(const Edge&) const = default;
  };
  static Edge Read(const char* name) {
    return {TouchControls::GetButton(name), TouchControls::GetButtonDown(name), TouchControls::GetButtonUp(name)};
  }

  Joystick* stick;
  TouchPad* pad;
  TouchButton* fire;
  TouchButton* jump;
  const Vec2 centre{200, 200};
};

TEST_F(TouchKit, JoystickAxesFollowTheFingerWithADeadZone) {
  stick->deadZone = 0.2f;
  struct Case {
    Vec2 offset;
    Vec2 axes;
  };
  TouchDown(0, centre);
  Frame();
  for (Case c : {Case{{10, 0}, {0, 0}},              // inside the dead zone
                 Case{{60, 0}, {0.5f, 0}},           // (0.6 - 0.2) / 0.8
                 Case{{0, -100}, {0, -1}},           // full deflection down
                 Case{{300, 0}, {1, 0}},             // beyond the rim: clamped
                 Case{{-60, 80}, {-0.6f, 0.8f}}}) {  // on the rim, diagonally
    TouchMove(0, centre + c.offset);
    Frame();
    Vec2 a = TouchControls::GetAxes("moveJoystick");
    EXPECT_NEAR(a.x, c.axes.x, 1e-4f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(a.y, c.axes.y, 1e-4f) << c.offset.x << "," << c.offset.y;
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("moveJoystick", "Horizontal"), a.x);
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("moveJoystick", "Vertical"), a.y);
  }
  // The knob shows the deflection, limited to the rim; it springs back on release.
  EXPECT_NEAR(stick->knob->anchoredPosition.x, 75 - 60, 1e-3f);
  EXPECT_NEAR(stick->knob->anchoredPosition.y, 75 + 80, 1e-3f);
  TouchUp(0, centre + Vec2(-60, 80));
  Frame();
  EXPECT_EQ(TouchControls::GetAxes("moveJoystick"), Vec2(0));
  EXPECT_EQ(stick->knob->anchoredPosition, Vec2(75, 75));
}

TEST_F(TouchKit, DynamicOriginCentresWhereTheFingerLands) {
  stick->dynamicOrigin = true;
  TouchDown(0, {130, 260});
  Frame();
  EXPECT_EQ(TouchControls::GetAxes("moveJoystick"), Vec2(0));
  TouchMove(0, {180, 260});
  Frame();
  EXPECT_NEAR(TouchControls::GetAxis("moveJoystick", "Horizontal"), 0.5f, 1e-4f);
}

TEST_F(TouchKit, ButtonEdgesLastExactlyOneFrame) {
  TouchDown(0, {450, 150});
  Frame();
  EXPECT_EQ(Read("Jump"), (Edge{true, true, false}));
  Frame();
  EXPECT_EQ(Read("Jump"), (Edge{true, false, false}));
  TouchUp(0, {450, 150});
  Frame();
  EXPECT_EQ(Read("Jump"), (Edge{false, false, true}));
  Frame();
  EXPECT_EQ(Read("Jump"), (Edge{false, false, false}));
  // A mouse click inside one frame still reads as a press, then a release.
  MouseDown({450, 150});
  MouseUp({450, 150});
  Frame();
  EXPECT_EQ(Read("Jump"), (Edge{true, true, false}));
  Frame();
  EXPECT_EQ(Read("Jump"), (Edge{false, false, true}));
  // Toggle mode: held from one press to the next.
  jump->toggleMode = true;
  Tap({450, 150});
  Frame();
  EXPECT_TRUE(TouchControls::GetButton("Jump"));
  Tap({450, 150});
  EXPECT_FALSE(TouchControls::GetButton("Jump"));
}

TEST_F(TouchKit, TwoFingersDriveTheStickAndFireTogether) {
  TouchDown(5, centre);
  TouchDown(6, {1075, 175});
  Frame();
  TouchMove(5, centre + Vec2(0, 50));
  Frame();
  EXPECT_TRUE(TouchControls::GetButton("Fire"));
  EXPECT_NEAR(TouchControls::GetAxis("moveJoystick", "Vertical"), 0.5f, 1e-4f);
  // The fire finger does not turn the view: the pad has no finger of its own.
  TouchMove(6, {1085, 175});
  Frame();
  EXPECT_EQ(TouchControls::GetAxes("rotatePad"), Vec2(0));
  TouchUp(6, {1085, 175});
  Frame();
  EXPECT_FALSE(TouchControls::GetButton("Fire"));
  EXPECT_NEAR(TouchControls::GetAxis("moveJoystick", "Vertical"), 0.5f, 1e-4f);
}

TEST_F(TouchKit, SwipeInTakesAPassingFingerAndSwipeOutDecidesOnLeaving) {
  // A finger starting on the pad slides over the fire button.
  auto slideOntoFire = [&] {
    TouchDown(1, {800, 175});
    Frame();
    TouchMove(1, {1075, 175});
    Frame();
  };
  slideOntoFire();
  EXPECT_FALSE(TouchControls::GetButton("Fire"));  // swipe-in is off by default
  TouchUp(1, {1075, 175});
  Frame();
  TouchControls::SetSwipeIn("Fire", true);
  slideOntoFire();
  EXPECT_EQ(Read("Fire"), (Edge{true, true, false}));
  // The same finger keeps turning the view: it belongs to the pad as well.
  TouchMove(1, {1085, 175});
  Frame();
  EXPECT_NEAR(TouchControls::GetAxis("rotatePad", "Horizontal"), 10 * pad->sensitivity, 1e-4f);
  EXPECT_FLOAT_EQ(TouchControls::GetAxis("rotatePad", "Vertical"), 0.f);
  Frame();
  EXPECT_EQ(TouchControls::GetAxes("rotatePad"), Vec2(0));  // still: no movement this frame

  // Sliding off with swipe-out on keeps the button held...
  TouchMove(1, {800, 175});
  Frame();
  EXPECT_TRUE(TouchControls::GetButton("Fire"));
  // ...with swipe-out off it lets go as the finger leaves.
  TouchControls::SetSwipeOut("Fire", false);
  TouchMove(1, {1075, 175});
  Frame();
  TouchMove(1, {800, 175});
  Frame();
  EXPECT_EQ(Read("Fire"), (Edge{false, false, true}));
  TouchUp(1, {800, 175});
  Frame();
}

TEST_F(TouchKit, KeysAndMouseDriveTheSameNames) {
  TouchControls::BindKey("Fire", eng::Key::MouseLeft);
  TouchControls::BindAxisKeys("moveJoystick", 'a', 'd', 's', 'w');
  TouchControls::BindMouseAxes("rotatePad", 0.5f);
  Key(InputEventType::KeyDown, 'd');
  Key(InputEventType::KeyDown, 'w');
  Frame();
  Vec2 a = TouchControls::GetAxes("moveJoystick");
  EXPECT_NEAR(a.x, std::sqrt(0.5f), 1e-4f);  // diagonal, not beyond full deflection
  EXPECT_NEAR(a.y, std::sqrt(0.5f), 1e-4f);
  Key(InputEventType::KeyUp, 'w');
  Frame();
  EXPECT_EQ(TouchControls::GetAxes("moveJoystick"), Vec2(1, 0));

  MouseDown({10, 700});  // over no control: only the binding fires
  Frame();
  EXPECT_EQ(Read("Fire"), (Edge{true, true, false}));
  MouseUp({10, 700});
  Frame();
  EXPECT_EQ(Read("Fire"), (Edge{false, false, true}));

  // Mouse motion turns the view only while the cursor is captured.
  InputEvent move;
  move.type = InputEventType::MouseMove;
  move.dx = 8;
  move.dy = -4;  // window y down: moving up
  sys.input->Feed(move);
  Frame();
  EXPECT_EQ(TouchControls::GetAxes("rotatePad"), Vec2(0));
  Input::SetCursorLocked(true);
  sys.input->Feed(move);
  Frame();
  EXPECT_EQ(TouchControls::GetAxes("rotatePad"), Vec2(4, 2));
}

TEST_F(TouchKit, DeactivatedControlsReadNothingUntilActivated) {
  TouchControls::BindAxisKeys("moveJoystick", 'a', 'd', 's', 'w');
  TouchDown(0, centre);
  Frame();
  TouchMove(0, centre + Vec2(50, 0));
  Frame();
  EXPECT_GT(TouchControls::GetAxis("moveJoystick", "Horizontal"), 0.4f);
  TouchControls::Deactivate("moveJoystick");
  Key(InputEventType::KeyDown, 'd');
  Frame();
  EXPECT_EQ(TouchControls::GetAxes("moveJoystick"), Vec2(0));
  EXPECT_FALSE(stick->gameObject()->activeSelf());
  EXPECT_FALSE(TouchControls::IsActive("moveJoystick"));
  // Hidden, it takes no touches either: the finger now lands on nothing.
  TouchUp(0, centre);
  Frame();
  TouchDown(0, centre);
  Frame();
  EXPECT_FALSE(TouchControls::GetButton("moveJoystick"));
  TouchUp(0, centre);
  TouchControls::Activate("moveJoystick");
  Frame();
  EXPECT_TRUE(TouchControls::IsActive("moveJoystick"));
  EXPECT_EQ(TouchControls::GetAxes("moveJoystick"), Vec2(1, 0));  // 'd' is still held
}

TEST_F(TouchKit, ControlsStartingHiddenCanBeActivatedByName) {
  GameObject* hidden = Element("Crouch", {600, 400}, {80, 80});
  hidden->SetActive(false);
  hidden->AddComponent<TouchButton>();
  TouchControls::Activate("Crouch");
  EXPECT_TRUE(hidden->activeSelf());
  TouchDown(0, {640, 440});
  Frame();
  EXPECT_TRUE(TouchControls::GetButtonDown("Crouch"));
  TouchUp(0, {640, 440});
  Frame();
}

}  // namespace
