/*
 * Gives each HUD test a small match to act on, built from process-wide singletons that it resets
 * itself. A test body calls Boot before anything else; it installs a fresh store, screen size and
 * weapon catalogue, then brings up the HUD and the counters in one construction and runs one
 * frame. From there tests set the player's health, call the HUD or tap its buttons, and step
 * frames so the changes take effect. Task counts arrive through a listener that TearDown releases,
 * along with the other globals that point into the test's world.
 */
#pragma once
// A headless match scene with the real HUD and on-screen controls templates,
// the match counters, the weapon catalogue and a player rig; the advertising
// object runs on the local stand-in network. Buttons are pressed with
// scripted touches through the event system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/PointerEvents.h"
#include "engine/audio/AudioAnimComponents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/GameHooks.h"
#include "game/core/EventStringEnum.h"
#include "game/combat/WeaponBehavior.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConst.h"
#include "game/data/WeaponManager.h"
#include "game/hud/customize/CustomizeComponents.h"
#include "game/hud/indicators/IndicatorComponents.h"
#include "game/hud/ChangeControlMotion.h"
#include "game/hud/ControlsComponents.h"
#include "game/hud/HudComponents.h"
#include "game/hud/SimpleHUD.h"
#include "game/core/TaskTypes.h"
#include "game/services/ads/AdsSetup.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "game/startup/GameManager.h"
#include "game/ui/settings/SettingsComponents.h"
#include "tests/game/fps_player/PlayerFixture.h"
#include "tests/support/TaskCounts.h"

namespace hudtest {

using namespace eng;
using namespace outbreak;

// The registry is global and outlives each test's world, so the static initialiser registers the
// types on the first Boot of the process and later calls do nothing.
inline void RegisterOnce() {
  static bool done = [] {
    auto& r = ComponentRegistry::Global();
    RegisterUiComponents(r);
    RegisterAudioAnimComponents(r);
    RegisterControlsComponents(r);
    RegisterHudComponents(r);
    RegisterCustomizeComponents(r);
    RegisterIndicatorComponents(r);
    RegisterSettingsComponents(r);
    r.Register<GameManager>("GameManager");
    return true;
  }();
  (void)done;
}

struct Host : IPlayerRevivalHost {
  int respawns = 0;
  bool OfferRevival() override { return true; }
  void RespawnPlayer() override { ++respawns; }
};
struct Arsenal : IPlayerArsenal {
  void RefillAndDrawFirstWeapon() override {}
};

class HudTest : public fps_test::PlayerTest {
 protected:
  void Boot(Vec2 screen = {1280, 720}, bool withControls = false) {
    RegisterOnce();
    Content::SetRoot("");
    Resources::ClearCache();
    // A new in-memory store for each boot, so nothing one test saves reaches the next test or the
    // disk.
    Prefs::Install(KeyValueStore::OpenInMemory());
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Input::SetSimulateTouchWithMouse(false);
    // The layout test switches team mode on after booting; the setting lives in a singleton, so it
    // is put back here for whichever test runs next.
    GameConst::GetInstance().isTeamMode = false;
    taskCounts = testsupport::ScopedListener(EventStringEnum::OnTaskCount,
                                             [this](int type, int n) { tasks.emplace_back(type, n); });
    ui.input = game.services().input;
    ui.ui = game.services().ui;
    Floor();
    rig = MakePlayer(Vec3(0, 0.05f, 0));
    rig.player->revivalHost = &host;
    rig.player->arsenal = &arsenal;
    GameObject* wmObj = w.CreateObject("WeaponManager");
    wmObj->SetActive(false);
    weapons = wmObj->AddComponent<WeaponManager>();
    WeaponManager::Instance = weapons;
    // The order fixes the catalogue indices, USP 0 to AWP 3; the weapon picture test clamps to
    // this range and compares the two ends.
    for (const char* n : {"USP", "Knife", "AK47", "AWP"}) {
      WeaponItem item;
      item.displayName = n;
      weapons->weapons.push_back(item);
    }
    // One scene load: the counters come up after the HUD, as they may in a map.
    w.BeginConstruction();
    if (withControls) controls = Resources::Instantiate(w, Resources::LoadTemplate("UIInterface/Controls/UIControls"));
    GameObject* obj = Resources::Instantiate(w, Resources::LoadTemplate("UIInterface/HUD/SimpleHUD"));
    ASSERT_NE(obj, nullptr) << "the HUD template did not load";
    hud = obj->GetComponent<SimpleHUD>();
    w.CreateObject("GameManager")->AddComponent<GameManager>();
    w.EndConstruction();
    ASSERT_NE(hud, nullptr);
    // Tests such as the ammunition one read the HUD straight after Boot, so it has already been
    // through one frame by then.
    Frame();
  }
  // The ad takes 1 s to load with no initial delay; running 1.5 s leaves half a second to spare
  // before the check that a reward video is ready.
  void InstallAds() {
    LocalAdSettings s;
    s.initDelay = 0;
    s.loadDelay = 1;
    s.adDuration = 5;
    net = std::make_shared<LocalAdNetwork>(std::move(s));
    InstallAdvertising(w, net);
    Run(1.5f);
    ASSERT_TRUE(RewardedVideo().IsRewardLoaded());
  }
  testsupport::ScopedListener taskCounts;

  // The listener captures this fixture and must go before it does. The weapon manager's global is
  // cleared only if it still points to the one Boot made.
  void TearDown() override {
    taskCounts.Reset();
    SetRewardedVideo(nullptr);
    if (WeaponManager::Instance == weapons) WeaponManager::Instance = nullptr;
    Screen::SetSize(1280, 720);
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) w.Step(fps_test::kDt);
  }
  // Press and release each get a frame of their own, so one tap moves the match on by two frames.
  void TapAt(Vec2 p) {
    for (InputEventType type : {InputEventType::TouchDown, InputEventType::TouchUp}) {
      testsupport::FeedPointer(ui.input, type, p, 1);
      Frame();
    }
  }
  static Vec2 CenterOf(GameObject* g) { return RectTransform::Of(g)->worldRect().center(); }
  void Tap(GameObject* g) {
    ASSERT_TRUE(g && g->activeInHierarchy()) << "nothing to tap";
    TapAt(CenterOf(g));
  }
  // A null button becomes a null object, which fails with "nothing to tap" instead of being
  // dereferenced.
  void Tap(Button* b) { Tap(b ? b->gameObject() : nullptr); }
  GameObject* Part(const std::string& path) const {
    Transform* t = hud->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  static bool Shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
  // Adds up the reported amounts for one task type, not the number of reports: two reports of 1
  // and 3 give 4.
  int Tasks(int type) const {
    int n = 0;
    for (auto& t : tasks) n += t.first == type ? t.second : 0;
    return n;
  }

  UiSystems ui;
  fps_test::Rig rig;
  Host host;
  Arsenal arsenal;
  // The world owns these objects. They are null until Boot, and the controls stay null unless Boot
  // is asked for them.
  WeaponManager* weapons = nullptr;
  GameObject* controls = nullptr;
  SimpleHUD* hud = nullptr;
  std::shared_ptr<LocalAdNetwork> net;
  std::vector<std::pair<int, int>> tasks;
};

}  // namespace hudtest
