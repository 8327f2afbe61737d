// Keyboard, mouse and gamepad on the same fields as the touch controls.
#include "engine/input/KeyBindings.h"
#include "engine/ui/Canvas.h"
#include "tests/game/input_mapping/ControlsFixture.h"
#include "game/core/EventStringEnum.h"
#include "tests/support/GameHooks.h"

namespace controls_test {
namespace {

TEST_F(ControlsTest, MovementKeysAndOppositesCancel) {
  struct Case {
    std::vector<int> keys;
    float x, y;
  };
  const Case cases[] = {
      {{'w'}, 0, 1},           {{'s'}, 0, -1},     {{'a'}, -1, 0},
      {{'d'}, 1, 0},           {{'w', 's'}, 0, 0},  // "Forward" and "Back" together
      {{'a', 'd', 'w'}, 0, 1},
  };
  for (const Case& c : cases) {
    for (int k : c.keys) KeyEvent(k, true);
    Frame();
    EXPECT_EQ(in->moveXButton, c.x) << c.keys.size();
    EXPECT_EQ(in->moveYButton, c.y) << c.keys.size();
    EXPECT_EQ(in->moveY, c.y * 3.f);
    for (int k : c.keys) KeyEvent(k, false);
    Frame();
    EXPECT_EQ(in->moveYButton, 0.f);
  }
}

TEST_F(ControlsTest, ActionKeys) {
  struct Case {
    int key;
    bool InputControl::*held;
    bool InputControl::*pressed;
  };
  const Case cases[] = {
      {'r', nullptr, &InputControl::reloadPress},
      {eng::Key::Space, &InputControl::jumpHold, &InputControl::jumpPress},
      {'c', &InputControl::crouchHold, nullptr},
      {'g', nullptr, &InputControl::grenadePress},
      {'h', nullptr, &InputControl::medicalKitPress},
      {eng::Key::Escape, nullptr, &InputControl::backPress},
  };
  for (const Case& c : cases) {
    KeyEvent(c.key, true);
    Frame();
    if (c.held) {
      EXPECT_TRUE(in->*c.held) << c.key;
    }
    if (c.pressed) {
      EXPECT_TRUE(in->*c.pressed) << c.key;
    }
    Frame();
    if (c.held) {
      EXPECT_TRUE(in->*c.held) << c.key;
    }
    if (c.pressed) {
      EXPECT_FALSE(in->*c.pressed) << c.key << " once";
    }
    KeyEvent(c.key, false);
    Frame();
    if (c.held) {
      EXPECT_FALSE(in->*c.held) << c.key;
    }
  }
  // What the keys did through the rest of the game.
  EXPECT_TRUE(walker->crouched) << "C toggled the crouch";
  EXPECT_TRUE(in->grenadeHold) << "G readied the stored grenade";
  EXPECT_EQ(ArchiveData::GetInstance().GetHealthNum(), 0) << "H used the stored medical kit";
}

TEST_F(ControlsTest, GrenadeKeyReadiesAndItsReleaseThrows) {
  KeyEvent('g', true);
  Frame(2);
  ASSERT_TRUE(in->grenadeHold);
  Frame(10);
  EXPECT_FALSE(in->fireUp) << "held: the grenade stays pulled";
  KeyEvent('g', false);
  Frame();
  EXPECT_TRUE(in->fireUp);
  Frame(5);
  EXPECT_TRUE(in->fireUp) << "until the weapon has thrown";
  in->grenadeHold = false;  // the weapon throws and clears it
  Frame(2);
  EXPECT_FALSE(in->fireUp);
  // Without a grenade the key readies nothing and releases nothing.
  ArchiveData::GetInstance().SetGrenadeNum(0);
  KeyEvent('g', true);
  Frame(2);
  KeyEvent('g', false);
  Frame();
  EXPECT_FALSE(in->grenadeHold);
  Frame(5);
  EXPECT_FALSE(in->fireUp);
}

TEST_F(ControlsTest, MouseCapturesForLookingAndEscapeFreesIt) {
  int backs = 0;
  testsupport::ScopedListener back(EventStringEnum::OnBackKey, [&] { ++backs; });
  Sensitivity(0.5f);
  const Vec2 view(100, 680);  // top left: no control there
  MouseMotion(view, Vec2(0));
  Frame();
  MouseMotion(view, Vec2(30, 0));
  Frame();
  EXPECT_EQ(in->lookX, 0.f) << "a free pointer does not look";

  MouseDown(view);
  Frame();
  EXPECT_TRUE(Input::cursorLocked());
  EXPECT_TRUE(in->firePress);
  EXPECT_TRUE(in->fireHold);
  MouseUp(view);
  Frame();
  EXPECT_TRUE(in->fireUp);
  EXPECT_FALSE(in->fireHold);

  MouseMotion(view, Vec2(30, -20));
  Frame();
  EXPECT_NEAR(in->lookX, 30 * 0.1f, 1e-4f);
  EXPECT_NEAR(in->lookY, -20 * 0.1f, 1e-4f);
  // The touch controls step aside while the pointer is captured, and are not
  // drawn at all while the mouse is what the player uses.
  auto* group = controls->transform()->Find("ControlsCanvas/Controls")->gameObject()->GetComponent<CanvasGroup>();
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_EQ(group->alpha, 0.f);

  MouseDown(view, 1);
  Frame();
  EXPECT_TRUE(in->zoomPress);
  EXPECT_TRUE(fp->zoomed);
  MouseUp(view, 1);
  Frame();

  KeyEvent(eng::Key::Escape, true);
  Frame();
  KeyEvent(eng::Key::Escape, false);
  EXPECT_FALSE(Input::cursorLocked());
  EXPECT_EQ(backs, 1);
  Frame();
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_EQ(group->alpha, 0.f) << "still a keyboard player";
  // The first touch brings them back.
  TouchDown(7, view);
  Frame();
  EXPECT_EQ(group->alpha, 1.f);
  TouchUp(7, view);
  Frame();
}

TEST_F(ControlsTest, AFreePointerClickOnAControlIsThatControl) {
  Vec2 jump = Centre("Jump");
  MouseMotion(jump, Vec2(0));
  MouseDown(jump);
  Frame();
  EXPECT_TRUE(in->jumpPress);
  EXPECT_FALSE(in->fireHold) << "the click went to the button, not to the gun";
  EXPECT_FALSE(Input::cursorLocked());
  MouseUp(jump);
  Frame();
  EXPECT_FALSE(in->fireUp);
  // A click on the look pad is a click in the view: it captures.
  MouseDown(LookSpot());
  Frame();
  EXPECT_TRUE(Input::cursorLocked());
  MouseUp(LookSpot());
  Frame();
  // A touch hands the game back to the touch controls.
  TouchDown(1, LookSpot());
  Frame();
  EXPECT_FALSE(Input::cursorLocked());
}

TEST_F(ControlsTest, EndOfMatchFreesThePointer) {
  MouseDown({100, 680});
  Frame();
  ASSERT_TRUE(Input::cursorLocked());
  fp->restarting = true;
  Frame();
  EXPECT_FALSE(Input::cursorLocked());
  EXPECT_FALSE(in->fireHold);
}

TEST_F(ControlsTest, GamepadSticksAndTriggers) {
  Sensitivity(0.5f);
  PadAxis(ControllerAxis::LeftX, 0.15f);  // a worn stick's resting drift
  PadAxis(ControllerAxis::RightY, -0.1f);
  Frame();
  EXPECT_EQ(in->moveInput, Vec2(0)) << "inside the dead zone";
  EXPECT_EQ(in->lookY, 0.f);
  PadAxis(ControllerAxis::LeftX, 0.f);
  PadAxis(ControllerAxis::LeftY, -1.f);  // up is negative on a pad
  PadAxis(ControllerAxis::RightY, 0.f);
  PadAxis(ControllerAxis::RightX, 1.f);
  Frame();
  EXPECT_NEAR(in->moveInput.y, 1.f, 1e-4f);
  EXPECT_NEAR(in->moveY, 3.f, 1e-4f);
  // A rate: 40 look units a second at full push, this frame's share.
  EXPECT_NEAR(in->lookX, 40.f * kDt, 1e-3f);
  PadAxis(ControllerAxis::RightX, 0.6f);  // half way after the dead zone, squared
  Frame();
  EXPECT_NEAR(in->lookX, 40.f * kDt * 0.25f, 1e-3f);

  PadAxis(ControllerAxis::TriggerRight, 0.9f);
  Frame();
  EXPECT_TRUE(in->fireHold);
  EXPECT_TRUE(in->firePress);
  PadAxis(ControllerAxis::TriggerRight, 0.4f);  // eased off, still past the release level
  Frame();
  EXPECT_TRUE(in->fireHold);
  EXPECT_FALSE(in->firePress);
  PadAxis(ControllerAxis::TriggerRight, 0.f);
  Frame();
  EXPECT_FALSE(in->fireHold);
  EXPECT_TRUE(in->fireUp);

  PadAxis(ControllerAxis::TriggerLeft, 1.f);
  Frame();
  EXPECT_TRUE(in->zoomPress);
  EXPECT_TRUE(in->zoomHold);
  // Unplugged with the stick pushed and the trigger down: everything lets go.
  PadGone();
  Frame();
  EXPECT_EQ(in->moveInput, Vec2(0));
  EXPECT_EQ(in->lookX, 0.f);
  EXPECT_FALSE(in->zoomHold);
}

TEST_F(ControlsTest, GamepadButtons) {
  struct Case {
    ControllerButton button;
    bool InputControl::*held;
    bool InputControl::*pressed;
  };
  const Case cases[] = {
      {ControllerButton::A, &InputControl::jumpHold, &InputControl::jumpPress},
      {ControllerButton::X, nullptr, &InputControl::reloadPress},
      {ControllerButton::B, &InputControl::crouchHold, nullptr},
      {ControllerButton::Y, nullptr, &InputControl::grenadePress},
      {ControllerButton::DpadUp, nullptr, &InputControl::medicalKitPress},
      {ControllerButton::Start, nullptr, &InputControl::backPress},
  };
  for (const Case& c : cases) {
    PadButton(c.button, true);
    Frame();
    if (c.held) {
      EXPECT_TRUE(in->*c.held) << static_cast<int>(c.button);
    }
    if (c.pressed) {
      EXPECT_TRUE(in->*c.pressed) << static_cast<int>(c.button);
    }
    Frame();
    if (c.pressed) {
      EXPECT_FALSE(in->*c.pressed) << static_cast<int>(c.button) << " once";
    }
    PadButton(c.button, false);
    Frame();
    if (c.held) {
      EXPECT_FALSE(in->*c.held) << static_cast<int>(c.button);
    }
  }
  EXPECT_TRUE(in->grenadeHold) << "Y readied the grenade";
  // A button held when the pad goes away is released.
  PadButton(ControllerButton::B, true);
  Frame();
  ASSERT_TRUE(in->crouchHold);
  PadGone();
  Frame();
  EXPECT_FALSE(in->crouchHold);
}

// Fire and aim put on keys: the keys shoot and aim, the mouse buttons no
// longer do (the left button still captures the pointer for looking).
TEST_F(ControlsTest, FireAndAimReboundToKeysFollowTheKeys) {
  ASSERT_TRUE(eng::KeyBindings::Rebind("Fire", 'f').ok());
  ASSERT_TRUE(eng::KeyBindings::Rebind("Aim", 'q').ok());
  const Vec2 view(100, 680);
  MouseDown(view);
  Frame();
  EXPECT_TRUE(Input::cursorLocked());
  EXPECT_FALSE(in->firePress);
  EXPECT_FALSE(in->fireHold);
  MouseUp(view);
  Frame();
  KeyEvent('f', true);
  Frame();
  EXPECT_TRUE(in->firePress);
  EXPECT_TRUE(in->fireHold);
  KeyEvent('f', false);
  Frame();
  EXPECT_TRUE(in->fireUp);
  EXPECT_FALSE(in->fireHold);
  KeyEvent('q', true);
  Frame();
  EXPECT_TRUE(in->zoomPress);
  EXPECT_TRUE(in->zoomHold);
  KeyEvent('q', false);
  Frame();
  MouseDown(view, 1);
  Frame();
  EXPECT_FALSE(in->zoomHold);
  MouseUp(view, 1);
  Frame();
  eng::KeyBindings::ResetToDefaults();
  MouseDown(view);
  Frame();
  EXPECT_TRUE(in->fireHold) << "back on the left button";
  MouseUp(view);
  Frame();
}

}  // namespace
}  // namespace controls_test
