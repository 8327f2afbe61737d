#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "game/data/ArchiveData.h"
#include "tests/game/weapon_behavior/WeaponRig.h"
#include "tests/support/GameHooks.h"

namespace weapon_test {
namespace {

// Holds fire for `seconds` and records every scheduled shot time and the
// clock reading it went off at.
struct Shots {
  std::vector<double> scheduled;
  std::vector<double> clock;
};

class FireTest : public WeaponRig {
 protected:
  Shots Hold(WeaponBehavior* wb, float seconds) {
    Shots s;
    PressFire();
    int left = wb->bulletsLeft;
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      Frames(1);
      if (wb->bulletsLeft != left) {
        EXPECT_EQ(left - wb->bulletsLeft, 1) << "one bullet per shot";
        left = wb->bulletsLeft;
        s.scheduled.push_back(wb->lastFireTime);
        s.clock.push_back(wb->time);
      }
    }
    return s;
  }

  WeaponBehavior* Rifle(float rate = 0.1f) {
    return MakeWeapon([rate](WeaponBehavior& wb) {
      wb.fireRate = rate;
      wb.bulletsPerClip = 200;
      wb.bulletsToReload = 200;
      wb.bulletsLeft = 200;
      wb.ammo = 0;
    });
  }
};

// The schedule on either clock: the game clock (no audio system), and the
// audio clock of the null backend.
class ScheduleTest : public FireTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FireTest::SetUp();
    if (GetParam()) w.AddOwnedSystem(std::make_unique<AudioSystem>(AudioBackendKind::Null));
  }
};

TEST_P(ScheduleTest, HeldFireAdvancesByFireRateAndNeverEarlierThanFourFifths) {
  WeaponBehavior* wb = Rifle(0.1f);
  DrawReady(wb);
  Shots s = Hold(wb, 3.f);
  ASSERT_GE(s.scheduled.size(), 25u);
  for (size_t i = 1; i < s.scheduled.size(); ++i) {
    EXPECT_NEAR(s.scheduled[i] - s.scheduled[i - 1], 0.1, 1e-6) << "shot " << i;
    EXPECT_GE(s.clock[i], s.scheduled[i - 1] + 0.8 * 0.1 - 1e-9) << "shot " << i;
  }
  // The long-run rate is one shot per fireRate.
  EXPECT_NEAR(static_cast<double>(s.scheduled.size()), 3.0 / 0.1, 2.0);
  EXPECT_EQ(wb->audioDisabled, !GetParam());
}

TEST_P(ScheduleTest, ThePauseRestartsTheScheduleFromNow) {
  WeaponBehavior* wb = Rifle(0.1f);
  DrawReady(wb);
  EXPECT_FLOAT_EQ(static_cast<float>(wb->firingPauseMinimumTime), 0.1f) << "set to fireRate on drawing";
  Shots first = Hold(wb, 0.5f);
  ASSERT_FALSE(first.scheduled.empty());
  ReleaseFire();
  Step(0.7f);
  Shots second = Hold(wb, 0.3f);
  ASSERT_FALSE(second.scheduled.empty());
  // The first shot after the pause is scheduled at its own clock reading,
  // not at the old schedule plus whole steps.
  EXPECT_DOUBLE_EQ(second.scheduled[0], second.clock[0]);
  EXPECT_GT(second.scheduled[0], first.scheduled.back() + 0.6);
}

INSTANTIATE_TEST_SUITE_P(Clocks, ScheduleTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AudioClock" : "GameClock"; });

TEST_F(FireTest, ScheduledShotsAlternateBetweenTwoSources) {
  w.AddOwnedSystem(std::make_unique<AudioSystem>(AudioBackendKind::Null));
  WeaponBehavior* wb = Rifle(0.1f);
  DrawReady(wb);
  Shots s = Hold(wb, 0.35f);
  ASSERT_GE(s.scheduled.size(), 3u);
  auto start = [](AudioSource* a) { return a->mainVoice() ? a->mainVoice()->scheduledStart : -1.0; };
  std::vector<AudioSource*> src = root->GetComponents<AudioSource>();
  const double a = start(src[0]), b = start(src[2]);
  const double last = s.scheduled.back(), prev = s.scheduled[s.scheduled.size() - 2];
  // The last two shots sit on different sources, so neither cut the other off.
  EXPECT_TRUE((a == last && b == prev) || (a == prev && b == last)) << a << " " << b;
}

// A clock change must not leave the schedule in the other clock's seconds:
// an audio clock that started later than the game would otherwise hold the
// weapon silent until it caught up.
TEST_F(FireTest, SwitchingToTheAudioClockRestartsTheSchedule) {
  Step(5.f);  // the game clock runs ahead of an audio system added now
  w.AddOwnedSystem(std::make_unique<AudioSystem>(AudioBackendKind::Null));
  WeaponBehavior* wb = Rifle(0.35f);  // slow: game clock
  DrawReady(wb);
  Shots slow = Hold(wb, 0.1f);
  ASSERT_EQ(slow.scheduled.size(), 1u);
  EXPECT_TRUE(wb->audioDisabled);
  ReleaseFire();
  Frames(2);
  wb->fireRate = 0.1f;  // fast: audio clock
  Shots fast = Hold(wb, 0.5f);
  EXPECT_FALSE(wb->audioDisabled);
  EXPECT_GE(fast.scheduled.size(), 4u);
}

struct SemiCase {
  bool autoShoot;
  int presses;
  float holdSeconds;
  int minShots, maxShots;
};

class SemiAutoTest : public FireTest, public ::testing::WithParamInterface<SemiCase> {};

TEST_P(SemiAutoTest, OncePerPressUnlessAutomaticFireIsOn) {
  const SemiCase c = GetParam();
  ArchiveData::GetInstance().SetAutoShootIsOn(c.autoShoot);
  WeaponBehavior* wb = MakeWeapon([](WeaponBehavior& wb) {
    wb.semiAuto = true;
    wb.fireRate = 0.2f;
    wb.bulletsPerClip = wb.bulletsToReload = wb.bulletsLeft = 100;
  });
  DrawReady(wb);
  int shots = 0;
  for (int p = 0; p < c.presses; ++p) {
    shots += static_cast<int>(Hold(wb, c.holdSeconds).scheduled.size());
    ReleaseFire();
    Step(0.3f);
  }
  EXPECT_GE(shots, c.minShots);
  EXPECT_LE(shots, c.maxShots);
}

INSTANTIATE_TEST_SUITE_P(Cases, SemiAutoTest,
                         ::testing::Values(SemiCase{false, 1, 2.f, 1, 1}, SemiCase{false, 3, 1.f, 3, 3},
                                           SemiCase{true, 1, 2.f, 9, 11}),
                         [](const auto& info) {
                           return std::string(info.param.autoShoot ? "AutoShoot" : "Manual") +
                                  std::to_string(info.param.presses) + "Presses";
                         });

TEST_F(FireTest, BurstFiresExactlyBurstShotsPerPress) {
  WeaponBehavior* wb = MakeWeapon([](WeaponBehavior& wb) {
    wb.burstFire = true;
    wb.burstShots = 3;
    wb.fireRate = 0.08f;
    wb.bulletsPerClip = wb.bulletsToReload = wb.bulletsLeft = 100;
  });
  DrawReady(wb);
  // A tap: the burst finishes after the button is up.
  PressFire();
  Frames(1);
  ReleaseFire();
  Step(1.f);
  EXPECT_EQ(wb->bulletsLeft, 97);
  // Held: one burst, and no second one until released.
  EXPECT_EQ(Hold(wb, 2.f).scheduled.size(), 3u);
  ReleaseFire();
  Frames(2);
  EXPECT_EQ(Hold(wb, 1.f).scheduled.size(), 3u);
  EXPECT_EQ(wb->bulletsLeft, 91);
  EXPECT_FALSE(wb->burstState);
}

TEST_F(FireTest, NothingFiresWhileTheMatchIsNotInPlay) {
  WeaponBehavior* wb = Rifle();
  DrawReady(wb);
  std::optional<GameStatu> team = GameStatu::PAUSED;
  testsupport::FakeMatchState match(&w);
  match.state = [&team] { return team.value_or(GameStatu::INGAME); };
  EXPECT_TRUE(Hold(wb, 0.5f).scheduled.empty());
  team = GameStatu::INGAME;
  EXPECT_FALSE(Hold(wb, 0.5f).scheduled.empty());
  team.reset();  // no such controller
  EXPECT_FALSE(Hold(wb, 0.5f).scheduled.empty());
}

TEST_F(FireTest, ReadinessAfterDrawing) {
  struct Case {
    bool offhand;
    float ready;
  };
  for (Case c : {Case{false, 0.6f}, Case{true, 0.24f}}) {
    WeaponBehavior* wb = Rifle();
    Step(1.f);
    ReleaseFire();
    Frames(1);
    Draw(wb, c.offhand);
    const float drawn = Now();
    EXPECT_NEAR(wb->readyTimeAmt, c.ready, 1e-6f);
    Shots s = Hold(wb, 1.f);
    ASSERT_FALSE(s.scheduled.empty());
    // Game clock: the first shot goes off on the first frame after it is up.
    EXPECT_GT(s.clock[0], drawn + c.ready) << "offhand " << c.offhand;
    EXPECT_LE(s.clock[0], drawn + c.ready + kFrame + 1e-4) << "offhand " << c.offhand;
    ReleaseFire();
    w.Destroy(wb->gameObject());
    Frames(1);
  }
}

TEST_F(FireTest, SprintingLowersTheWeaponAndItRecoversAfterwards) {
  WeaponBehavior* wb = Rifle();
  DrawReady(wb);
  walker->sprintActive = walker->moving = true;
  walker->inputY = 1;
  Frames(2);
  EXPECT_FALSE(wb->canShoot);
  walker->sprintActive = walker->moving = false;
  walker->inputY = 0;
  Frames(1);
  EXPECT_TRUE(wb->canShoot);
  const float up = Now();
  Shots s = Hold(wb, 0.6f);
  ASSERT_FALSE(s.scheduled.empty());
  EXPECT_GE(s.clock[0], up + wb->recoveryTimeAmt - kFrame);
  EXPECT_FLOAT_EQ(wb->recoveryTimeAmt, 0.4f);
}

TEST_F(FireTest, SprayStaysInsideTheSpreadAndGrowsInLongStreaks) {
  WeaponBehavior* wb = Rifle();
  wb->shotSpread = 0.1f;
  wb->useRecoilIncrease = true;
  wb->shotsBeforeRecoil = 4;
  wb->aimDirRecoilIncrease = 2;
  auto maxSide = [&](int streak) {
    wb->bulletsJustFired = streak;
    float m = 0;
    for (int i = 0; i < 400; ++i) {
      Vec3 local = wb->transform()->InverseTransformDirection(wb->SprayDirection());
      EXPECT_NEAR(local.z, 1, 1e-4f);
      m = std::max({m, std::fabs(local.x), std::fabs(local.y)});
    }
    return m;
  };
  EXPECT_LE(maxSide(0), 0.1f * 1.2f + 1e-5f);
  EXPECT_GT(maxSide(0), 0.1f * 1.2f * 0.9f);
  const float g = std::pow(6.f, 0.6f);  // the ninth shot of a streak: (9 - 4 + 1)^(1.2 / 2)
  EXPECT_LE(maxSide(9), 0.1f * g + 1e-5f);
  EXPECT_GT(maxSide(9), 0.1f * g * 0.9f);
}

}  // namespace
}  // namespace weapon_test
