/*
 * Drives a weapon through stepped frames and checks how rounds move from the reserve (`ammo`) into
 * the clip (`bulletsLeft`), and when that is refused, cut short or finished early. A test builds
 * its weapon with Clip or Pump, usually readies it with DrawReady, then sets input on `in` or
 * `walker` and steps time. Results are read from the weapon itself, from `aim->reloading` and from
 * the collected `tips`. Input flags stay as set until the test clears them, so presses and
 * releases come in pairs.
 */
#include <string>
#include <vector>

#include "game/data/ArchiveData.h"
#include "tests/game/weapon_behavior/WeaponRig.h"
#include "tests/support/GameHooks.h"

namespace weapon_test {
namespace {

class ReloadTest : public WeaponRig {
 protected:
  // With bulletsToReload equal to the clip size, one reload step covers any gap, so all the rounds
  // arrive together when reloadTime is over.
  WeaponBehavior* Clip(int clip, int left, int reserve, float reloadTime = 1.f) {
    return MakeWeapon([=](WeaponBehavior& wb) {
      wb.fireRate = 0.1f;
      wb.bulletsPerClip = clip;
      wb.bulletsToReload = clip;
      wb.bulletsLeft = left;
      wb.ammo = reserve;
      wb.reloadTime = reloadTime;
    });
  }
  // Differs from Clip only in bulletsToReload: one round goes in per step, and reloadTime is the
  // gap between two rounds rather than the length of the whole reload.
  WeaponBehavior* Pump(int clip, int left, int reserve, float reloadTime) {
    return MakeWeapon([=](WeaponBehavior& wb) {
      wb.fireRate = 0.1f;
      wb.bulletsPerClip = clip;
      wb.bulletsToReload = 1;
      wb.bulletsLeft = left;
      wb.ammo = reserve;
      wb.reloadTime = reloadTime;
    });
  }
  // The key is down for exactly one frame. When this returns the reload has already begun, and a
  // shell that loads at once is already in the clip.
  void AskReload() {
    in->reloadPress = true;
    w.Step(kFrame);
    in->reloadPress = false;
  }
  void Sprint(bool on) {
    walker->sprintActive = walker->moving = on;
    walker->inputY = on ? 1.f : 0.f;
  }
};

// State of a 30-round clip before and after one reload. Rounds are only moved, so left + reserve
// equals wantLeft + wantReserve: 10 + 100 = 30 + 80.
struct ClipCase {
  int left, reserve;
  int wantLeft, wantReserve;
};

class WholeClipTest : public ReloadTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(WholeClipTest, FillsTheClipFromTheReserve) {
  const ClipCase c = GetParam();
  WeaponBehavior* wb = Clip(30, c.left, c.reserve, 1.f);
  DrawReady(wb);
  AskReload();
  EXPECT_TRUE(aim->reloading);
  Step(0.9f);
  EXPECT_EQ(wb->bulletsLeft, c.left) << "nothing goes in before the reload time";
  // 0.9 s was short of the 1 s reload time; this brings the total to 1.1 s, just past it.
  Step(0.2f);
  EXPECT_FALSE(aim->reloading);
  EXPECT_EQ(wb->bulletsLeft, c.wantLeft);
  EXPECT_EQ(wb->ammo, c.wantReserve);
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeClipTest,
                         ::testing::Values(ClipCase{10, 12, 22, 0},  // 20 missing, 12 in reserve
                                           ClipCase{10, 100, 30, 80}, ClipCase{0, 30, 30, 0}),
                         [](const auto& info) {
                           // gtest accepts only letters, digits and underscores here, and names
                           // must be unique: 10LeftWith12InReserve.
                           return std::to_string(info.param.left) + "LeftWith" + std::to_string(info.param.reserve) +
                                  "InReserve";
                         });

TEST_F(ReloadTest, ManualReloadRefusedWhenFullOrWithoutReserveOrHoldingFire) {
  WeaponBehavior* full = Clip(30, 30, 50);
  DrawReady(full);
  EXPECT_FALSE(full->CheckForReload());
  // One missing round rules out the full clip as the reason for the next refusal, leaving only the
  // held trigger.
  full->bulletsLeft = 29;
  in->fireHold = true;
  EXPECT_FALSE(full->CheckForReload());
  in->fireHold = false;
  full->ammo = 0;
  EXPECT_FALSE(full->CheckForReload());
  full->ammo = 5;
  EXPECT_TRUE(full->CheckForReload());
  EXPECT_TRUE(full->sprintReloadState);
}

TEST_F(ReloadTest, AnEmptyClipReloadsByItself) {
  // The press fires the only round, and the reload then starts without reloadPress being set. Five
  // of the 20 in reserve move over, leaving 15.
  WeaponBehavior* wb = Clip(5, 1, 20, 0.5f);
  DrawReady(wb);
  PressFire();
  Step(0.5f);
  ReleaseFire();
  EXPECT_EQ(wb->bulletsLeft, 0);
  EXPECT_TRUE(aim->reloading);
  Step(0.6f);
  EXPECT_EQ(wb->bulletsLeft, 5);
  EXPECT_EQ(wb->ammo, 15);
}

TEST_F(ReloadTest, SprintingBeforeHalfCancelsAfterHalfCompletes) {
  struct Case {
    float sprintAfter;
    int wantLeft, wantReserve;
  };
  // Sprinting at 0.3 s of a 1 s reload leaves 10 and 100 untouched; at 0.7 s the 20 missing rounds
  // go in at once, giving 30 and 80.
  for (Case c : {Case{0.3f, 10, 100}, Case{0.7f, 30, 80}}) {
    WeaponBehavior* wb = Clip(30, 10, 100, 1.f);
    DrawReady(wb);
    AskReload();
    Frames(1);  // the asking frame's flag is gone
    Step(c.sprintAfter);
    Sprint(true);
    Frames(1);
    EXPECT_FALSE(aim->reloading) << c.sprintAfter;
    EXPECT_EQ(wb->bulletsLeft, c.wantLeft) << c.sprintAfter;
    EXPECT_EQ(wb->ammo, c.wantReserve) << c.sprintAfter;
    Sprint(false);
    Step(1.5f);  // nothing more arrives later
    EXPECT_EQ(wb->bulletsLeft, c.wantLeft) << c.sprintAfter;
    w.Destroy(wb->gameObject());
    Frames(1);
  }
}

TEST_F(ReloadTest, StepWiseLoadsTheFirstShellAtOnceAndEndsOnTheSixth) {
  // Six shells are missing: one goes in on the asking frame and five follow 0.5 s apart, so 2.5 s
  // in all, well inside the 4 s loop.
  WeaponBehavior* wb = Pump(8, 2, 20, 0.5f);
  DrawReady(wb);
  AskReload();
  EXPECT_EQ(wb->bulletsLeft, 3) << "the first shell goes in at once";
  EXPECT_TRUE(aim->reloading);
  std::vector<float> shellTimes = {Now()};
  int left = wb->bulletsLeft;
  float finalAt = -1;
  for (int i = 0; i < 60 * 4; ++i) {
    Frames(1);
    if (wb->bulletsLeft != left) {
      EXPECT_EQ(wb->bulletsLeft, left + 1);
      left = wb->bulletsLeft;
      shellTimes.push_back(Now());
      // Set only if the reload ends on the very frame a shell goes in. If it ended later, finalAt
      // would stay -1 and the comparison below would fail.
      if (!aim->reloading && finalAt < 0) finalAt = Now();
    }
  }
  ASSERT_EQ(shellTimes.size(), 6u);
  for (size_t i = 1; i < shellTimes.size(); ++i) EXPECT_NEAR(shellTimes[i] - shellTimes[i - 1], 0.5f, 1.5f * kFrame);
  EXPECT_FLOAT_EQ(finalAt, shellTimes.back()) << "the sixth step is the final one";
  EXPECT_NEAR(wb->reloadLastStartTime, shellTimes.back(), kFrame);
  EXPECT_EQ(wb->bulletsLeft, 8);
  EXPECT_EQ(wb->ammo, 14);
  EXPECT_EQ(wb->bulletsReloaded, 0);
  // The next reload starts with a shell at once again.
  wb->bulletsLeft = 6;
  AskReload();
  EXPECT_EQ(wb->bulletsLeft, 7);
}

TEST_F(ReloadTest, StepWiseReserveRunningOutEndsTheReload) {
  WeaponBehavior* wb = Pump(8, 0, 3, 0.2f);
  DrawReady(wb);
  AskReload();
  Step(2.f);
  EXPECT_EQ(wb->bulletsLeft, 3);
  EXPECT_EQ(wb->ammo, 0);
  EXPECT_FALSE(aim->reloading);
}

TEST_F(ReloadTest, HeldFireDuringStepWiseReloadWaitsForTwoShellsAndAPause) {
  WeaponBehavior* wb = Pump(8, 0, 20, 0.505f);
  DrawReady(wb);
  PressFire();  // an empty pump reloads by itself; the held trigger waits
  float shotAt = -1, lastShellBefore = -1;
  int left = wb->bulletsLeft, leftAtShot = -1;
  for (int i = 0; i < 60 * 3 && shotAt < 0; ++i) {
    // Read before the frame runs, because the frame that fires may change reloadEndTime.
    const float endBefore = wb->reloadEndTime;
    Frames(1);
    // Shells only raise the count, so a drop means a shot. `left` still holds the count from the
    // frame before it.
    if (wb->bulletsLeft < left) {
      shotAt = Now();
      leftAtShot = left;
      lastShellBefore = endBefore;
    }
    left = wb->bulletsLeft;
  }
  ASSERT_GT(shotAt, 0) << "the held trigger fires in the end";
  EXPECT_GE(leftAtShot, 2);
  EXPECT_GT(shotAt - lastShellBefore, 0.505f);
  EXPECT_EQ(wb->bulletsReloaded, 0) << "the shot abandons the reload";
  EXPECT_FALSE(aim->reloading);
}

TEST_F(ReloadTest, NoReloadInTheFirstTwoSeconds) {
  WeaponBehavior* wb = Clip(10, 0, 50, 0.3f);
  // Restarts the two-second wait from now. The checks fall at 1 s, 1.5 s and 2.5 s; the last
  // leaves 0.5 s for the 0.3 s reload.
  WeaponBehavior::levelLoadTime = Now();
  Step(1.f);
  wb->CheckForReload();
  EXPECT_FALSE(aim->reloading);
  Step(0.5f);
  EXPECT_EQ(wb->bulletsLeft, 0);
  Step(1.f);  // past 2 s: the empty clip reloads by itself
  EXPECT_EQ(wb->bulletsLeft, 10);
}

TEST_F(ReloadTest, EmptyClickAndMessageOncePerPressPanelOnlyTheFirstTime) {
  int panels = 0;
  testsupport::FakeNoAmmoPanel panel(&w);
  panel.show = [&panels] { ++panels; };
  WeaponBehavior* wb = Clip(10, 0, 0);
  DrawReady(wb);
  for (int press = 0; press < 3; ++press) {
    // Held for 0.5 s, five times the fireRate of 0.1 s, yet each press adds one tip.
    PressFire();
    Step(0.5f);
    ReleaseFire();
    Frames(2);
  }
  EXPECT_EQ(tips, (std::vector<std::string>{"NO AMMO", "NO AMMO", "NO AMMO"}));
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(ArchiveData::GetInstance().GetIsShowNoBullet(), 1);
}

TEST_F(ReloadTest, UnderWaterTheWeaponClicksOncePerPress) {
  testsupport::FakeLanguage language(&w);
  language.language = 3;
  WeaponBehavior* wb = Clip(10, 10, 10);
  wb->fireableUnderwater = false;
  DrawReady(wb);
  walker->holdingBreath = true;
  for (int press = 0; press < 2; ++press) {
    PressFire();
    Step(0.4f);
    ReleaseFire();
    Frames(1);
  }
  // The trigger was held with a full clip, so an unchanged count shows that no shot left under
  // water.
  EXPECT_EQ(wb->bulletsLeft, 10);
  EXPECT_EQ(tips, (std::vector<std::string>{"子彈不足", "子彈不足"}));
}

TEST(NoAmmoText, ByLanguage) {
  struct Case {
    int language;
    const char* text;
  };
  // 0, 5 and 42 have no text of their own and give the same English text as 1.
  for (Case c : {Case{1, "NO AMMO"}, Case{2, "子弹不足"}, Case{3, "子彈不足"}, Case{4, "弾丸が足りない"},
                 Case{5, "NO AMMO"}, Case{0, "NO AMMO"}, Case{42, "NO AMMO"}})
    EXPECT_EQ(WeaponBehavior::NoAmmoText(c.language), c.text) << c.language;
}

}  // namespace
}  // namespace weapon_test
