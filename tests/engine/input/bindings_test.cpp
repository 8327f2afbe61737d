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
  ASSERT_TRUE(KeyBindings::Rebind("Jump", 'f').ok());
  ASSERT_TRUE(KeyBindings::Rebind("Forward", 'z').ok());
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
    RebindResult::Outcome outcome;
    const char* holder;
    const char* message;
  } cases[] = {
      {"Jump", 'r', RebindResult::Outcome::Clash, "Reload", "R is already bound to Reload"},
      // A fixed second key counts too.
      {"Reload", Key::Up, RebindResult::Outcome::Clash, "Forward", "Up is already bound to Forward"},
      {"Crouch", Key::Escape, RebindResult::Outcome::Reserved, "", "Escape is kept for the menus"},
      {"Crouch", Key::Return, RebindResult::Outcome::Reserved, "", "Enter is kept for the menus"},
      {"Crouch", 0, RebindResult::Outcome::NotBindable, "", "can't be used"},
      {"Teleport", 't', RebindResult::Outcome::UnknownAction, "", "no action called Teleport"},
  };
  for (const Case& c : cases) {
    RebindResult r = KeyBindings::Rebind(c.action, c.key);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.outcome, c.outcome) << c.action;
    EXPECT_EQ(r.holder, c.holder) << c.action;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << c.action << ": " << r.message;
  }
  EXPECT_EQ(KeyBindings::KeyOf("Jump"), Key::Space);
  EXPECT_EQ(KeyBindings::KeyOf("Crouch"), 'c');
  EXPECT_FALSE(Prefs::HasKey(KeyBindings::StoreKey("Jump")));
  // Moving a key over: free the one action, then the other may take it.
  ASSERT_TRUE(KeyBindings::Rebind("Reload", 't').ok());
  EXPECT_TRUE(KeyBindings::Rebind("Jump", 'r').ok());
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
