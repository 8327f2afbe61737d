// Pictures for a person to look at, on the warehouse map under a window: the pistol rolling
// while the player strafes and turns, the pistol in the hall's shade and out in the daylight,
// and the ladder up the first container with the climb. Needs a display and
// OUTBREAK_VIEWMOTION_PICTURES naming a folder; skipped otherwise (tools/sheet_viewmotion.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/random/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/fps/weapons/Ironsights.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;

TEST(ViewMotionPictures, StrafeRollShadeAndTheLadder) {
  const char* display = std::getenv("DISPLAY");
  const char* folder = std::getenv("OUTBREAK_VIEWMOTION_PICTURES");
  if (!folder || !*folder) GTEST_SKIP() << "set OUTBREAK_VIEWMOTION_PICTURES to a folder to take the pictures";
  if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  const std::string out(folder);
  WindowOptions opts;
  opts.vsync = false;
  std::string error;
  std::unique_ptr<Window> window = Window::Create(opts, &error);
  ASSERT_TRUE(window) << error;
  testsupport::GameWorldOptions o;
  o.window = window.get();
  testsupport::GameWorld game(o);
  World& world = game.world();
  EngineServices& services = game.services();
  ASSERT_TRUE(SelectMatchForScene("ZombieNormal2", 0));
  ASSERT_TRUE(services.scenes->LoadScene("ZombieNormal2"));
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  };
  auto key = [&](char k, bool down) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = k;
    services.input->Feed(e);
  };
  RenderSystem* render = world.GetSystem<RenderSystem>();
  ASSERT_NE(render, nullptr);
  step(90);
  auto* walker = world.FindObjectOfType<FPSRigidBodyWalker>();
  ASSERT_NE(walker, nullptr);
  auto* look = walker->gameObject()->GetComponentInChildren<SmoothMouseLook>();
  auto* aim = walker->GetComponent<Ironsights>();
  walker->GetComponent<FPSPlayer>()->invulnerable = true;
  auto clear = [&] {
    for (CharacterDamage* c : world.FindObjectsOfType<CharacterDamage>()) c->gameObject()->SetActive(false);
  };
  auto* weapons = world.FindObjectOfType<PlayerWeapons>(true);
  ASSERT_NE(weapons, nullptr);
  WeaponBehavior* pistol = weapons->CurrentWeaponBehaviorComponent.get();
  ASSERT_NE(pistol, nullptr);
  auto shot = [&](const std::string& name) {
    EXPECT_TRUE(render->SaveScreenshot(out + "/" + name + ".png"));
    std::printf("%s: roll %.1f (target %.1f) shaded %d colour %.2f\n", name.c_str(), pistol->rollRot,
                pistol->weapRollAmt, pistol->shaded, pistol->smoothedColor.r);
  };

  // Strafing right, then left, out in the yard (the roll follows the strafe and the turn's sway).
  clear();
  walker->Teleport(Vec3(0, 0.05f, -3));
  look->SetYaw(180);
  step(60);
  shot("01_still");
  key('d', true);
  for (int i = 0; i < 40; ++i) {
    if (aim) aim->side = -0.25f;  // the sway of a turn to the right
    step(1);
  }
  shot("02_strafe_right");
  key('d', false);
  key('a', true);
  for (int i = 0; i < 40; ++i) {
    if (aim) aim->side = 0.25f;
    step(1);
  }
  shot("03_strafe_left");
  key('a', false);
  step(40);

  // In the hall's shade and out in the daylight.
  clear();
  walker->Teleport(Vec3(-7, 0.05f, 4.5f));
  look->SetYaw(180);  // towards the door and the yard
  step(90);
  shot("04_hall_shade");
  walker->Teleport(Vec3(-7, 0.05f, -1.5f));
  step(12);
  shot("05_stepping_out");
  step(80);
  shot("06_daylight");

  // The ladder up the first container, and the climb.
  clear();
  GameObject* ladder = world.Find("Ladder_Container01");
  ASSERT_NE(ladder, nullptr);
  const Vec3 base = ladder->transform()->position();
  walker->Teleport(base + Vec3(1.5f, 0.05f, -4.f));
  look->SetYaw(std::atan2(-1.5f, 4.f) * kRad2Deg);
  step(60);
  shot("07_ladder");
  walker->Teleport(base + Vec3(0, 0.05f, -1.2f));
  look->SetYaw(0);
  step(10);
  key('w', true);
  step(40);
  shot("08_climbing");
  step(30);
  shot("09_top_edge");
  step(40);
  key('w', false);
  step(30);
  look->SetYaw(180);
  step(30);
  shot("10_on_the_roof");
  key('w', false);
}

}  // namespace
