#pragma once
// Headless worlds for the shared notices, built from the shipped templates:
// a menu (the real window canvas with its window manager, the audio manager
// and, when asked, the advertising object on the local stand-in network) or
// a match (no window manager). Buttons are pressed with scripted touches.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioAnimComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "game/core/AudioManager.h"
#include "game/core/GameUtility.h"
#include "game/core/Localization.h"
#include "game/startup/MatchSession.h"
#include "game/services/ads/AdsSetup.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/UiFramework.h"
#include "game/ui/notices/NoticeComponents.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PointerEvents.h"

namespace noticetest {

using namespace eng;
using namespace outbreak;

inline constexpr float kDt = 1.f / 60.f;

inline void RegisterOnce() {
  static bool done = [] {
    RegisterAllComponents();
    return true;
  }();
  (void)done;
}

class NoticesWorld : public ::testing::Test {
 protected:
  // `menu`: with the window canvas and its window manager; otherwise a match scene.
  void Boot(bool menu, Vec2 screen = {1280, 720}) {
    RegisterOnce();
    UIWindowManager::GetInstance()->allWindowDic.clear();
    world.reset();
    // The world's own fixed step, 0.02 s.
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    o.advertising = false;
    world.game = std::make_unique<testsupport::GameWorld>(o);
    MatchSession::Instance().isRatedUsBad = false;
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    ui = UiSystems{};
    ui.input = world.game->services().input;
    ui.ui = world.game->services().ui;
    ui.ui->SetDrawWithoutOutput(true);  // headless, but these tests look at what is drawn
    ui.events = world->GetSystem<EventSystem>();
    audio = world->CreateObject("AudioManager")->AddComponent<AudioManager>();
    // Pitch 0 keeps every effect voice where it started, so each one started can be counted.
    audio->soundSource()->pitch = 0;
    if (menu) {
      GameObject* canvas = Resources::Instantiate(*world, Resources::LoadTemplate("UIInterface/Windows/UIRoot"));
      ASSERT_NE(canvas, nullptr);
      mc = canvas->GetComponent<UIMainController>();
      ASSERT_EQ(UIMainController::instance, mc);
    }
    Frame();
  }
  void TearDown() override {
    world.reset();
    Screen::SetSize(1280, 720);
    Localization::Reset();
  }

  GoogleMobileAdsDemoScript* InstallAds() {
    LocalAdSettings s;
    s.initDelay = 0;
    s.loadDelay = 1;
    s.adDuration = 5;
    net = std::make_shared<LocalAdNetwork>(s);
    return InstallAdvertising(*world, net);
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) world->Step(kDt);
  }
  void Seconds(float s) { Frame(static_cast<int>(s / kDt + 0.5f)); }

  static Vec2 CenterOf(Button* b) { return RectTransform::Of(b->gameObject())->worldRect().center(); }
  void Tap(Button* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << b->gameObject()->path() << " is hidden";
    Vec2 p = CenterOf(b);
    testsupport::FeedPointer(ui.input, InputEventType::TouchDown, p, 1);
    Frame();
    testsupport::FeedPointer(ui.input, InputEventType::TouchUp, p, 1);
    Frame();
  }
  // A button of `root` by object name.
  static Button* ButtonIn(GameObject* root, const std::string& name) {
    return root ? GameUtility::FindDeepChild<Button>(root->transform(), name) : nullptr;
  }
  static Text* TextIn(GameObject* root, const std::string& name) {
    return root ? GameUtility::FindDeepChild<Text>(root->transform(), name) : nullptr;
  }
  // Effect voices started for a clip since the world began.
  int EffectsStarted(const std::string& clip) const {
    int n = 0;
    for (auto& v : audio->soundSource()->voices()) n += v.clip == clip;
    return n;
  }

  testsupport::GameWorldSlot world;
  UiSystems ui;
  AudioManager* audio = nullptr;
  UIMainController* mc = nullptr;
  std::shared_ptr<LocalAdNetwork> net;
};

}  // namespace noticetest
