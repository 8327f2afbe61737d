#pragma once
// The real menu scene "Start", headless: the hub, its window canvas, the
// soldier, the weapon catalogue and the advertising object on the local ad
// network. The content is a copy of the shipped folder in which every window
// the hub opens is a small probe window (so a push shows on the stacks
// whether or not the real window exists yet). The run's start-up object is
// made first, as the first scene would, so tests set its flags before the
// menu starts. Buttons are pressed with scripted touches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Localization.h"
#include "game/core/DateTime.h"
#include "game/data/GameConst.h"
#include "game/services/ads/AdsSetup.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "game/run/EngineBoot.h"
#include "game/startup/LoadingOnces.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/UIWindowPanel.h"
#include "game/ui/UiFramework.h"
#include "game/ui/hub/HubComponents.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "game/ui/notices/NoticeComponents.h"
#include "tests/support/PointerEvents.h"
#include "tests/support/FakeGamesService.h"
#include "tests/support/GameHooks.h"
#include "tests/support/GameWorld.h"

namespace hubtest {

using namespace eng;
using namespace outbreak;
namespace fs = std::filesystem;

inline constexpr float kDt = 1.f / 60.f;
inline constexpr const char* kElsewhere = "Elsewhere";

// Stands in for every window the hub opens; it blocks taps like a real one.
class HubProbeWindow : public UIBaseWindow {
 public:
  int enables = 0;
  void OnWindowEnable() override {
    ++enables;
    UIBaseWindow::OnWindowEnable();
  }
};

inline void RegisterOnce() {
  static bool done = [] {
    RegisterAllComponents();
    auto& r = ComponentRegistry::Global();
    RegisterHubComponents(r);
    // The tips, the counters and the reward notice the hub shows.
    RegisterNoticeComponents(r);
    auto b = r.Register<HubProbeWindow>("HubProbeWindow");
    RegisterWindowFields(b);
    return true;
  }();
  (void)done;
}

// Template names (below "UIInterface/") of every window the hub can open.
inline const std::vector<std::string>& ProbedWindows() {
  static const std::vector<std::string> names = {"MapChoosePlane", "ShopPlane",     "Setting",         "LeaderBoard",
                                                 "SelfProfile",    "LuckDrawPlane", "DailyBonus",      "RecieveReward",
                                                 "CharacterPlane", "GameQuitPlane", "FreeRewardPlane", "DailyTaskPlane",
                                                 "Loading"};
  return names;
}

inline constexpr const char* kProbeJson = R"({"name": "Probe", "components": [
  {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  {"type": "HubProbeWindow"}],
  "children": [{"name": "Content", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": "#000000C0", "raycastTarget": true}]}]})";

// 2026-03-15: day 74 of the year, the 15th of the month.
inline DateTime Day(int dayOfMarch) { return DateTime{2026, 3, dayOfMarch, 10, 0, 0}; }

class HubFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterOnce();
    Content::SetRoot("");
    const fs::path real = Content::Root();
    root = fs::temp_directory_path() / ("hub_content_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::copy(real, root, fs::copy_options::recursive);
    for (const std::string& n : ProbedWindows())
      std::ofstream(root / "templates/UIInterface" / (n + ".json")) << kProbeJson;
  }
  static void TearDownTestSuite() {
    Content::SetRoot("");
    Resources::ClearCache();
    Localization::Reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void SetUp() override {
    Content::SetRoot(root.string());
    Resources::ClearCache();
    Localization::Reset();
    Localization::SetLanguage("English");
    Prefs::Install(KeyValueStore::OpenInMemory());
    Random::InitState(7);
    Screen::SetSize(1280, 720);
    Input::SetSimulateTouchWithMouse(false);
    GameConst::GetInstance().currentNormalMapLevel = 1;
    UIWindowManager::GetInstance()->allWindowDic.clear();
    w.reset();
    // The world's own fixed step (0.02 s), without its ad service: tests install their own.
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    o.seed = 7;
    o.advertising = false;
    o.freshStore = false;
    o.contentRoot = root.string();
    w.game = std::make_unique<testsupport::GameWorld>(o);
    Localization::SetLanguage("English");
    w.game->clock().now = [this] { return today; };
    ui = UiSystems{};
    ui.input = w.game->services().input;
    ui.ui = w.game->services().ui;
    ui.events = w->GetSystem<EventSystem>();
    scenes = w.game->services().scenes;
    ASSERT_TRUE(scenes->Register("Start"));
    ASSERT_TRUE(scenes->Register(kElsewhere, [](World&) {}));
    // The first scene's start-up object, kept across scene loads.
    w->BeginConstruction();
    once = w->CreateObject("LoadingOnces")->AddComponent<LoadingOnces>();
    w->EndConstruction();
    ASSERT_EQ(LoadingOnces::Instance.get(), once);
    // The match counters are process-wide.
    once->playTimes = once->alreadyPlayTimes = 0;
    once->isRatedUsBad = false;
  }
  void TearDown() override {
    w.reset();
    UIWindowManager::GetInstance()->allWindowDic.clear();
    Localization::Reset();
  }

  // The advertising object on the local network; `filled`: whether loads get a video.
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

  // Loads the menu scene and runs its first frame (the hub's start).
  void EnterMenu() {
    ASSERT_TRUE(scenes->LoadScene("Start"));
    Frame();  // the scene is made at the end of this frame
    Frame();  // the hub's start
    hub = MapChoosePlane::Instance;
    mc = UIMainController::instance;
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(mc, nullptr);
  }
  // Leaves the menu for an empty scene, as a match would: the menu's weapon
  // catalogue saves itself on the way out.
  void LeaveMenu() {
    ASSERT_TRUE(scenes->LoadScene(kElsewhere));
    Frame();
    hub = nullptr;
    mc = nullptr;
  }
  // The menu scene, and the automatic sequence run (0.1 s after the start).
  void EnterMenuAndSettle() {
    EnterMenu();
    Seconds(0.2f);
  }

  void Frame() { w->Step(kDt); }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) Frame();
  }

  // Inactive objects too (the hub hides while a window is open).
  GameObject* Find(const char* name) const {
    for (const auto& o : w->objects())
      if (o->name == name && !o->destroyQueued()) return o.get();
    return nullptr;
  }
  Button* ButtonNamed(const char* name) const {
    GameObject* g = Find(name);
    return g ? g->GetComponent<Button>() : nullptr;
  }
  void Touch(InputEventType type, Vec2 p) { testsupport::FeedPointer(ui.input, type, p, 1); }
  void TapAt(Vec2 p) {
    Touch(InputEventType::TouchDown, p);
    Frame();
    Touch(InputEventType::TouchUp, p);
    Frame();
  }
  void Tap(const char* buttonName) {
    Button* b = ButtonNamed(buttonName);
    ASSERT_NE(b, nullptr) << buttonName;
    ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << buttonName;
    TapAt(b->GetComponent<RectTransform>()->worldRect().center());
  }
  void PressBack() {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = Key::Escape;
    ui.input->Feed(e);
    Frame();
    e.type = InputEventType::KeyUp;
    ui.input->Feed(e);
    Frame();
  }

  static bool Shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }
  std::vector<UIType> MainStack() const { return mc->windowStack(); }
  std::vector<UIType> PopUps() const { return mc->httpWindowStack(); }

  static fs::path root;
  DateTime today = Day(15);
  testsupport::GameWorldSlot w;
  UiSystems ui;
  SceneManager* scenes = nullptr;
  LoadingOnces* once = nullptr;
  std::shared_ptr<LocalAdNetwork> net;
  GoogleMobileAdsDemoScript* ads = nullptr;
  MapChoosePlane* hub = nullptr;
  UIMainController* mc = nullptr;
};

inline fs::path HubFixture::root;

}  // namespace hubtest
