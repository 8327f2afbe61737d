// The touch mapping: stick and pad through the dead zone, the sprint timer,
// the buttons, several fingers at once, the aim marker.
#include "tests/game/input_mapping/ControlsFixture.h"

namespace controls_test {
namespace {

TEST_F(ControlsTest, StickDeadZoneAndMovementAmounts) {
  // Full deflection is 90 canvas units from where the thumb lands.
  const float r = 90 * CanvasScale();
  struct Case {
    Vec2 offset;  // share of the radius
    Vec2 moveInput;
    float moveY;
  };
  const Case cases[] = {
      {{0, 0.1f}, {0, 0}, 0},        // inside the dead zone: nothing
      {{0, 0.6f}, {0, 0.5f}, 1.5f},  // (0.6 - 0.2) / 0.8, times moveOffset 3
      {{0, 1.f}, {0, 1.f}, 3.f},
      {{-0.6f, 0}, {-0.5f, 0}, 0},
  };
  Vec2 c = StickCentre();
  TouchDown(1, c);
  Frame();
  for (const Case& k : cases) {
    TouchMove(1, c + k.offset * r);
    Frame();
    EXPECT_NEAR(in->moveInput.x, k.moveInput.x, 1e-3f) << k.offset.x << "," << k.offset.y;
    EXPECT_NEAR(in->moveInput.y, k.moveInput.y, 1e-3f) << k.offset.x << "," << k.offset.y;
    EXPECT_NEAR(in->moveY, k.moveY, 1e-3f) << k.offset.x << "," << k.offset.y;
  }
  TouchUp(1, c);
  Frame(2);
  EXPECT_EQ(in->moveInput, Vec2(0));
  EXPECT_EQ(in->moveY, 0.f);
}

TEST_F(ControlsTest, LookAmountFollowsTheSensitivity) {
  // 0.1 pad units per canvas unit moved: 10 units in one frame is a full 1.0.
  auto swipe = [&](int64_t finger) {
    Vec2 p = LookSpot();
    TouchDown(finger, p);
    Frame();
    TouchMove(finger, p + Vec2(10 * CanvasScale(), 0));
    Frame();
    float look = in->lookX;
    TouchUp(finger, p);
    Frame(2);
    return look;
  };
  EXPECT_NEAR(swipe(1), 0.5f, 1e-3f) << "before any sensitivity event";
  Sensitivity(0.5f);
  EXPECT_NEAR(swipe(2), 1.0f, 1e-3f);
  EXPECT_EQ(in->lookX, 0.f) << "a lifted finger looks no more";
  // A small tremble of the finger stays below the dead zone.
  Vec2 p = LookSpot();
  TouchDown(3, p);
  Frame();
  TouchMove(3, p + Vec2(1.5f * CanvasScale(), 0));
  Frame();
  EXPECT_EQ(in->lookInput, Vec2(0));
}

TEST_F(ControlsTest, SeveralFingersAtOnce) {
  Sensitivity(0.5f);
  Vec2 stick = StickCentre(), look = LookSpot(), fire = Centre("Fire"), jump = Centre("Jump");
  TouchDown(11, stick);
  TouchDown(12, look);
  TouchDown(13, fire);
  TouchDown(14, jump);
  Frame();
  EXPECT_TRUE(in->firePress);
  EXPECT_TRUE(in->jumpPress);
  TouchMove(11, stick + Vec2(0, 90 * CanvasScale()));
  TouchMove(12, look + Vec2(-10 * CanvasScale(), 0));
  Frame();
  EXPECT_NEAR(in->moveY, 3.f, 1e-3f);
  EXPECT_NEAR(in->lookX, -1.f, 1e-3f);
  EXPECT_TRUE(in->fireHold);
  EXPECT_TRUE(in->jumpHold);
  EXPECT_FALSE(in->firePress) << "a press lasts one frame";
  // Lifting the fire finger ends only the fire.
  TouchUp(13, fire);
  Frame();
  EXPECT_TRUE(in->fireUp);
  EXPECT_FALSE(in->fireHold);
  EXPECT_NEAR(in->moveY, 3.f, 1e-3f);
  EXPECT_TRUE(in->jumpHold);
  Frame();
  EXPECT_FALSE(in->fireUp);
}

TEST_F(ControlsTest, ButtonsMapOntoTheirFields) {
  struct Case {
    const char* control;
    bool InputControl::*held;     // null: the control has only a press
    bool InputControl::*pressed;  // null: only held
  };
  const Case cases[] = {
      {"Fire", &InputControl::fireHold, &InputControl::firePress},
      {"FireLeft", &InputControl::fireHold, nullptr},
      {"Zoom", &InputControl::zoomHold, &InputControl::zoomPress},
      {"Crouch", &InputControl::crouchHold, nullptr},
      {"Reload", nullptr, &InputControl::reloadPress},
      {"Jump", &InputControl::jumpHold, &InputControl::jumpPress},
  };
  for (const Case& c : cases) {
    Vec2 at = Centre(c.control);
    TouchDown(20, at);
    Frame();
    if (c.held) {
      EXPECT_TRUE(in->*c.held) << c.control;
    }
    if (c.pressed) {
      EXPECT_TRUE(in->*c.pressed) << c.control;
    }
    Frame();
    if (c.held) {
      EXPECT_TRUE(in->*c.held) << c.control << " still held";
    }
    if (c.pressed) {
      EXPECT_FALSE(in->*c.pressed) << c.control << " pressed only once";
    }
    TouchUp(20, at);
    Frame();
    if (c.held) {
      EXPECT_FALSE(in->*c.held) << c.control << " released";
    }
    Frame(2);
  }
  // Only "Fire" gives the press and release edges of firing.
  TouchDown(21, Centre("FireLeft"));
  Frame();
  EXPECT_TRUE(in->fireHold);
  EXPECT_FALSE(in->firePress);
  TouchUp(21, Centre("FireLeft"));
  Frame();
  EXPECT_FALSE(in->fireUp);
}

TEST_F(ControlsTest, AutoFireHoldsFireWithoutAPress) {
  in->autoShoot = true;  // as the crosshair's auto-fire sets it
  Frame();
  EXPECT_TRUE(in->fireHold);
  EXPECT_FALSE(in->firePress);
  Frame();
  EXPECT_FALSE(in->firePress);
  in->autoShoot = false;
  Frame();
  EXPECT_FALSE(in->fireHold);
  EXPECT_FALSE(in->fireUp);
}

class SprintTest : public ControlsTest {
 protected:
  void PushForward() {
    TouchDown(1, StickCentre());
    Frame();
    TouchMove(1, StickCentre() + Vec2(0, 90 * CanvasScale()));
    Frame();
  }
  // Game time until the sprint starts (capped).
  float TimeToSprint(float cap = 3.f) {
    float t = 0;
    while (!in->sprintHold && t < cap) {
      Frame();
      t += kDt;
    }
    return t;
  }
};

TEST_F(SprintTest, FullForwardSprintsAfterOneSecond) {
  PushForward();
  Seconds(0.9f);
  EXPECT_FALSE(in->sprintHold);
  Seconds(0.2f);
  EXPECT_TRUE(in->sprintHold);
  Frame(3);
  EXPECT_TRUE(walker->sprintActive);
  // Three quarters forward is not enough.
  TouchMove(1, StickCentre() + Vec2(0, 0.75f * 90 * CanvasScale()));
  Frame();
  EXPECT_FALSE(in->sprintHold);
  EXPECT_FALSE(in->isStartRunTimer);
}

TEST_F(SprintTest, FiringOrCrouchingStopsItAndRestartsTheWait) {
  struct Case {
    const char* control;
    bool tapAgainToUndo;  // crouch toggles
  };
  for (Case c : {Case{"Fire", false}, Case{"Crouch", true}}) {
    PushForward();
    ASSERT_NEAR(TimeToSprint(), 1.f, 0.1f) << c.control;
    TouchDown(2, Centre(c.control));
    Frame(2);  // the fire of the frame before counts
    EXPECT_FALSE(in->sprintHold) << c.control;
    TouchUp(2, Centre(c.control));
    Frame();
    if (c.tapAgainToUndo) {
      Frame(2);
      ASSERT_TRUE(walker->crouched);
      Tap(Centre(c.control), 3);
      Frame(2);
      ASSERT_FALSE(walker->crouched);
    }
    EXPECT_GT(TimeToSprint(), 0.85f) << c.control << ": the one-second wait starts again";
    TouchUp(1, StickCentre());
    Frame(3);
  }
}

TEST_F(SprintTest, NoSprintWhileZoomedAndKeyForwardCounts) {
  Tap(Centre("Zoom"));
  ASSERT_TRUE(fp->zoomed);
  KeyEvent('w', true);
  Seconds(1.5f);
  EXPECT_FALSE(in->sprintHold);
  Tap(Centre("Zoom"));
  ASSERT_FALSE(fp->zoomed);
  EXPECT_NEAR(TimeToSprint(), 1.f, 0.1f) << "\"Forward\" alone sprints like the stick";
}

TEST_F(ControlsTest, AimMarkerGrowsWhileMovingAndHidesWhenZoomed) {
  GameObject* marker = w.CreateObject("AimMarker", controls->transform()->Find("ControlsCanvas")->gameObject());
  RectTransform* rc = RectTransform::Of(marker);
  rc->sizeDelta = Vec2(30);
  in->RootContent = rc;
  in->InitSizeDelta = Vec2(30);
  Vec2 c = StickCentre();
  TouchDown(1, c);
  Frame();
  TouchMove(1, c + Vec2(0, 60 * CanvasScale()));
  Frame();
  // One frame closes dt x ScaleLerp of the way to OnAimScaleAmount.
  EXPECT_NEAR(rc->sizeDelta.x, 30.f + 20.f * kDt * 5.f, 0.05f);
  Seconds(2.f);
  EXPECT_NEAR(rc->sizeDelta.x, 50.f, 0.1f);
  TouchUp(1, c);
  Seconds(2.f);
  EXPECT_NEAR(rc->sizeDelta.x, 30.f, 0.1f) << "back to rest when the stick is let go";
  TouchDown(1, c);
  Frame();
  TouchMove(1, c + Vec2(0, 60 * CanvasScale()));
  Frame(10);
  TouchUp(1, c);
  Frame();
  Tap(Centre("Zoom"));
  ASSERT_TRUE(fp->zoomed);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(rc->sizeDelta, Vec2(30)) << "zooming resets it at once";
  Tap(Centre("Zoom"));
  EXPECT_TRUE(marker->activeSelf());
}

TEST_F(ControlsTest, RestartingPlayerStopsFiring) {
  TouchDown(1, Centre("Fire"));
  Frame();
  ASSERT_TRUE(in->fireHold);
  fp->restarting = true;  // the match controller ends the match
  Frame();
  EXPECT_FALSE(in->fireHold);
}

}  // namespace
}  // namespace controls_test
