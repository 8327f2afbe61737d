// The settings and the control layout editor used with fingers only, in a match: open the
// settings from the HUD, switch auto-fire off, open the layout editor, drag the fire button,
// save, close the settings, and the live fire button sits where it was dropped; a new start of
// the game on the same save puts it there again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/hud/customize/CtlCustomize.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PointerEvents.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;

// One start of the game on the save at `path`: a fresh world in the match scene.
struct Match {
  static testsupport::GameWorldOptions On(const std::string& path) {
    testsupport::GameWorldOptions o;
    o.storePath = path;
    return o;
  }
  testsupport::GameWorld game;
  World& world = game.world();
  EngineServices& services = game.services();

  explicit Match(const std::string& path) : game(On(path)) {
    EXPECT_TRUE(SelectMatchForScene("ZombieNormal1", 0));
    EXPECT_TRUE(services.scenes->LoadScene("ZombieNormal1"));
    Step(3);
  }
  ~Match() { TouchControls::ClearBindings(); }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  // The first object of that name anywhere (active or not).
  GameObject* Find(const char* name) {
    for (const auto& o : world.objects())
      if (o->name == name) return o.get();
    return nullptr;
  }
  Vec2 Centre(const char* name) {
    GameObject* g = Find(name);
    auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->worldRect().center() : Vec2(-1);
  }
  void Tap(const char* name) {
    const Vec2 p = Centre(name);
    ASSERT_GE(p.x, 0) << name;
    testsupport::FeedPointer(services.input, InputEventType::TouchDown, p, 5);
    Step();
    testsupport::FeedPointer(services.input, InputEventType::TouchUp, p, 5);
    Step(2);
  }
  void Drag(const char* name, Vec2 by) {
    const Vec2 from = Centre(name);
    ASSERT_GE(from.x, 0) << name;
    testsupport::FeedPointer(services.input, InputEventType::TouchDown, from, 6);
    Step();
    for (int i = 1; i <= 10; ++i) {
      testsupport::FeedPointer(services.input, InputEventType::TouchMove, from + by * (i / 10.f), 6);
      Step();
    }
    testsupport::FeedPointer(services.input, InputEventType::TouchUp, from + by, 6);
    Step(2);
  }
  RectTransform* LiveFire() {
    TouchControl* c = TouchControls::Find("Fire");
    return c ? c->GetComponent<RectTransform>() : nullptr;
  }
};

class SettingsByTouch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("outbreak_settings_touch_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    Prefs::Install(KeyValueStore::OpenInMemory());
    std::filesystem::remove_all(dir);
  }
  std::string Save() const { return (dir / "archive.db").string(); }
  std::filesystem::path dir;
};

TEST_F(SettingsByTouch, AutoFireOffAndTheDroppedFireButtonStayAfterARestart) {
  Vec2 dropped;
  {
    Match m(Save());
    RectTransform* fire = m.LiveFire();
    ASSERT_NE(fire, nullptr);
    const Vec2 before = fire->anchoredPosition;
    ASSERT_TRUE(ArchiveData::GetInstance().GetAutoShootIsOn());

    m.Tap("Button_Set");
    GameObject* setting = m.Find("Setting");
    ASSERT_TRUE(setting && setting->activeInHierarchy());
    EXPECT_EQ(m.world.clock().timeScale, 0.f) << "the match pauses while the settings are shown";

    m.Tap("Toggle_Aim");
    EXPECT_FALSE(ArchiveData::GetInstance().GetAutoShootIsOn());

    m.Tap("CustomBtn");
    GameObject* editor = m.Find("CtlCustomize");
    ASSERT_TRUE(editor && editor->activeInHierarchy());
    m.Drag("Item_Fire", Vec2(-300, 180));
    m.Tap("Button_Save");
    EXPECT_FALSE(editor->activeInHierarchy());

    m.Tap("Button_Close");
    EXPECT_FALSE(setting->activeInHierarchy());
    EXPECT_EQ(m.world.clock().timeScale, 1.f);

    // At 1280x720 a screen pixel is a canvas unit.
    dropped = fire->anchoredPosition;
    EXPECT_NEAR(dropped.x, before.x - 300, 1.f);
    EXPECT_NEAR(dropped.y, before.y + 180, 1.f);
  }
  {
    Match again(Save());
    RectTransform* fire = again.LiveFire();
    ASSERT_NE(fire, nullptr);
    EXPECT_NEAR(fire->anchoredPosition.x, dropped.x, 0.01f);
    EXPECT_NEAR(fire->anchoredPosition.y, dropped.y, 0.01f);
    EXPECT_FALSE(ArchiveData::GetInstance().GetAutoShootIsOn());
  }
}

}  // namespace
