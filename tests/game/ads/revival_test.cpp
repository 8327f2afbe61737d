// The zombie-level revival offer runs on the advertising object: the player
// dies, presses the panel's video button, and the video's end revives them.
#include "tests/support/PointerEvents.h"
#include "AdsFixture.h"
#include "tests/game/fps_player/PlayerFixture.h"

namespace ads_test {
namespace {

// Accepts the revival offer, so a lethal hit leaves the player waiting instead of finally dead,
// and counts the respawns that follow.
struct Host : IPlayerRevivalHost {
  int respawns = 0;
  bool OfferRevival() override { return true; }
  void RespawnPlayer() override { ++respawns; }
};
struct Arsenal : IPlayerArsenal {
  void RefillAndDrawFirstWeapon() override {}
};

// The HUD's zombie revival panel as far as the video goes: its button plays a
// video and answers the player with the video's outcome.
struct RevivalPanel : IRevivalPanel {
  // The player's pending answer. While it is empty there is no open offer, and a video's outcome
  // goes nowhere.
  std::function<void(bool)> callback;
  eng::Ref<GameObject> button;
  void ShowNormalRevivalPlane(std::function<void(bool)> cb) override {
    callback = std::move(cb);
    button->SetActive(true);
  }
  void ShowRevivalPlane(int, std::function<void(bool)>) override {}
  void OnClickShowNormalRevivalVideo() {
    RewardedVideo().ShowRewardAd([this](bool ok) {
      if (!callback) return;
      // The callback is taken out and cleared before it is called, so that a new offer made from
      // inside it would not be wiped. A moved-from function has no specified state, hence the
      // explicit null.
      auto cb = std::move(callback);
      callback = nullptr;
      button->SetActive(false);
      cb(ok);
    });
  }
};

// Joins a player rig, a small HUD with the video button and the advertising object in one world,
// so that a tap travels the whole way from pointer input to the player's revival.
class Revival : public fps_test::PlayerTest {
 protected:
  void SetUp() override {
    Screen::SetSize(1280, 720);
    Input::SetSimulateTouchWithMouse(false);
    ui = InstallUi(w);
    Floor();
    rig = MakePlayer(Vec3(0, 0.05f, 0));
    rig.player->revivalHost = &host;
    rig.player->revivalPanel = &panel;
    rig.player->arsenal = &arsenal;

    GameObject* hud = w.CreateObject("HUD");
    hud->AddComponent<Canvas>();
    GameObject* b = w.CreateObject("Button_Video", hud);
    auto* rt = RectTransform::Of(b);
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {240, 90};
    b->AddComponent<Image>();
    b->AddComponent<Button>()->onClick.AddListener([this] { panel.OnClickShowNormalRevivalVideo(); });
    // Hidden until the player's death makes the offer, which shows it.
    b->SetActive(false);
    panel.button = eng::Ref<GameObject>(b);

    net = std::make_shared<LocalAdNetwork>(TestSettings());
    InstallAdvertising(w, net);
    // Leaves time for start-up and the 1 s load. If the video is not there afterwards, the failed
    // assertion in SetUp keeps the test body from running.
    Run(1.5f);
    ASSERT_TRUE(RewardedVideo().IsRewardLoaded());
  }
  // Press and release get a frame each, so that the UI sees them as two separate events. A tap
  // therefore moves the world on by two frames.
  void TapAt(Vec2 p) {
    for (InputEventType type : {InputEventType::TouchDown, InputEventType::TouchUp}) {
      testsupport::FeedPointer(ui.input, type, p);
      w.Step(fps_test::kDt);
    }
  }
  void TapVideoButton() { TapAt(AdsWorld::CenterOf(panel.button.get())); }
  void TapClose() {
    Transform* t = net->screen()->transform()->Find("Button_Close");
    ASSERT_TRUE(t);
    TapAt(AdsWorld::CenterOf(t->gameObject()));
  }

  UiSystems ui;
  fps_test::Rig rig;
  Host host;
  Arsenal arsenal;
  RevivalPanel panel;
  std::shared_ptr<LocalAdNetwork> net;
};

// The two runs bracket the video's end: at 4.5 s it is still playing, and at 5.2 s it has finished
// and its answer has arrived.
TEST_F(Revival, WatchingTheVideoToItsEndRevivesThePlayer) {
  rig.player->ApplyDamage(200, 1, nullptr, false, KillType::ShotGun);
  ASSERT_TRUE(rig.player->awaitingRevival);
  ASSERT_TRUE(panel.button->activeSelf());
  TapVideoButton();
  ASSERT_TRUE(net->isShowing());
  Run(4.5f);
  EXPECT_TRUE(rig.player->awaitingRevival) << "not before the video's end";
  EXPECT_EQ(rig.player->hitPoints, 0.f);
  Run(0.7f);
  EXPECT_FALSE(rig.player->awaitingRevival);
  EXPECT_FALSE(rig.player->finalDeath);
  EXPECT_EQ(rig.player->hitPoints, rig.player->maximumHitPoints);
  EXPECT_EQ(host.respawns, 1);
  EXPECT_FALSE(panel.button->activeSelf());
}

// Closing early brings no answer, so the panel keeps its callback and its button stays up. The
// second tap therefore serves the same offer without another death.
TEST_F(Revival, ClosingTheVideoEarlyLeavesTheOfferOpenForTheNextVideo) {
  rig.player->ApplyDamage(200, 1, nullptr, false, KillType::ShotGun);
  TapVideoButton();
  Run(1.f);
  TapClose();
  EXPECT_FALSE(net->isShowing());
  // Longer than the video would have run, so a late answer from the closed one would show here. It
  // also gives the next video time to load.
  Run(6.f);
  EXPECT_TRUE(rig.player->awaitingRevival) << "no answer: neither revived nor dead";
  EXPECT_FALSE(rig.player->finalDeath);
  EXPECT_EQ(host.respawns, 0);
  // The next video has come in meanwhile; this one is watched through.
  ASSERT_TRUE(RewardedVideo().IsRewardLoaded());
  TapVideoButton();
  Run(5.2f);
  EXPECT_FALSE(rig.player->awaitingRevival);
  EXPECT_EQ(host.respawns, 1);
}

}  // namespace
}  // namespace ads_test
