#pragma once
// A headless match scene with the real results panel template, the match
// counters and the UI systems; the match's kills arrive through the damage
// model's hooks and the panel is shown as the level's controller shows it.
// Buttons are pressed with scripted touches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/PointerEvents.h"
#include "engine/audio/AudioAnimComponents.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/GameWorld.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/GameHooks.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConst.h"
#include "game/fps/player/PlayerServices.h"
#include "game/match/FinishComponents.h"
#include "game/core/TaskTypes.h"
#include "game/match/UIFinishNormal.h"
#include "game/startup/GameManager.h"
#include "tests/support/TaskCounts.h"

namespace finishtest {

using namespace eng;
using namespace outbreak;

// A rewarded-video service whose answers the test gives. Like the real one,
// showing uses the loaded video up; a new one is "loaded" by the test.
struct ScriptedVideo : IRewardedVideo {
  bool loaded = false;
  std::vector<std::function<void(bool)>> shown;
  bool IsRewardLoaded() override { return loaded; }
  void ShowRewardAd(std::function<void(bool)> cb) override {
    loaded = false;
    shown.push_back(std::move(cb));
  }
  int shows() const { return static_cast<int>(shown.size()); }
  // The answer to the n-th video shown (from 0); the last one by default.
  void Answer(bool completed, int n = -1) {
    ASSERT_FALSE(shown.empty()) << "no video was shown";
    shown[n < 0 ? shown.size() - 1 : static_cast<size_t>(n)](completed);
  }
};

inline void RegisterOnce() {
  static bool done = [] {
    auto& r = ComponentRegistry::Global();
    RegisterUiComponents(r);
    RegisterAudioAnimComponents(r);
    RegisterFinishComponents(r);
    r.Register<GameManager>("GameManager");
    return true;
  }();
  (void)done;
}

inline constexpr const char* kPanelTemplate = "UIInterface/Finish/UIFinishNormal";
inline constexpr const char* kLevelScene = "FinishTestLevel";

class FinishFixture : public ::testing::Test {
 protected:
  // `withStart`: whether a "Start" scene is registered.
  void Boot(bool withStart = true, Vec2 screen = {1280, 720}) {
    RegisterOnce();
    tasks.clear();
    revivalHidden = toNextLevel = showAdsFromSettlement = moneyEvents = 0;
    video = ScriptedVideo{};
    Content::SetRoot("");
    Resources::ClearCache();
    Prefs::Install(KeyValueStore::OpenInMemory());
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Input::SetSimulateTouchWithMouse(false);
    GameConst& gc = GameConst::GetInstance();
    gc.isTeamMode = false;
    gc.currentMapName = "NormalMap0";
    gc.currentNormalMapLevel = 0;
    using testsupport::ScopedListener;
    listeners.emplace_back(EventStringEnum::OnTaskCount, [this](int type, int n) { tasks.emplace_back(type, n); });
    listeners.emplace_back(EventStringEnum::OnHideNormalRevivalPlane, [this] { ++revivalHidden; });
    listeners.emplace_back(EventStringEnum::OnSetToNextLevel, [this] { ++toNextLevel; });
    listeners.emplace_back(EventStringEnum::OnSetShowAdsFromSettlement, [this] { ++showAdsFromSettlement; });
    moneyListener = Events().AddEventListener(EventStringEnum::OnMoneyNumChanged, [this](int) { ++moneyEvents; });

    // The world's own fixed step (0.02 s), without its ad service: the videos are scripted.
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    o.advertising = false;
    o.freshStore = false;
    world.Make(o);
    // After the world: its boot hands the videos to its own ad service.
    SetRewardedVideo(&video);
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    ui = UiSystems{};
    ui.input = world.game->services().input;
    ui.ui = world.game->services().ui;
    ui.events = world->GetSystem<EventSystem>();
    // Only the fixture's own scenes: the level, and the menu when asked for.
    world->RemoveSystem(world.game->services().scenes);
    scenes = &SceneManager::Install(*world);
    scenes->Register(kLevelScene, [](World& w) {
      w.CreateObject("GameManager")->AddComponent<GameManager>();
      Resources::Instantiate(w, Resources::LoadTemplate(kPanelTemplate));
    });
    if (withStart) RegisterMenu();
    scenes->AddSceneActivatedListener([this](const std::string& n) { activated.push_back(n); });
    scenes->LoadScene(kLevelScene);
    Frame();
    activated.clear();
    panel = world->FindObjectOfType<UIFinishNormal>(true);
    ASSERT_NE(panel, nullptr) << "the panel template did not load";
  }
  void RegisterMenu() {
    scenes->Register("Start", [](World& w) { w.CreateObject("MenuMarker"); });
  }

  std::vector<testsupport::ScopedListener> listeners;

  void TearDown() override {
    world.reset();
    Events().RemoveEventListener(EventStringEnum::OnMoneyNumChanged, moneyListener);
    SetRewardedVideo(nullptr);
    listeners.clear();
    Screen::SetSize(1280, 720);
  }

  // What the damage model reports during the level.
  void Kills(int kills, int headKills) {
    for (int i = 0; i < kills; ++i) Events().TriggerEvent(EventStringEnum::OnEnemyKilled);
    for (int i = 0; i < headKills; ++i) Events().TriggerEvent(EventStringEnum::OnHeadKill);
  }
  // What the level's controller does at the end of its end sequence.
  void ShowResults(bool success) {
    panel->gameObject()->SetActive(true);
    panel->SetGameEndValue(success);
    Frame();
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) world->Step(1.f / 60.f);
  }
  void Seconds(float s) { Frame(static_cast<int>(s * 60.f + 0.5f)); }

  // Touches in screen pixels, y up (the window reports y down).
  void Touch(InputEventType type, Vec2 p, int64_t finger) { testsupport::FeedPointer(ui.input, type, p, finger); }
  static Vec2 CenterOf(Button* b) { return b->GetComponent<RectTransform>()->worldRect().center(); }
  void TapAt(Vec2 p) {
    Touch(InputEventType::TouchDown, p, 1);
    Frame();
    Touch(InputEventType::TouchUp, p, 1);
    Frame();
  }
  void Tap(Button* b) {
    ASSERT_NE(b, nullptr);
    TapAt(CenterOf(b));
  }

  static bool Shown(Button* b) { return b && b->gameObject()->activeInHierarchy(); }
  static bool Shown(GameObject* g) { return g && g->activeInHierarchy(); }
  static std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<none>"; }
  bool PanelAlive() const { return world->FindObjectOfType<UIFinishNormal>(true) != nullptr; }

  ArchiveData& archive() { return ArchiveData::GetInstance(); }

  ScriptedVideo video;
  std::vector<std::pair<int, int>> tasks;
  int revivalHidden = 0, toNextLevel = 0, showAdsFromSettlement = 0, moneyEvents = 0;
  ListenerId moneyListener = 0;
  std::vector<std::string> activated;
  testsupport::GameWorldSlot world;
  UiSystems ui;
  SceneManager* scenes = nullptr;
  UIFinishNormal* panel = nullptr;
};

}  // namespace finishtest
