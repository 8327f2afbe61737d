// The player controller: damage and healing, death and the revival offer,
// bullet time.
#include <functional>
#include <limits>

#include "PlayerFixture.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/fps/ai/IDamageable.h"
#include "game/fps/player/FpsPlayerComponents.h"

namespace fps_test {
namespace {

// One living player with no match controller, panel or arsenal attached. The revival and bullet
// time fixtures build on this one.
class HealthTest : public PlayerTest {
 protected:
  void SetUp() override {
    Floor();
    r = MakePlayer(Vec3(0, 0.05f, 0));
    w.Step(kDt);
  }
  Rig r;
};

// One hit: the health before it, the damage, the health expected after, and whether it ends in
// final death.
struct DamageCase {
  const char* name;
  float start;
  float damage;
  float after;
  bool final;
};

TEST_F(HealthTest, DamageSubtractsAndStopsAtZero) {
  // Every ordered comparison with NaN is false, so a simple test for damage of zero or less would
  // let it through and turn the health into NaN.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const DamageCase cases[] = {
      {"hit", 100, 30, 70, false},
      {"exactly lethal", 30, 30, 0, true},
      {"overkill", 20, 500, 0, true},
      {"negative is no heal", 50, -20, 50, false},
      {"zero", 50, 0, 50, false},
      {"not a number", 50, nan, 50, false},
      {"a sliver left", 10, 9.99f, 0.01f, false},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    r.player->hitPoints = c.start;
    // One player serves all cases, and the dead ignore further hits, so the marks of a lethal case
    // must be cleared before the next.
    r.player->finalDeath = false;
    r.player->restarting = false;
    r.player->ApplyDamage(c.damage, 3, nullptr, false, KillType::Sniper);
    EXPECT_NEAR(r.player->hitPoints, c.after, 1e-4f);
    EXPECT_EQ(r.player->finalDeath, c.final);
  }
}

TEST_F(HealthTest, DeathHappensOnceAndLaterHitsChangeNothing) {
  // Exactly the full health, so zero already counts as dead.
  r.player->ApplyDamage(100, 4, nullptr, true, KillType::Melee);
  EXPECT_EQ(r.player->hitPoints, 0.f);
  EXPECT_TRUE(r.player->finalDeath) << "no match controller: no revival to offer";
  EXPECT_TRUE(r.player->restarting);
  EXPECT_EQ(r.player->lastAttackerId, 4);
  EXPECT_TRUE(r.player->lastHitMelee);
  r.player->ApplyDamage(10, 7, nullptr, false, KillType::ShotGun);
  // Attacker 4 stays on record: a hit on a dead player must not take over the kill.
  EXPECT_EQ(r.player->lastAttackerId, 4);
  r.player->HealPlayer(50, false);
  EXPECT_EQ(r.player->hitPoints, 0.f) << "the dead are revived, not healed";
}

TEST_F(HealthTest, HealingIsCappedAtTheMaximum) {
  r.player->hitPoints = 50;
  r.player->HealPlayer(30, false);
  EXPECT_EQ(r.player->hitPoints, 80.f);
  r.player->HealPlayer(50, false);
  EXPECT_EQ(r.player->hitPoints, 100.f);
  // A negative heal is ignored and does not act as damage.
  r.player->HealPlayer(-40, false);
  EXPECT_EQ(r.player->hitPoints, 100.f);
  // The second argument raises the cap from 100 to 200, so 100 + 50 gives 150 and the 500 below
  // stops at 200.
  r.player->HealPlayer(50, true);
  EXPECT_EQ(r.player->hitPoints, 150.f);
  r.player->HealPlayer(500, true);
  EXPECT_EQ(r.player->hitPoints, 200.f);
}

TEST_F(HealthTest, InvulnerablePlayerTakesNoDamage) {
  r.player->invulnerable = true;
  r.player->ApplyDamage(1000, 2, nullptr, false, KillType::Grenda);
  EXPECT_EQ(r.player->hitPoints, 100.f);
  r.player->invulnerable = false;
  // The same attacker and kind of damage get through once the flag is off, so it was the flag that
  // stopped the first hit.
  r.player->ApplyDamage(25, 2, nullptr, false, KillType::Grenda);
  EXPECT_EQ(r.player->hitPoints, 75.f);
}

TEST_F(HealthTest, EnemyDamageReachesThePlayerThroughItsColliders) {
  // The hand hangs below the eye and has no player component of its own, so DamageObject has to
  // find the player among its parents.
  GameObject* limb = w.CreateObject("Hand", r.eye());
  EXPECT_TRUE(DamageObject(limb, 15, 9, nullptr, true, KillType::Melee));
  EXPECT_EQ(r.player->hitPoints, 85.f);
  EXPECT_EQ(r.player->lastAttackerId, 9);
}

TEST(FpsPlayerRegistryTest, ComponentsAreCreatedAndFilledByName) {
  ComponentRegistry reg;
  RegisterFpsPlayerComponents(reg);
  for (const char* n :
       {"FPSPlayer", "FPSRigidBodyWalker", "InputControl", "SmoothMouseLook", "CameraControl", "Ladder", "WaterZone"})
    EXPECT_TRUE(reg.Has(n)) << n;
  auto type = reg.Find("FPSRigidBodyWalker");
  ASSERT_TRUE(type);
  auto c = type->Create();
  std::vector<std::string> errors;
  auto json = Json::Parse(R"({"walkSpeed": 5.5, "stepHeight": 0.2})");
  ASSERT_TRUE(json);
  ASSERT_TRUE(reg.Fill(*c, *type, *json, errors));
  // The component was created from the type registered under this name, which is what makes the
  // unchecked cast valid.
  auto* walker = static_cast<FPSRigidBodyWalker*>(c.get());
  EXPECT_EQ(walker->walkSpeed, 5.5f);
  EXPECT_EQ(walker->stepHeight, 0.2f);
  auto bad = Json::Parse(R"({"walkSpeed": "fast"})");
  // Text in a number field makes Fill fail, and the walker keeps the 5.5 from the good data.
  EXPECT_FALSE(reg.Fill(*c, *type, *bad, errors));
  EXPECT_EQ(walker->walkSpeed, 5.5f);
}

// Stand-ins for the match controller, the HUD, the weapons and the ad service.
struct Host : IPlayerRevivalHost {
  bool offer = true;
  int respawns = 0;
  bool OfferRevival() override { return offer; }
  void RespawnPlayer() override { ++respawns; }
};
struct Panel : IRevivalPanel {
  int shown = 0;
  // Starts at a value that no test uses as a participant id, so a match proves that the id was
  // passed on.
  int target = -2;
  // Kept and not called, so a test decides when the offer is answered, how, and how often.
  std::function<void(bool)> answer;
  void ShowNormalRevivalPlane(std::function<void(bool)> cb) override {
    ++shown;
    answer = std::move(cb);
  }
  void ShowRevivalPlane(int targetId, std::function<void(bool)> cb) override {
    ++shown;
    target = targetId;
    answer = std::move(cb);
  }
};
// Reports a team match, which sends a death down its own path, and records what it is told about
// it.
struct TeamHost : Host {
  int dier = -1, killer = -1;
  KillType how = KillType::Melee;
  GameObject* killerObj = nullptr;
  bool IsTeamOrSoloMatch() const override { return true; }
  void OnEnemyDeath(int d, int k, KillType t) override {
    dier = d;
    killer = k;
    how = t;
  }
  // Knows the killer only after OnEnemyDeath has stored the id, so the death has to be reported
  // before the object is asked for.
  GameObject* GetParticipantObject(int id) override { return id == killer ? killerObj : nullptr; }
};
struct Arsenal : IPlayerArsenal {
  int refills = 0;
  void RefillAndDrawFirstWeapon() override { ++refills; }
};
struct Video : IRewardedVideo {
  bool loaded = true;
  bool IsRewardLoaded() override { return loaded; }
  // Answers at once, as if the video had been watched to the end.
  void ShowRewardAd(std::function<void(bool)> cb) override { cb(true); }
};

class RevivalTest : public HealthTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it makes the player that the lines below write to.
    HealthTest::SetUp();
    r.player->revivalHost = &host;
    r.player->revivalPanel = &panel;
    r.player->arsenal = &arsenal;
  }
  // The ad service is shared by the whole program, while video belongs to this fixture. Left set,
  // it would point to a destroyed object in later tests.
  void TearDown() override { SetRewardedVideo(nullptr); }
  Host host;
  Panel panel;
  Arsenal arsenal;
  Video video;
};

TEST_F(RevivalTest, StandInAdServiceHasNoVideoSoThePlayerFinallyDies) {
  EXPECT_FALSE(RewardedVideo().IsRewardLoaded());
  bool called = false, answer = true;
  RewardedVideo().ShowRewardAd([&](bool ok) {
    called = true;
    answer = ok;
  });
  EXPECT_TRUE(called);
  EXPECT_FALSE(answer);

  r.player->ApplyDamage(200, 1, nullptr, false, KillType::ShotGun);
  // The host would offer a revival, but without a loaded video the panel is never opened.
  EXPECT_EQ(panel.shown, 0);
  EXPECT_TRUE(r.player->finalDeath);
  EXPECT_EQ(host.respawns, 0);
}

TEST_F(RevivalTest, AcceptedRevivalRestoresThePlayerOnce) {
  SetRewardedVideo(&video);
  r.player->ApplyDamage(200, 1, nullptr, false, KillType::ShotGun);
  ASSERT_EQ(panel.shown, 1);
  EXPECT_TRUE(r.player->awaitingRevival);
  EXPECT_FALSE(r.player->finalDeath) << "not final while the offer is open";

  // Copied out of the panel so that the very same callback can be called a second time below.
  auto answer = panel.answer;
  answer(true);
  EXPECT_EQ(r.player->hitPoints, 100.f);
  EXPECT_FALSE(r.player->finalDeath);
  EXPECT_FALSE(r.player->awaitingRevival);
  EXPECT_EQ(arsenal.refills, 1);
  EXPECT_EQ(host.respawns, 1);

  // The first answer closed the offer. If this one still counted, it would mark a living player as
  // finally dead.
  answer(false);  // a stale second answer
  EXPECT_EQ(r.player->hitPoints, 100.f);
  EXPECT_FALSE(r.player->finalDeath);
  EXPECT_EQ(host.respawns, 1);
}

TEST_F(RevivalTest, DeclinedOrUnofferedRevivalIsFinal) {
  SetRewardedVideo(&video);
  r.player->ApplyDamage(200, 1, nullptr, false, KillType::ShotGun);
  ASSERT_EQ(panel.shown, 1);
  panel.answer(false);
  EXPECT_TRUE(r.player->finalDeath);
  EXPECT_EQ(arsenal.refills, 0);

  // Brings the player back even from a final death, which also sets up the second death below.
  r.player->RevivePlayer();  // a later revival by the match is still possible
  ASSERT_EQ(r.player->hitPoints, 100.f);
  host.offer = false;  // e.g. the level is already over
  r.player->ApplyDamage(200, 1, nullptr, false, KillType::ShotGun);
  // Still the one from the first death: no new offer was made.
  EXPECT_EQ(panel.shown, 1);
  EXPECT_TRUE(r.player->finalDeath);
}

TEST_F(RevivalTest, DestroyedHudCountsAsNoPanel) {
  SetRewardedVideo(&video);
  GameObject* hud = w.CreateObject("HUD");
  // Ties the panel to the life of the HUD object. The panel itself stays alive, so only the loss
  // of its owner can empty the reference.
  r.player->revivalPanel = ServiceRef<IRevivalPanel>(&panel, hud);
  w.Destroy(hud);
  w.Step(kDt);
  r.player->ApplyDamage(200, 1, nullptr, false, KillType::ShotGun);
  EXPECT_EQ(panel.shown, 0);
  EXPECT_TRUE(r.player->finalDeath);
}

TEST_F(RevivalTest, TeamMatchDeathIsReportedAndTheCameraFollowsTheKiller) {
  // No rewarded video is set in this test, yet the panel opens: a team match does not depend on
  // one.
  TeamHost team;
  team.killerObj = w.CreateObject("3");
  // Seen from an eye 1.6 up, the target is 10 along x and 1 down, so forward.x is 10 / sqrt(101) =
  // 0.995, just above the bound used below.
  team.killerObj->transform()->SetPosition(Vec3(10, 0.6f, 0));
  r.player->revivalHost = &team;
  r.player->ApplyDamage(120, 3, team.killerObj, false, KillType::Sniper);
  EXPECT_EQ(team.dier, 0);
  EXPECT_EQ(team.killer, 3);
  EXPECT_EQ(team.how, KillType::Sniper);
  EXPECT_TRUE(r.player->dead);
  EXPECT_FALSE(r.player->finalDeath) << "team matches always respawn";
  ASSERT_EQ(panel.target, 3);
  Run(0.1f);
  EXPECT_GT(r.look->transform()->forward().x, 0.99f);

  panel.answer(true);
  EXPECT_FALSE(r.player->dead);
  EXPECT_EQ(r.player->hitPoints, 100.f);
  EXPECT_EQ(team.respawns, 1);
  EXPECT_EQ(arsenal.refills, 1);
  Run(0.1f);
  EXPECT_NEAR(r.look->transform()->forward().z, 1.f, 1e-3f) << "the own view is back";

  // Without a panel there is no answer to wait for, so the respawn is complete before ApplyDamage
  // returns.
  r.player->revivalPanel.reset();  // no HUD: respawned at once
  r.player->ApplyDamage(120, 5, nullptr, false, KillType::ShotGun);
  EXPECT_EQ(team.respawns, 2);
  EXPECT_EQ(r.player->hitPoints, 100.f);
}

// Time scale and fixed step are global, so they are put back even when a test fails halfway and
// leaves time slowed.
class BulletTimeTest : public HealthTest {
 protected:
  void TearDown() override {
    Time::SetTimeScale(1.f);
    Time::SetFixedDeltaTime(kDt);
  }
};

TEST_F(BulletTimeTest, SlowsTimeAndFixedStepThenRestoresThem) {
  r.player->StartBulletTime(0.5f);
  EXPECT_TRUE(r.player->bulletTimeActive);
  EXPECT_NEAR(Time::timeScale(), 0.35f, 1e-6f);
  // The fixed step shrinks by the same factor of 0.35 as the time scale.
  EXPECT_NEAR(Time::fixedDeltaTime(), kDt * 0.35f, 1e-7f);
  Run(0.3f);
  r.player->StartBulletTime(0.5f);  // extended from now, the saved speed kept
  // 0.7 s after the first start, past its end at 0.5 but before the extended end at 0.3 + 0.5 =
  // 0.8. The last 0.2 s cross that.
  Run(0.4f);
  EXPECT_TRUE(r.player->bulletTimeActive);
  EXPECT_NEAR(Time::timeScale(), 0.35f, 1e-6f);
  Run(0.2f);
  EXPECT_FALSE(r.player->bulletTimeActive);
  // The second start came while time ran at 0.35. Had it saved that speed, this is what would come
  // back instead of 1.
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_EQ(Time::fixedDeltaTime(), kDt);
}

TEST_F(BulletTimeTest, ASpeedSetByOthersMeanwhileIsKept) {
  r.player->StartBulletTime(0.2f);
  Time::SetTimeScale(0.f);  // the pause menu
  // Bullet time runs out although the time scale is 0, so its length cannot be counted in scaled
  // time.
  Run(0.3f);
  EXPECT_FALSE(r.player->bulletTimeActive);
  // The scale is no longer the one bullet time set, so it is left alone, while the fixed step
  // still returns to normal.
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_EQ(Time::fixedDeltaTime(), kDt);
}

TEST_F(BulletTimeTest, DeactivatingThePlayerEndsIt) {
  r.player->StartBulletTime(5.f);
  r.obj->SetActive(false);
  // No step runs after the deactivation, so it has to end the effect by itself.
  EXPECT_FALSE(r.player->bulletTimeActive);
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_EQ(Time::fixedDeltaTime(), kDt);
  r.player->StartBulletTime(1.f);  // nothing could end it now: refused
  EXPECT_EQ(Time::timeScale(), 1.f);
}

}  // namespace
}  // namespace fps_test
