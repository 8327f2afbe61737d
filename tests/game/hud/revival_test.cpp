// The zombie revival panel from the player's death to the video's end, on
// the local advertising network, pressed through the screen.
#include "tests/game/hud/hud_fixture.h"

using namespace hudtest;

namespace {

// Setup kills the player through the ordinary damage call, so every test starts with the player
// awaiting revival and the panel open. From there the tests let the bar run out, or press the
// video button and let the video finish, close early or fail; the outcome is read from the
// player's flags and the host's respawn count.
class ZombieRevival : public HudTest {
 protected:
  void SetUp() override {
    Boot();
    InstallAds();
    rig.player->ApplyDamage(500, 1, nullptr, false, KillType::ShotGun);
    ASSERT_TRUE(rig.player->awaitingRevival) << "the HUD did not plug its panel into the player";
    ASSERT_TRUE(Shown(hud->revivalNormalPlane));
  }
  void TapClose() {
    Transform* t = net->screen()->transform()->Find("Button_Close");
    ASSERT_TRUE(t);
    TapAt(CenterOf(t->gameObject()));
  }
};

TEST_F(ZombieRevival, BarDrainsOverTheWaitAndThenThePlayerDies) {
  // Half the bar after 2.5 s means a five-second wait: the player still lives at 4.8 s and is dead
  // at 5.2 s.
  Run(2.5f);
  EXPECT_NEAR(hud->fillAmountNormalImg->fillAmount, 0.5f, 0.03f);
  Run(2.3f);
  EXPECT_FALSE(rig.player->finalDeath);
  Run(0.4f);
  EXPECT_TRUE(rig.player->finalDeath);
  EXPECT_FALSE(Shown(hud->revivalNormalPlane));
  EXPECT_EQ(host.respawns, 0);
}

TEST_F(ZombieRevival, WatchingTheVideoToItsEndRevives) {
  Run(1.f);
  Tap(hud->_showNormalRevivalVideoBtn.get());
  ASSERT_TRUE(net->isShowing());
  Run(4.5f);  // past the bar's own time: the drain stopped with the press
  EXPECT_TRUE(rig.player->awaitingRevival);
  EXPECT_TRUE(Shown(hud->revivalNormalPlane));
  Run(1.f);
  EXPECT_FALSE(rig.player->awaitingRevival);
  EXPECT_FALSE(rig.player->finalDeath);
  EXPECT_EQ(rig.player->hitPoints, rig.player->maximumHitPoints);
  EXPECT_EQ(host.respawns, 1);
  EXPECT_FALSE(Shown(hud->revivalNormalPlane));
}

TEST_F(ZombieRevival, ClosingTheVideoEarlyLetsThePlayerDieAtOnce) {
  Tap(hud->_showNormalRevivalVideoBtn.get());
  ASSERT_TRUE(net->isShowing());
  Run(1.f);
  // No frame is run after this tap's own handling, so the death may not wait for a later timer.
  TapClose();
  EXPECT_FALSE(net->isShowing());
  EXPECT_TRUE(rig.player->finalDeath) << "the closed video must not leave the player hanging";
  EXPECT_FALSE(Shown(hud->revivalNormalPlane));
  EXPECT_EQ(host.respawns, 0);
}

TEST_F(ZombieRevival, AVideoThatCannotBeShownGivesTheDrainBack) {
  // Makes the next show attempt fail; the request stays pending until that outcome arrives.
  net->settings().showScript = {AdShowOutcome::Fail};
  Tap(hud->_showNormalRevivalVideoBtn.get());
  EXPECT_TRUE(hud->revivalVideoPending());
  Run(1.f);
  EXPECT_FALSE(hud->revivalVideoPending());
  EXPECT_TRUE(Shown(hud->revivalNormalPlane));
  // Six seconds cover the full five-second drain, even if it starts afresh.
  EXPECT_TRUE(RunUntil(6.f, [&] { return rig.player->finalDeath; })) << "the player is never left hanging";
}

}  // namespace
