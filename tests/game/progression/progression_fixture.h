#pragma once
// The real menu scene "Start", headless, with the shipped windows: the hub,
// the window canvas, the task manager, the weapon catalogue and the
// advertising object on the local ad network. The calendar is a fixed clock
// the tests move on; the frame step is fixed. Buttons are pressed with
// scripted touches on their centres.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Localization.h"
#include "game/data/ArchiveData.h"
#include "game/core/DateTime.h"
#include "game/data/WeaponManager.h"
#include "game/progression/TaskManager.h"
#include "game/services/ads/AdsSetup.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "game/run/EngineBoot.h"
#include "game/startup/LoadingOnces.h"
#include "game/run/NamedControls.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "tests/support/GameHooks.h"
#include "tests/support/GameWorld.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/PointerEvents.h"

namespace progtest {

using namespace eng;
using namespace outbreak;

inline constexpr float kDt = 1.f / 60.f;

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllComponents();
    Content::SetRoot("");
    Resources::ClearCache();
    Localization::Reset();
    Localization::SetLanguage("English");
    Prefs::Install(KeyValueStore::OpenInMemory());
    Random::InitState(11);
    Screen::SetSize(1280, 720);
    Input::SetSimulateTouchWithMouse(false);
    MakeWorld();
  }
  // A new run's world on the same store (the one before is gone).
  void MakeWorld() {
    w.reset();
    UIWindowManager::GetInstance()->allWindowDic.clear();
    TaskManager::Instance = {};
    // The world's own fixed step (0.02 s) on the same store, without its ad
    // service: tests install their own.
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    o.seed = 11;
    o.advertising = false;
    o.freshStore = false;
    w.Make(o);
    w.game->clock().now = [this] { return now; };
    ui = UiSystems{};
    ui.input = w.game->services().input;
    ui.ui = w.game->services().ui;
    ui.events = w->GetSystem<EventSystem>();
    scenes = w.game->services().scenes;
    ASSERT_TRUE(scenes->Register("Start"));
    ASSERT_TRUE(scenes->Register("Elsewhere", [](World&) {}));
  }
  void TearDown() override {
    w.reset();
    TaskManager::Instance = {};
    UIWindowManager::GetInstance()->allWindowDic.clear();
    Localization::Reset();
  }

  // The advertising object on the local network, with a video loaded when `filled`.
  void InstallAds(bool filled) {
    LocalAdSettings s;
    s.initDelay = 0;
    s.loadDelay = 0.2f;
    s.adDuration = 2;
    s.online = filled;
    net = std::make_shared<LocalAdNetwork>(s);
    ads = InstallAdvertising(*w, net);
    if (!filled) return;
    for (int i = 0; i < 120 && !ads->IsRewardLoaded(); ++i) Frame();
    ASSERT_TRUE(ads->IsRewardLoaded());
  }

  // The menu scene, and its automatic sequence run.
  void EnterMenu() {
    ASSERT_TRUE(scenes->LoadScene("Start"));
    Frame();
    Frame();
    Seconds(0.2f);
    mc = UIMainController::instance;
    ASSERT_NE(mc, nullptr);
  }

  void Frame() { w->Step(kDt); }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) Frame();
  }
  template <class F>
  bool Until(F done, float limit) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  // The open window of a kind.
  template <class T>
  T* Window(UIType type) {
    UIBaseWindow* win = UIWindowManager::GetInstance()->GetWindow(type, w.get());
    return dynamic_cast<T*>(win);
  }
  // A finger on a control of that window, up again a frame later.
  void Tap(UIType type, const char* name) {
    UIBaseWindow* win = UIWindowManager::GetInstance()->GetWindow(type, w.get());
    ASSERT_NE(win, nullptr);
    Button* b = FindShownButtonIn(win->transform(), name);
    ASSERT_NE(b, nullptr) << name << " is not shown";
    const Vec2 at = b->GetComponent<RectTransform>()->worldRect().center();
    testsupport::FeedPointer(ui.input, InputEventType::TouchDown, at, 3);
    Frame();
    testsupport::FeedPointer(ui.input, InputEventType::TouchUp, at, 3);
    Frame();
  }

  DateTime now{2026, 3, 15, 10, 0, 0};
  testsupport::GameWorldSlot w;
  UiSystems ui;
  SceneManager* scenes = nullptr;
  std::shared_ptr<LocalAdNetwork> net;
  GoogleMobileAdsDemoScript* ads = nullptr;
  UIMainController* mc = nullptr;
};

}  // namespace progtest
