#pragma once
// A headless menu with the real window canvas, the real level selection and
// loading window templates, a scripted clock and a scripted rewarded video.
// The match scenes are stand-ins registered under the real names, so a start
// shows which scene the selection loads. Controls are pressed by name with
// scripted touches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/GameWorld.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameUtility.h"
#include "game/core/Localization.h"
#include "game/data/ArchiveData.h"
#include "game/core/DateTime.h"
#include "game/data/GameConst.h"
#include "game/fps/player/PlayerServices.h"
#include "game/run/EngineBoot.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/characters/CharacterManager.h"
#include "game/ui/levels/MapLevelPlane.h"
#include "game/ui/levels/MapTeamLevelPlane.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "tests/support/PointerEvents.h"
#include "tests/support/GameHooks.h"

namespace levels_test {

using namespace eng;
using namespace outbreak;

inline constexpr float kDt = 1.f / 60.f;

// A rewarded video whose outcome the test gives.
struct ScriptedVideo : IRewardedVideo {
  std::vector<std::function<void(bool)>> shown;
  bool IsRewardLoaded() override { return true; }
  void ShowRewardAd(std::function<void(bool)> cb) override { shown.push_back(std::move(cb)); }
};

// Every game component, the level selection's and the notices' among them.
inline void RegisterOnce() { RegisterAllComponents(); }

// 2026-03-15 10:00:00.
inline DateTime StartMoment() { return DateTime{2026, 3, 15, 10, 0, 0}; }

inline const char* const kMatchScenes[] = {"ZombieNormal1", "ZombieNormal2", "ZombieNormal3",
                                           "ZombieNormal4", "ZombieNormal5", "ZombieTeam1",
                                           "ZombieTeam2",   "ZombieTeam3",   "ZombieTeam4"};

class LevelsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOnce();
    Content::SetRoot("");
    Resources::ClearCache();
    Localization::Reset();
    Localization::SetLanguage("English");
    Prefs::Install(KeyValueStore::OpenInMemory());
    Input::SetSimulateTouchWithMouse(false);
    now = StartMoment();
    SetRewardedVideo(&video);
    Screen::SetSize(1280, 720);
  }
  void TearDown() override {
    w.reset();
    SetRewardedVideo(nullptr);
    UIWindowManager::GetInstance()->allWindowDic.clear();
    Localization::Reset();
    Screen::SetSize(1280, 720);
  }

  // A fresh menu (a new run of the front-end); the store is kept.
  void Boot() {
    w.reset();
    UIWindowManager::GetInstance()->allWindowDic.clear();
    GameConst& gc = GameConst::GetInstance();
    gc.currentMapName = "";
    gc.currentNormalMapLevel = 1;
    gc.isTeamMode = true;
    gc.currentMapIndex = 0;
    activated.clear();
    // The world's own fixed step (0.02 s) on the same store, without its ad
    // service: the videos are scripted.
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    o.advertising = false;
    o.freshStore = false;
    // The screen a test chose before the boot.
    const int width = Screen::width(), height = Screen::height();
    w.Make(o);
    Screen::SetSize(width, height);
    // After the world: its boot hands the videos to its own ad service.
    SetRewardedVideo(&video);
    w.game->clock().now = [this] { return now; };
    ui = UiSystems{};
    ui.input = w.game->services().input;
    ui.ui = w.game->services().ui;
    ui.events = w->GetSystem<EventSystem>();
    // Only the fixture's own scenes: the nine maps, each a marker object.
    w->RemoveSystem(w.game->services().scenes);
    scenes = &SceneManager::Install(*w);
    for (const char* name : kMatchScenes)
      scenes->Register(name, [name](World& world) { world.CreateObject(std::string("Scene_") + name); });
    scenes->AddSceneActivatedListener([this](const std::string& n) { activated.push_back(n); });
    w->BeginConstruction();
    mainPlane = w->CreateObject("MainPlane");
    GameObject* canvas = Resources::Instantiate(*w, Resources::LoadTemplate("UIInterface/Windows/UIRoot"));
    w->EndConstruction();
    ASSERT_NE(canvas, nullptr);
    mc = canvas->GetComponent<UIMainController>();
    ASSERT_NE(mc, nullptr);
    mc->mainPlane = mainPlane;
    Frame();
  }

  // Opens the level selection and lets it settle (mode shown, slid in).
  void Open() {
    mc->Push(UIType::MapChoosePlane);
    ASSERT_EQ(mc->GetCurrentUIType(), UIType::MapChoosePlane) << "the window template did not load";
    window = static_cast<MapLevelPlane*>(UIWindowManager::GetInstance()->GetWindow(UIType::MapChoosePlane, w.get()));
    ASSERT_NE(window, nullptr);
    Seconds(0.8f);
  }
  void BootAndOpen() {
    Boot();
    Open();
  }

  void Frame() { w->Step(kDt); }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) Frame();
  }
  // One countdown second: the clock moves on and the routine ticks.
  void Tick(int64_t seconds = 1) {
    now = now.AddSeconds(seconds);
    Seconds(1.f);
  }

  // A descendant of the window by name (inactive ones too).
  GameObject* Get(const char* name) const {
    if (!window) return nullptr;
    Transform* t = GameUtility::FindDeepChild(window->transform(), name);
    return t ? t->gameObject() : nullptr;
  }
  GameObject* Get(const char* parent, const char* name) const {
    GameObject* p = Get(parent);
    Transform* t = p ? GameUtility::FindDeepChild(p->transform(), name) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  bool Shown(const char* name) const {
    GameObject* g = Get(name);
    return g && g->activeInHierarchy();
  }
  bool Shown(const char* parent, const char* name) const {
    GameObject* g = Get(parent, name);
    return g && g->activeInHierarchy();
  }
  std::string TextOf(const char* parent, const char* name) const {
    GameObject* g = Get(parent, name);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  float WidthOf(const char* parent, const char* name) const {
    GameObject* g = Get(parent, name);
    return g ? RectTransform::Of(g)->rect().width : -1.f;
  }

  void TapAt(Vec2 p) {
    testsupport::FeedPointer(ui.input, InputEventType::TouchDown, p, 1);
    Frame();
    testsupport::FeedPointer(ui.input, InputEventType::TouchUp, p, 1);
    Frame();
  }
  // A person's tap on the control of that name; it must be on screen.
  void Tap(const char* name) {
    GameObject* g = Get(name);
    ASSERT_NE(g, nullptr) << name;
    ASSERT_TRUE(g->activeInHierarchy()) << name << " is not shown";
    ASSERT_NE(g->GetComponent<Button>(), nullptr) << name;
    TapAt(RectTransform::Of(g)->worldRect().center());
  }

  ArchiveData& archive() { return ArchiveData::GetInstance(); }
  GameConst& selection() { return GameConst::GetInstance(); }

  DateTime now;
  ScriptedVideo video;
  testsupport::GameWorldSlot w;
  UiSystems ui;
  SceneManager* scenes = nullptr;
  UIMainController* mc = nullptr;
  GameObject* mainPlane = nullptr;
  MapLevelPlane* window = nullptr;
  std::vector<std::string> activated;
};

}  // namespace levels_test
