// Key bindings: stored in the saved game, refused on a clash, read through Input.
#include "engine/input/KeyBindings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/store/KeyValueStore.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class BindingsTest : public ::testing::Test {
 protected:
  BindingsTest() {
    dir = fs::temp_directory_path() / ("bindings_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    OpenStore();
    KeyBindings::Load();
  }
  ~BindingsTest() override {
    Prefs::Install(KeyValueStore::OpenInMemory());
    KeyBindings::Load();
    Input::ResetButtons();
    fs::remove_all(dir);
  }
  void OpenStore() { Prefs::Install(KeyValueStore::Open((dir / "archive.db").string())); }
  fs::path dir;
};

// A run that rebinds, and the next run (a new store over the same file) that
// reads it back: the action follows the new key, the old key does nothing.
TEST_F(BindingsTest, ARebindingSurvivesARestartAndDrivesTheAction) {
  ASSERT_EQ(KeyBindings::Rebind("Jump", 'f'), "");
  ASSERT_EQ(KeyBindings::Rebind("Forward", 'z'), "");
  Prefs::Install(KeyValueStore::OpenInMemory());  // the first run ends
  KeyBindings::Load();
  EXPECT_EQ(KeyBindings::KeyOf("Jump"), Key::Space);
  OpenStore();  // the next run
  KeyBindings::Load();
  EXPECT_EQ(KeyBindings::KeyOf("Jump"), 'f');
  EXPECT_EQ(KeyBindings::KeyOf("Forward"), 'z');
  EXPECT_EQ(KeyBindings::ActionOfKey('f'), "Jump");

  World w;
  Screen::SetSize(1280, 720);
  InputSystem* in = w.AddOwnedSystem(std::make_unique<InputSystem>());
  auto press = [&](int key) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = key;
    in->Feed(e);
    w.Step(1 / 60.f);
  };
  press('f');
  EXPECT_TRUE(Input::GetButton("Jump"));
  press(' ');
  EXPECT_EQ(Input::ButtonKeys("Jump"), (std::vector<int>{'f'}));
  // The arrow stays on the movement action beside the new key.
  EXPECT_EQ(Input::ButtonKeys("Forward"), (std::vector<int>{'z', Key::Up}));
}

TEST_F(BindingsTest, AClashOrAKeptKeyIsRefusedWithAMessageAndChangesNothing) {
  struct Case {
    const char* action;
    int key;
    const char* message;
  } cases[] = {
      {"Jump", 'r', "R is already bound to Reload"},
      {"Reload", Key::Up, "Up is already bound to Forward"},  // a fixed second key counts too
      {"Crouch", Key::Escape, "Escape is kept for the menus"},
      {"Crouch", Key::Return, "Enter is kept for the menus"},
      {"Crouch", 0, "can't be used"},
      {"Teleport", 't', "no action called Teleport"},
  };
  for (const Case& c : cases) {
    std::string why = KeyBindings::Rebind(c.action, c.key);
    EXPECT_NE(why.find(c.message), std::string::npos) << c.action << ": " << why;
  }
  EXPECT_EQ(KeyBindings::KeyOf("Jump"), Key::Space);
  EXPECT_EQ(KeyBindings::KeyOf("Crouch"), 'c');
  EXPECT_FALSE(Prefs::HasKey(KeyBindings::StoreKey("Jump")));
  // Moving a key over: free the one action, then the other may take it.
  ASSERT_EQ(KeyBindings::Rebind("Reload", 't'), "");
  EXPECT_EQ(KeyBindings::Rebind("Jump", 'r'), "");
  EXPECT_EQ(KeyBindings::KeyOf("Jump"), 'r');
}

// A store written by hand (or by an older game) with two actions on one key:
// the second goes back to its default and says so; nothing else changes.
TEST_F(BindingsTest, AStoredClashFallsBackToTheDefaultWithAWarning) {
  Prefs::SetInt(KeyBindings::StoreKey("Jump"), 'c');
  Prefs::SetInt(KeyBindings::StoreKey("Grenade"), 'q');
  LogCapture log;
  KeyBindings::Load();
  EXPECT_EQ(KeyBindings::KeyOf("Jump"), Key::Space);
  EXPECT_EQ(KeyBindings::KeyOf("Grenade"), 'q');
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Key binding of Jump"));
  EXPECT_FALSE(Prefs::HasKey(KeyBindings::StoreKey("Jump")));
  KeyBindings::ResetToDefaults();
  EXPECT_EQ(KeyBindings::KeyOf("Grenade"), 'g');
  EXPECT_FALSE(Prefs::HasKey(KeyBindings::StoreKey("Grenade")));
}

}  // namespace
