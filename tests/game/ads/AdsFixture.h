#pragma once
// A headless world with the UI systems, the advertising object on the local
// stand-in network, a "watch video" button like the game's offers have, and
// helpers that touch the screen the way the window backend reports touches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/PointerEvents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/EventStringEnum.h"
#include "tests/support/GameHooks.h"
#include "tests/support/GameWorld.h"
#include "engine/ui/EventSystem.h"
#include "game/services/ads/AdsSetup.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/services/ads/LocalAdNetwork.h"
#include "tests/support/TaskCounts.h"

namespace ads_test {

using namespace eng;
using namespace outbreak;

inline constexpr float kDt = 1.f / 60.f;

// Settings with round numbers: ready at once, one second to load, five to watch.
inline LocalAdSettings TestSettings() {
  LocalAdSettings s;
  s.initDelay = 0;
  s.loadDelay = 1;
  s.adDuration = 5;
  return s;
}

// What a caller of ShowRewardAd was told.
struct Answers {
  std::vector<bool> got;
  std::function<void(bool)> Callback() {
    return [this](bool ok) { got.push_back(ok); };
  }
};

class AdsWorld {
 public:
  // With the UI: the shared headless game world, without its ad service (each
  // test installs its own scripted network). Without: a bare world.
  explicit AdsWorld(bool withUi = true)
      : game(withUi ? std::make_unique<testsupport::GameWorld>(GameOptions()) : nullptr),
        bare(withUi ? nullptr : std::make_unique<World>()),
        w(game ? game->world() : *bare) {
    Screen::SetSize(1280, 720);
    if (withUi) {
      ui.input = game->services().input;
      ui.ui = game->services().ui;
      ui.events = w.GetSystem<EventSystem>();
    }
    taskCounts = testsupport::ScopedListener(EventStringEnum::OnTaskCount, [this](int type, int count) {
      tasks.push_back({type, count});
    });
  }
  testsupport::ScopedListener taskCounts;

  GoogleMobileAdsDemoScript* Install(LocalAdSettings s = TestSettings()) {
    net = std::make_shared<LocalAdNetwork>(std::move(s));
    ads = InstallAdvertising(w, net);
    return ads;
  }

  void Frame() { w.Step(kDt); }
  void RunFor(float seconds) {
    int n = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < n; ++i) Frame();
  }
  double now() const { return w.clock().unscaledTime; }
  size_t requests() const { return net->loadRequests().size(); }
  // Steps until pred holds; the time it first held (-1: not within `limit` seconds).
  double RunUntil(const std::function<bool()>& pred, float limit) {
    double start = now();
    while (!pred()) {
      if (now() - start > limit) return -1;
      Frame();
    }
    return now();
  }
  // Steps until the network has seen `count` load requests; the seconds it took (-1: not within `limit`).
  double RunUntilRequests(size_t count, float limit) {
    double start = now();
    while (requests() < count) {
      if (now() - start > limit) return -1;
      Frame();
    }
    return now() - start;
  }

  // A "watch video" button in the lower left, as an offer in a game window has.
  Button* VideoButton(std::function<void()> onClick) {
    GameObject* canvasObj = w.CreateObject("Offer");
    canvasObj->AddComponent<Canvas>();
    GameObject* g = w.CreateObject("Button_Video", canvasObj);
    auto* rt = RectTransform::Of(g);
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {100, 100};
    rt->sizeDelta = {200, 80};
    g->AddComponent<Image>();
    auto* b = g->AddComponent<Button>();
    b->onClick.AddListener(std::move(onClick));
    return b;
  }

  // Touches in screen pixels, y up (the window reports y down).
  void Touch(InputEventType type, Vec2 p, int64_t finger = 0) { testsupport::FeedPointer(ui.input, type, p, finger); }
  void Tap(Vec2 p) {
    Touch(InputEventType::TouchDown, p);
    Frame();
    Touch(InputEventType::TouchUp, p);
    Frame();
  }
  static Vec2 CenterOf(GameObject* g) { return RectTransform::Of(g)->worldRect().center(); }
  void Tap(GameObject* g) {
    ASSERT_TRUE(g);
    Tap(CenterOf(g));
  }
  GameObject* AdPart(const char* path) const {
    GameObject* s = net->screen();
    if (!s) return nullptr;
    Transform* t = s->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  bool AdOnScreen() const { return net->screen() && net->screen()->activeInHierarchy(); }

  // The world's own fixed step, 0.02 s.
  static testsupport::GameWorldOptions GameOptions() {
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    o.advertising = false;
    return o;
  }
  std::unique_ptr<testsupport::GameWorld> game;
  std::unique_ptr<World> bare;
  World& w;
  UiSystems ui;
  std::shared_ptr<LocalAdNetwork> net;
  GoogleMobileAdsDemoScript* ads = nullptr;
  std::vector<std::pair<int, int>> tasks;
  LogCapture log;
};

class AdsTest : public ::testing::Test, public AdsWorld {};

}  // namespace ads_test
