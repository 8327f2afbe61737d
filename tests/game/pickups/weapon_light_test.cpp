// The weapon light on a real map: F switches it on and off with its click and keeps the spot on
// the view; the zoom control switches it only on a weapon that says `useZoomSwitch`.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/player/InputControl.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"

#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

// Checks the light of the weapon in hand by two routes: a key event fed through the input service
// and carried by world steps, and a direct call of the weapon's light pass with the zoom flag set
// by hand. Both are judged by `lightOn`, and the key route also by the spot itself. SetUp steps
// the map for 90 frames first and asserts that the weapon has a light and a spot, so the tests use
// them unchecked.
constexpr float kDt = 1.f / 60.f;

class WeaponLight : public testsupport::GameWorldTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SelectMatchForScene("ZombieNormal1", 0));
    ASSERT_TRUE(services.scenes->LoadScene("ZombieNormal1"));
    Step(90);  // drawn and ready
    weapons = world.FindObjectOfType<PlayerWeapons>(true);
    ASSERT_NE(weapons, nullptr);
    w = weapons->CurrentWeaponBehaviorComponent.get();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->useLight) << "the starting pistol carries a light";
    ASSERT_TRUE(w->spot);
  }
  void TearDown() override { TouchControls::ClearBindings(); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  // Press and release each get a frame of their own, so a second call is seen as a new press and
  // not as a key still held.
  void PressF() {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = 'f';
    services.input->Feed(e);
    Step();
    e.type = InputEventType::KeyUp;
    services.input->Feed(e);
    Step();
  }
  World& world = game.world();
  EngineServices& services = game.services();
  PlayerWeapons* weapons = nullptr;
  WeaponBehavior* w = nullptr;
};

TEST_F(WeaponLight, FTogglesTheLightAndItFollowsTheView) {
  EXPECT_FALSE(w->lightOn);
  EXPECT_FALSE(w->spot->enabled());
  PressF();
  EXPECT_TRUE(w->lightOn);
  EXPECT_TRUE(w->spot->enabled());
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_LT(glm::distance(w->spot->transform()->position(), cam->transform()->position()), 0.01f);
  // A dot product above 0.99 allows about 8 degrees between the beam and the view.
  EXPECT_GT(glm::dot(w->spot->transform()->forward(), cam->transform()->forward()), 0.99f);
  PressF();
  EXPECT_FALSE(w->lightOn);
  EXPECT_FALSE(w->spot->enabled());
}

TEST_F(WeaponLight, TheZoomControlSwitchesItOnlyWithUseZoomSwitch) {
  InputControl* in = w->InputComponent.get();
  ASSERT_NE(in, nullptr);
  for (bool zoomSwitch : {false, true}) {
    SCOPED_TRACE(zoomSwitch);
    w->useZoomSwitch = zoomSwitch;
    // Reset on each pass, so the result depends on `useZoomSwitch` alone: off stays off, on lights
    // it.
    w->lightOn = false;
    in->zoomPress = true;
    // Called directly, with no world step after `zoomPress` is set, so no input update can
    // overwrite the flag first.
    w->WeaponLightPass();
    in->zoomPress = false;
    EXPECT_EQ(w->lightOn, zoomSwitch);
  }
}

}  // namespace
