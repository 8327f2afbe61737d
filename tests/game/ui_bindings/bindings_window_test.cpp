// The key bindings window in the real menu scene: opened by the back key (the
// hub's settings, while the settings window does not exist), driven by keys
// alone: the focus frame, a refused clash in the player's language, a stored
// rebinding, Escape to close.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/MenuFocus.h"
#include "engine/ui/Selectable.h"
#include "game/core/Localization.h"
#include "game/run/EngineBoot.h"
#include "game/ui/UIMainController.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/ui/bindings/KeyBindingsPlane.h"
#include "game/ui/hub/MapChoosePlane.h"

#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;

class BindingsWindow : public testsupport::GameWorldTest {
 protected:
  static testsupport::GameWorldOptions Seeded() {
    testsupport::GameWorldOptions o;
    o.seed = 3;
    return o;
  }
  BindingsWindow() : GameWorldTest(Seeded()) {}
  void SetUp() override {
    Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");  // no daily rewards on arrival
    KeyBindings::Load();
    ASSERT_TRUE(services.scenes->LoadScene("Start"));
    Seconds(2.f);
  }
  void TearDown() override {
    Localization::SetLanguage("English");
    KeyBindings::ResetToDefaults();
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) world.Step(kDt);
  }
  void Press(int key) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = key;
    services.input->Feed(e);
    world.Step(kDt);
    e.type = InputEventType::KeyUp;
    services.input->Feed(e);
    world.Step(kDt);
  }
  KeyBindingsPlane* Window() const {
    for (KeyBindingsPlane* p : world.FindObjectsOfType<KeyBindingsPlane>())
      if (p->gameObject()->activeInHierarchy()) return p;
    return nullptr;
  }
  World& world = game.world();
  EngineServices& services = game.services();
};

TEST_F(BindingsWindow, KeysAloneRebindAnActionAndAClashIsRefusedInThePlayersLanguage) {
  UIMainController* mc = UIMainController::instance;
  ASSERT_NE(mc, nullptr);
  // Escape opens the settings; their key-bindings row opens the bindings window.
  Press(Key::Escape);
  Seconds(1.f);
  ASSERT_EQ(mc->windowStack(), std::vector<UIType>{UIType::Setting});
  Events().TriggerEvent(EventStringEnum::OnOpenKeyBindings);
  Seconds(1.f);
  ASSERT_EQ(mc->windowStack(), (std::vector<UIType>{UIType::Setting, UIType::KeyBindingsPlane}));
  KeyBindingsPlane* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->KeyText("Jump"), "Space");
  EXPECT_EQ(w->KeyText("Forward"), "W");

  // Tab through to the jump row's key, Enter to rebind it.
  MenuFocus* focus = world.GetSystem<MenuFocus>();
  ASSERT_NE(focus, nullptr);
  Press(Key::Tab);
  ASSERT_TRUE(focus->frameShown());
  for (int i = 0; i < 20 && (!focus->focused() || focus->focused()->gameObject()->name != "Button_Key_Jump"); ++i)
    Press(Key::Tab);
  ASSERT_NE(focus->focused(), nullptr);
  ASSERT_EQ(focus->focused()->gameObject()->name, "Button_Key_Jump");
  Press(Key::Return);
  EXPECT_EQ(w->waitingFor(), "Jump");

  Localization::SetLanguage("Portuguese");
  Press('r');
  EXPECT_EQ(w->message(), "R já está em Recarregar.");
  EXPECT_EQ(KeyBindings::KeyOf("Jump"), Key::Space);
  Localization::SetLanguage("English");

  Press(Key::Return);
  Press('f');
  EXPECT_EQ(w->message(), "Jump is now on F.");
  EXPECT_EQ(w->KeyText("Jump"), "F");
  EXPECT_EQ(Prefs::GetInt(KeyBindings::StoreKey("Jump")), 'f');

  // Escape closes the bindings window, back to the settings it was opened from.
  Press(Key::Escape);
  Seconds(1.f);
  EXPECT_EQ(mc->windowStack(), std::vector<UIType>{UIType::Setting});
}

}  // namespace
