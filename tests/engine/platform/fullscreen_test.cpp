// F11 (rebindable) and Alt+Enter ask for fullscreen; plain Enter does not.
#include "engine/platform/FullscreenToggle.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/platform/Screen.h"
#include "engine/store/KeyValueStore.h"

using namespace eng;

namespace {

// Covers one frame's decision and the stored choice together, against an in-memory store, so no
// saved bindings on the machine can change the result.
TEST(FullscreenToggle, F11OrAltEnterAskAndTheChoiceIsRead) {
  Prefs::Install(KeyValueStore::OpenInMemory());
  KeyBindings::Load();
  World w;
  Screen::SetSize(1280, 720);
  InputSystem* in = w.AddOwnedSystem(std::make_unique<InputSystem>());
  // Presses the whole chord, steps a frame, reads the answer, then releases and steps again.
  // Without the second step Alt would still be held when plain Return is tried, and that case
  // would wrongly ask.
  auto keys = [&](std::vector<int> held) {
    for (int k : held) {
      InputEvent e;
      e.type = InputEventType::KeyDown;
      e.key = k;
      in->Feed(e);
    }
    w.Step(1 / 60.f);
    bool asked = FullscreenToggle::Requested();
    for (int k : held) {
      InputEvent e;
      e.type = InputEventType::KeyUp;
      e.key = k;
      in->Feed(e);
    }
    w.Step(1 / 60.f);
    return asked;
  };
  struct Case {
    std::vector<int> keys;
    bool asks;
  } cases[] = {
      {{Key::F11}, true},
      {{Key::LeftAlt, Key::Return}, true},
      {{Key::RightAlt, Key::KeypadEnter}, true},
      {{Key::Return}, false},
      {{Key::LeftAlt}, false},
      {{Key::F12}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(keys(c.keys), c.asks) << c.keys.front();
  // Rebinding replaces F11 but leaves the fixed chord alone.
  ASSERT_TRUE(KeyBindings::Rebind("Fullscreen", Key::F12).ok());
  EXPECT_TRUE(keys({Key::F12}));
  EXPECT_FALSE(keys({Key::F11}));
  EXPECT_TRUE(keys({Key::LeftAlt, Key::Return})) << "Alt+Enter stays";

  EXPECT_FALSE(FullscreenToggle::StoredFullscreen());
  Prefs::SetInt(FullscreenToggle::kStoreKey, 1);
  EXPECT_TRUE(FullscreenToggle::StoredFullscreen());
  // Bindings and prefs are static, so the F12 binding and the stored 1 would otherwise leak into
  // later tests.
  KeyBindings::ResetToDefaults();
  Prefs::Install(KeyValueStore::OpenInMemory());
}

}  // namespace
