// Look, camera and input: pitch clamp, recoil recovery, set-rotation, eye
// height, third-person distance, and the desktop mapping.
#include <memory>

#include "PlayerFixture.h"
#include "engine/input/Input.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"

namespace fps_test {
namespace {

// Each test starts with one player at the origin, 0.05 above the floor, after one step has already
// run.
class LookTest : public PlayerTest {
 protected:
  void SetUp() override {
    Floor();
    r = MakePlayer(Vec3(0, 0.05f, 0));
    w.Step(kDt);
  }
  // Reads the transform of the look component, which carries pitch and recoil; the body's own
  // direction has to be read from r.obj.
  Vec3 Forward() const { return r.look->transform()->forward(); }
  Rig r;
};

TEST_F(LookTest, PitchIsClampedAndYawTurnsTheBody) {
  r.input->lookY = 100;  // far past the limit in one frame
  // Dividing by the sensitivity cancels the scaling in the look code, so the turn is 90 degrees
  // whatever the sensitivity is set to.
  r.input->lookX = 90.f / r.look->sensitivity;
  w.Step(kDt);
  // Look input is a change per step: left at its value, the second step would turn the body
  // another 90 degrees and it would no longer face +X.
  r.input->lookX = r.input->lookY = 0;
  w.Step(kDt);
  EXPECT_EQ(r.look->rotationY, 85.f);
  EXPECT_NEAR(Forward().y, std::sin(85.f * kDeg2Rad), 1e-4f);
  Vec3 body = r.obj->transform()->forward();
  EXPECT_NEAR(body.x, 1.f, 1e-4f) << "yaw 90 faces +X";
  EXPECT_NEAR(body.y, 0.f, 1e-5f) << "the body never pitches";
  // Starts from +85, so this one step has to cross the whole range and stop at the opposite limit.
  r.input->lookY = -1000;
  w.Step(kDt);
  EXPECT_EQ(r.look->rotationY, -85.f);
}

TEST_F(LookTest, RecoilShowsOnTopOfTheAimAndRecovers) {
  r.look->recoilY = 6;
  r.look->recoilX = -2;
  w.Step(kDt);
  // The bounds sit a little inside 6 and -2 because recovery may already take something off in the
  // same step.
  EXPECT_GT(r.look->viewPitch(), 5.f);
  EXPECT_LT(r.look->viewYaw(), -1.5f);
  EXPECT_EQ(r.look->rotationY, 0.f) << "the aim itself does not move";
  Run(1.f);
  EXPECT_NEAR(r.look->viewPitch(), 0.f, 0.01f);
  EXPECT_NEAR(r.look->viewYaw(), 0.f, 0.01f);
  EXPECT_NEAR(Forward().y, 0.f, 1e-3f);

  // 84 + 10 would be 94, so the sum of aim and recoil has to be clamped, not just the aim.
  r.look->rotationY = 84;  // recoil never takes the view past the limit
  r.look->recoilY = 10;
  w.Step(kDt);
  EXPECT_LE(r.look->viewPitch(), 85.f);
}

TEST_F(LookTest, SetRoAimsAlongTheGivenRotation) {
  // The direction leans equally to -X and up. With +X at yaw 90 this gives yaw -90 and pitch 45,
  // and a forward of (-0.707, 0.707, 0).
  r.look->SetRo(LookRotation(glm::normalize(Vec3(-1, 1, 0))));
  w.Step(kDt);
  EXPECT_NEAR(r.look->rotationX, -90.f, 0.01f);
  EXPECT_NEAR(r.look->rotationY, 45.f, 0.01f);
  Vec3 f = Forward();
  EXPECT_NEAR(f.x, -std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-3f);
}

TEST_F(LookTest, CameraEasesToTheCrouchedEyeHeight) {
  EXPECT_NEAR(r.look->transform()->localPosition.y, 1.6f, 1e-4f);
  r.input->crouchHold = true;
  w.Step(kDt);
  w.Step(kDt);
  // The stance outlasts the key: the camera goes on down to 0.85 after the release.
  r.input->crouchHold = false;
  float early = r.look->transform()->localPosition.y;
  EXPECT_GT(early, 0.85f + 0.1f) << "eases, does not jump";
  Run(0.5f);
  EXPECT_NEAR(r.look->transform()->localPosition.y, 0.85f, 1e-4f);
}

TEST_F(LookTest, ThirdPersonCameraStaysInFrontOfAWall) {
  r.camera->SetThirdPerson(true);
  w.Step(kDt);
  Vec3 eye = r.feet() + Vec3(0, 1.6f, 0);
  EXPECT_NEAR(glm::length(r.look->transform()->position() - eye), 2.5f, 1e-3f);
  // With free space the camera would sit at z = -2.5, behind this box, so it has to be pulled in.
  Box("WallBehind", Vec3(0, 1.5f, -1.5f), Vec3(4, 3, 0.4f));  // face at z = -1.3
  // Makes physics queries see the new box before the camera's next step.
  Physics::SyncTransforms();
  w.Step(kDt);
  float z = r.look->transform()->position().z;
  EXPECT_GT(z, -1.3f);
  // Still well behind the eye: the camera is shortened to the wall, not dropped back to first
  // person.
  EXPECT_LT(z, -0.5f);
  r.camera->SetThirdPerson(false);
  w.Step(kDt);
  eye = r.feet() + Vec3(0, 1.6f, 0);
  EXPECT_NEAR(glm::length(r.look->transform()->position() - eye), 0.f, 1e-3f);
}

TEST_F(LookTest, ZoomTogglesAndSprintEndsIt) {
  r.input->zoomPress = true;
  w.Step(kDt);
  r.input->zoomPress = false;
  w.Step(kDt);
  EXPECT_TRUE(r.player->zoomed);
  r.input->moveY = 1;
  r.input->sprintHold = true;
  Run(0.2f);
  EXPECT_TRUE(r.walker->sprintActive == false) << "zoomed: no sprint";
  // Forward and sprint stay held across this second press, so the sprint begins without a new key
  // press once the zoom is off.
  r.input->zoomPress = true;
  w.Step(kDt);
  r.input->zoomPress = false;
  Run(0.2f);
  EXPECT_FALSE(r.player->zoomed);
  EXPECT_TRUE(r.walker->sprintActive);
}

struct DeadzoneCase {
  Vec2 in;
  Vec2 out;
};

TEST(InputControlTest, RadialDeadzone) {
  const DeadzoneCase cases[] = {
      {{0.1f, 0}, {0, 0}}, {{0, 0.6f}, {0, 0.5f}}, {{0, 1}, {0, 1}}, {{-0.6f, 0}, {-0.5f, 0}}, {{0.2f, 0}, {0, 0}}};
  for (const auto& c : cases) {
    Vec2 got = InputControl::ApplyDeadzone(c.in, 0.2f);
    EXPECT_NEAR(got.x, c.out.x, 1e-5f);
    EXPECT_NEAR(got.y, c.out.y, 1e-5f);
  }
}

class DesktopInputTest : public LookTest {
 protected:
  void SetUp() override {
    input = game.services().input;
    LookTest::SetUp();
    // Set after the base set-up, since r.input does not exist until the player has been made.
    r.input->useDesktopInput = true;
  }
  // Feeds the event to the input system; the player's fields change with the next step.
  void Key(int key, bool down) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = key;
    input->Feed(e);
  }
  InputSystem* input = nullptr;
};

TEST_F(DesktopInputTest, KeysAndMouseFillTheFields) {
  Key('w', true);
  // Before "::" the compiler looks up types and namespaces only, so this names the key constants
  // and not the method Key.
  Key(Key::LeftShift, true);
  InputEvent down;
  down.type = InputEventType::MouseDown;
  down.button = 0;
  input->Feed(down);
  w.Step(kDt);
  EXPECT_EQ(r.input->moveYButton, 1.f);
  // The field may exceed 1; the walker clamps it when it works out the speed.
  EXPECT_EQ(r.input->moveY, 3.f);
  EXPECT_TRUE(r.input->sprintHold);
  EXPECT_TRUE(r.input->fireHold);
  EXPECT_TRUE(r.input->firePress);
  Key('s', true);  // forward and back together cancel
  w.Step(kDt);
  EXPECT_EQ(r.input->moveYButton, 0.f);
  // The button was never released: the press flag lasts one step.
  EXPECT_FALSE(r.input->firePress);

  // No step follows, so the listener has to take the new value while the event is being triggered.
  Events().TriggerEvent(EventStringEnum::OnSensitivityValueChanged, 0.5f);
  EXPECT_EQ(r.input->MouseLookSensitivity, 0.5f);

  r.player->restarting = true;  // a finished player stops firing
  w.Step(kDt);
  EXPECT_FALSE(r.input->fireHold);
}

}  // namespace
}  // namespace fps_test
