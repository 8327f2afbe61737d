// The crosshair's aim assist and auto-fire against zombies of the real
// template, with the real player, controls and crosshair templates.
#include <cmath>

#include "tests/game/crosshair/CrosshairFixture.h"

namespace crosshair_test {
namespace {

struct SearchCase {
  const char* name;
  bool autoAim;
  float zombieX;  // sideways offset at 8 m
  bool tracked;
};

class CrosshairSearch : public CrosshairTest, public ::testing::WithParamInterface<SearchCase> {};

// Auto-aim widens the search to a sphere; off, only what is under the centre counts.
TEST_P(CrosshairSearch, TracksWhatTheSettingAllows) {
  const SearchCase& c = GetParam();
  ArchiveData::GetInstance().SetAutoAimIsOn(c.autoAim);
  Events().TriggerEvent(EventStringEnum::OnAimChanged);
  EXPECT_EQ(xhair->AssistedTargetingRadius, c.autoAim ? 2.f : 0.f);
  GiveWeapon();
  GameObject* z = Zombie(c.zombieX, 8);
  ASSERT_NE(z, nullptr);
  Frame(2);
  EXPECT_EQ(Tracks(z), c.tracked);
  EXPECT_EQ(in->autoShoot, c.tracked);  // auto-fire is on from a fresh install
  EXPECT_EQ(pic->color.g < 0.5f, c.tracked) << "the picture turns red over a target";
}

INSTANTIATE_TEST_SUITE_P(Cases, CrosshairSearch,
                         ::testing::Values(SearchCase{"AimOnCentre", true, 0, true},
                                           SearchCase{"AimOnBeside", true, 1.3f, true},
                                           SearchCase{"AimOnFar", true, 3.5f, false},
                                           SearchCase{"AimOffCentre", false, 0, true},
                                           SearchCase{"AimOffBeside", false, 1.3f, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CrosshairTest, AimChangedEventRereadsTheSetting) {
  GiveWeapon();
  GameObject* z = Zombie(1.3f, 8);
  Frame(2);
  ASSERT_TRUE(Tracks(z));
  ArchiveData::GetInstance().SetAutoAimIsOn(false);
  Frame(2);
  EXPECT_TRUE(Tracks(z)) << "the radius follows the event, not the store";
  Events().TriggerEvent(EventStringEnum::OnAimChanged);
  Frame(2);
  EXPECT_FALSE(Tracks(z));
  EXPECT_FALSE(in->autoShoot);
}

TEST_F(CrosshairTest, ZombieBehindCoverInsideTheSphereIsNotTracked) {
  GiveWeapon();
  GameObject* z = Zombie(1.3f, 8);
  // Hides the zombie from the eye but leaves the centre line open.
  GameObject* wall = Wall(Vec3(1.4f, 1.5f, 4), Vec3(2.2f, 3, 0.3f));
  Frame(3);
  EXPECT_FALSE(Tracks(z));
  EXPECT_FALSE(in->autoShoot);
  EXPECT_EQ(Yaw(), 0.f) << "no turn toward a hidden zombie";
  w.Destroy(wall);
  Frame(3);
  EXPECT_TRUE(Tracks(z)) << "seen once the cover is gone";
}

// Bodies in the open beside the aim line are tracked whichever way they
// face: the sphere touches a hit box at an edge, and the line of sight must
// still reach the body rather than graze past that edge. Behind cover they
// are not, even with the centre line open.
TEST_F(CrosshairTest, BodiesInPlainViewAreTrackedHoweverTheyTurnAndNotBehindCover) {
  GiveWeapon();
  xhair->MoveSpeed = 0;  // the view stays on the line for every placing
  for (const char* path : {"Zombies/Boss1", "Zombies/Boss2", "Zombies/Zombie1"}) {
    for (float yaw : {20.f, 45.f, 135.f, 315.f}) {
      for (float z : {8.f, 12.f}) {
        for (int i = 0; i <= 7; ++i) {
          const float x = 1.f + 0.1f * static_cast<float>(i);
          SCOPED_TRACE(std::string(path) + " turned " + std::to_string(yaw) + " at " + std::to_string(x) + ", " +
                       std::to_string(z));
          GameObject* zombie = Zombie(x, z, path);
          ASSERT_NE(zombie, nullptr);
          zombie->transform()->SetRotation(glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0)));
          Frame(3);
          EXPECT_TRUE(Tracks(zombie));
          EXPECT_TRUE(in->autoShoot);
          if (yaw == 20.f && i % 3 == 0) {
            GameObject* wall = Wall(Vec3(1.85f, 2, z * 0.5f), Vec3(3.5f, 4, 0.3f));
            Frame(3);
            EXPECT_FALSE(Tracks(zombie)) << "behind the wall";
            EXPECT_FALSE(in->autoShoot);
            w.Destroy(wall);
          }
          w.Destroy(zombie);
          Frame();
        }
      }
    }
  }
}

TEST_F(CrosshairTest, AssistTurnsTheIdleViewButNeverWhileTheStickMoves) {
  GiveWeapon();
  HoldStick(Vec2(0, -60));  // walking backwards keeps the zombie in the sphere
  Frame(2);
  GameObject* z = Zombie(1.3f, 8);
  Frame(30);
  ASSERT_NE(in->moveY, 0.f);
  EXPECT_TRUE(Tracks(z));
  EXPECT_TRUE(in->autoShoot) << "auto-fire works while moving";
  EXPECT_TRUE(in->fireHold);
  EXPECT_EQ(Yaw(), 0.f) << "the view is never turned while the stick is in use";
  EXPECT_GT(pic->gap, xhair->idleGap + 1) << "the picture spreads while moving";

  ReleaseStick();
  Frame(60);
  // Turned toward the zombie's body: to its side, and the centre ray now finds it.
  Vec3 toZombie = z->transform()->position() - look->transform()->position();
  float want = std::atan2(toZombie.x, toZombie.z) * kRad2Deg;
  EXPECT_GT(Yaw(), 2.f);
  EXPECT_NEAR(Yaw(), want, 2.f);
  EXPECT_TRUE(Tracks(z));
}

TEST_F(CrosshairTest, DyingTargetStopsAutoFireInTheSameFrame) {
  GiveWeapon();
  GameObject* z = Zombie(0, 8);
  Frame(2);
  ASSERT_TRUE(in->autoShoot);
  Health(z)->ApplyDamage(10000, 0, player, false, KillType::ShotGun);
  ASSERT_LE(Health(z)->hitPoints, 0.f);
  // Paused, so no new check runs: the kept target's death alone must stop it.
  Time::SetTimeScale(0);
  Frame();
  EXPECT_FALSE(in->autoShoot);
  EXPECT_FALSE(xhair->m_Tracking);
}

TEST_F(CrosshairTest, DeadPlayerNeverAutoFires) {
  GiveWeapon();
  Zombie(0, 8);
  Frame(2);
  ASSERT_TRUE(in->autoShoot);
  fp->hitPoints = 0.5f;  // below one hit point counts as dead here
  Frame();
  EXPECT_FALSE(in->autoShoot);
  EXPECT_FALSE(pic->visible);
}

struct WeaponCase {
  const char* name;
  bool needAssist, zoomIsBlock, zoomed, autoFireSetting;
  bool tracked, autoShoot;
};

class CrosshairWeapon : public CrosshairTest, public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(CrosshairWeapon, HelpsOnlyWhereTheWeaponAndSettingAllow) {
  const WeaponCase& c = GetParam();
  ArchiveData::GetInstance().SetAutoShootIsOn(c.autoFireSetting);
  GiveWeapon(c.needAssist, c.zoomIsBlock);
  GameObject* z = Zombie(0, 8);
  fp->zoomed = c.zoomed;
  Frame(2);
  if (c.needAssist) {
    EXPECT_EQ(Tracks(z), c.tracked);
  }
  EXPECT_EQ(in->autoShoot, c.autoShoot);
  EXPECT_EQ(in->fireHold, c.autoShoot);
  EXPECT_EQ(pic->visible, !c.zoomed) << "the scope picture replaces the crosshair";
}

INSTANTIATE_TEST_SUITE_P(Cases, CrosshairWeapon,
                         ::testing::Values(WeaponCase{"Rifle", true, false, false, true, true, true},
                                           WeaponCase{"AutoFireOff", true, false, false, false, true, false},
                                           WeaponCase{"NoAssistWeapon", false, false, false, true, false, false},
                                           WeaponCase{"ScopeZoomedBlocks", true, true, true, true, false, false},
                                           WeaponCase{"ScopeUnzoomed", true, true, false, true, true, true},
                                           WeaponCase{"ZoomedWithoutBlock", true, false, true, true, true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CrosshairTest, StoredAutoFireIsReadEveryFrame) {
  GiveWeapon();
  Zombie(0, 8);
  Frame(2);
  ASSERT_TRUE(in->autoShoot);
  ArchiveData::GetInstance().SetAutoShootIsOn(false);
  Frame();
  EXPECT_FALSE(in->autoShoot);
  ArchiveData::GetInstance().SetAutoShootIsOn(true);
  Frame();
  EXPECT_TRUE(in->autoShoot);
}

TEST_F(CrosshairTest, DisabledCrosshairLetsGoOfTheTrigger) {
  GiveWeapon();
  Zombie(0, 8);
  Frame(2);
  ASSERT_TRUE(in->autoShoot);
  xhair->SetEnabled(false);
  Frame(2);
  EXPECT_FALSE(in->autoShoot);
  EXPECT_FALSE(in->fireHold);
}

class CrosshairInventoryTest : public CrosshairTest {
 protected:
  CrosshairInventoryTest() : CrosshairTest(true) {}
};

// The real inventory's weapon, fired by nothing but the crosshair, kills the zombie.
TEST_F(CrosshairInventoryTest, AutoFireKillsWithTheWeaponInHand) {
  GameObject* z = Zombie(0, 6);
  CharacterDamage* hp = Health(z);
  for (int i = 0; i < 60 * 8 && hp->hitPoints > 0; ++i) Frame();
  ASSERT_TRUE(fp->WeaponBehaviorComponent) << "the inventory drew a weapon";
  EXPECT_LE(hp->hitPoints, 0.f);
  Frame();
  EXPECT_FALSE(in->autoShoot);
}

}  // namespace
}  // namespace crosshair_test
