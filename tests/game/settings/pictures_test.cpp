// Pictures for a person to look at, in a real match under a window: the settings over the
// paused match, the layout editor in the middle of a drag, and a damage arrow while a zombie
// strikes from behind. Needs a display and OUTBREAK_SETTINGS_PICTURES naming a folder;
// skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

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
#include "engine/ui/RectTransform.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/hud/indicators/ScreenIndicator.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PointerEvents.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;

// All pictures come from one match, in order: weapon light, strike from behind, settings, layout
// editor. Each part starts from the state the one before it left, so the order matters.
TEST(SettingsPictures, PanelEditorMidDragAndAnArrowFromBehind) {
  const char* display = std::getenv("DISPLAY");
  const char* folder = std::getenv("OUTBREAK_SETTINGS_PICTURES");
  if (!folder || !*folder) GTEST_SKIP() << "set OUTBREAK_SETTINGS_PICTURES to a folder to take the pictures";
  if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
#if defined(__SANITIZE_ADDRESS__)
  // In AddressSanitizer builds, what this thread allocates from here on is left out of the leak
  // report.
  __lsan_disable();
#endif
  const std::string out(folder);
  WindowOptions opts;
  // Frames have a fixed length of 1/60 s, so not waiting for the display changes the speed of the
  // run but not the game time.
  opts.vsync = false;
  std::string error;
  std::unique_ptr<Window> window = Window::Create(opts, &error);
  ASSERT_TRUE(window) << error;
  testsupport::GameWorldOptions o;
  // The world gets a plain pointer. The window is declared first and so is destroyed after the
  // world that uses it.
  o.window = window.get();
  testsupport::GameWorld game(o);
  World& world = game.world();
  EngineServices& services = game.services();
  // The match is selected before its scene is loaded.
  ASSERT_TRUE(SelectMatchForScene("ZombieNormal1", 0));
  ASSERT_TRUE(services.scenes->LoadScene("ZombieNormal1"));
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  };
  // Returns the first object with that name in the world's order, or null.
  auto find = [&](const char* name) -> GameObject* {
    for (const auto& o : world.objects())
      if (o->name == name) return o.get();
    return nullptr;
  };
  auto centre = [&](const char* name) {
    GameObject* g = find(name);
    // A missing control gives a point just outside the screen, so a tap on it hits nothing and
    // does not read a null pointer.
    return g ? g->GetComponent<RectTransform>()->worldRect().center() : Vec2(-1);
  };
  // Press and release fall in different frames, so the UI sees the finger down before it goes up.
  auto tap = [&](const char* name) {
    Vec2 p = centre(name);
    testsupport::FeedPointer(services.input, InputEventType::TouchDown, p, 5);
    step(1);
    testsupport::FeedPointer(services.input, InputEventType::TouchUp, p, 5);
    step(2);
  };
  RenderSystem* render = world.GetSystem<RenderSystem>();
  ASSERT_NE(render, nullptr);
  step(30);

  // The night map without and with the weapon light (F).
  EXPECT_TRUE(render->SaveScreenshot(out + "/light_off.png"));
  InputEvent key;
  key.type = InputEventType::KeyDown;
  key.key = 'f';
  services.input->Feed(key);
  step(1);
  key.type = InputEventType::KeyUp;
  services.input->Feed(key);
  step(2);
  EXPECT_TRUE(render->SaveScreenshot(out + "/light_on.png"));

  // A zombie right behind the player, striking.
  GameObject* p = world.FindWithTag("Player");
  ASSERT_NE(p, nullptr);
  AI* zombie = nullptr;
  // Ends with the last one of the faction, or null if there is none, which the check below
  // catches.
  for (AI* z : NPCRegistry::instance->NpcsOfFaction(2)) zombie = z;
  ASSERT_NE(zombie, nullptr);
  // 1.2 units behind the player and 0.4 to the right, worked out once from where the player stands
  // now.
  const Vec3 back = p->transform()->position() - p->transform()->forward() * 1.2f + p->transform()->right() * 0.4f;
  // The zombie is put back every frame, so its own movement cannot carry it away before it
  // strikes. The loop stops at the first indicator target, or after 240 frames, which is 4
  // seconds.
  for (int i = 0; i < 240 && !(ScreenIndicator::instance && !ScreenIndicator::instance->targetsDict.empty()); ++i) {
    zombie->transform()->SetPosition(back);
    step(1);
  }
  ASSERT_TRUE(ScreenIndicator::instance && !ScreenIndicator::instance->targetsDict.empty()) << "no strike from behind";
  step(6);
  EXPECT_TRUE(render->SaveScreenshot(out + "/indicator_behind.png"));

  // The strike picture is taken before this, because the settings pause the match.
  tap("Button_Set");
  step(10);
  EXPECT_TRUE(render->SaveScreenshot(out + "/match_settings_paused.png"));
  tap("CustomBtn");
  const Vec2 from = centre("Item_Fire");
  testsupport::FeedPointer(services.input, InputEventType::TouchDown, from, 6);
  step(1);
  // Twelve moves of (-20, 12) add up to (-240, 144), the point where the finger is lifted. The
  // picture is taken before that, while the drag is still going on.
  for (int i = 1; i <= 12; ++i) {
    testsupport::FeedPointer(services.input, InputEventType::TouchMove, from + Vec2(-20.f * i, 12.f * i), 6);
    step(1);
  }
  EXPECT_TRUE(render->SaveScreenshot(out + "/editor_mid_drag.png"));
  testsupport::FeedPointer(services.input, InputEventType::TouchUp, from + Vec2(-240, 144), 6);
  step(2);
  // The centre is looked up afresh, so the tap lands on the handle where the drag left it.
  tap("Item_Fire");
  step(2);
  EXPECT_TRUE(render->SaveScreenshot(out + "/editor_selected.png"));
  // Bindings are static and would otherwise outlast this match.
  TouchControls::ClearBindings();
}

}  // namespace
