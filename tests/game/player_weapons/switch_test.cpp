// Switching weapons: the dip and its 0.2 s wait, the 0.87 s switch window,
// the animations and the sound, the grace after the level loads, and the
// requests that are refused.
#include "WeaponsFixture.h"
#include "engine/log/Log.h"

namespace pw_test {
namespace {

// dip is the switchMove expected right after the request; how deep it goes depends on the incoming
// weapon, since both rows leave from the pistol.
struct DipCase {
  const char* name;
  int target;
  float dip;
};

class SwitchTimingTest : public WeaponsTest, public ::testing::WithParamInterface<DipCase> {};

// Follows one switch along its time line from t0: the dip and sound come at the request, the
// exchange of weapons about 0.2 s later, and the end of the switching flag after 0.87 s. Both
// intervals count from the request, not from the moment the new weapon appears.
TEST_P(SwitchTimingTest, DipWaitThenDrawAndTheSwitchWindow) {
  const DipCase& c = GetParam();
  BuildSettled([](std::vector<WeaponItem>& r) {
    r[3].owned = true;
    r[4].owned = true;
  });
  ASSERT_EQ(pw->currentWeapon, kPistol);
  rec = Recorder{};

  const float t0 = Time::time();
  ASSERT_TRUE(pw->SelectWeapon(c.target));
  EXPECT_TRUE(pw->switching);
  // No step has run since the request, so the time stamp, the dip and the sound must all come from
  // the SelectWeapon call.
  EXPECT_FLOAT_EQ(pw->switchTime, t0);
  EXPECT_FLOAT_EQ(aim->switchMove, c.dip);
  EXPECT_TRUE(SwitchSoundPlayed());
  EXPECT_FLOAT_EQ(pw->aSource->volume, 1.f);

  // The old weapon stays out while it goes down.
  RunRecording(0.15f);
  EXPECT_EQ(pw->currentWeapon, kPistol);
  EXPECT_TRUE(objs[kPistol]->activeSelf());
  EXPECT_TRUE(rec.Saw(AnimOf(kPistol), "Switch"));
  EXPECT_TRUE(rec.Saw(cameraAnim, "CamSwitch"));

  // 0.15 s have already passed, so this allows the draw until 0.35 s; the next line narrows it to
  // 0.2 s.
  ASSERT_TRUE(RunUntil(0.2f, [&] { return pw->currentWeapon == c.target; }));
  // The exchange can only happen on a step, so it may come up to one step late; one and a half
  // steps, 0.025 s, leave room for rounding too.
  EXPECT_NEAR(Time::time() - t0, 0.2f, 1.5f * kDt);
  EXPECT_EQ(ActiveSlots(), std::vector<int>{c.target});
  EXPECT_EQ(aim->switchMove, 0.f);
  EXPECT_TRUE(weapons[kPistol]->sprintState);
  // RunUntil does not sample, so the first sample comes one step after the draw. SwitchReverse
  // lasts three steps and is still there to be seen.
  RunRecording(0.05f);
  EXPECT_TRUE(rec.Saw(AnimOf(c.target), "SwitchReverse"));
  EXPECT_FALSE(rec.Saw(AnimOf(c.target), "IdleForward"));

  // Still switching until 0.87 s after the start, then not.
  ASSERT_TRUE(RunUntil(1.f, [&] { return !pw->switching; }));
  // 0.87 s is 52.2 steps, so the flag falls on a step close to the limit rather than exactly on
  // it.
  EXPECT_NEAR(Time::time() - t0, PlayerWeapons::kSwitchDuration, 1.5f * kDt);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchTimingTest,
                         ::testing::Values(DipCase{"Rifle", kRifle, -0.4f},
                                           DipCase{"VerticalShotgun", kShotgun, -1.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, DrawnWeaponComesUpLowAndRisesBackIntoPlace) {
  BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  pw->SelectWeapon(kRifle);
  ASSERT_TRUE(RunUntil(0.3f, [&] { return pw->currentWeapon == kRifle; }));
  // Read on the very step that draws the rifle, before it has had time to rise.
  const float low = objs[kRifle]->transform()->localPosition.y;
  // With the y of 0.0127 that the fixture gives each weapon, 2y - 0.3 is about -0.275, which is
  // below the bound.
  EXPECT_LT(low, -0.2f) << "drawn at 2y - 0.3";
  Run(1.5f);
  EXPECT_NEAR(objs[kRifle]->transform()->localPosition.y, weapons[kRifle]->unzoomYPosition, 0.005f);
}

TEST_F(WeaponsTest, SprintingOutgoingWeaponGoesDownWithTheSprintAnimation) {
  BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  walker->sprintActive = true;  // read by the switch, not simulated further
  rec = Recorder{};
  pw->SelectWeapon(kRifle);
  // Set on the incoming weapon during the call, before any step has run.
  EXPECT_TRUE(weapons[kRifle]->sprintAnimState);
  // Raised again just before the step, so the flag is up when that step begins.
  walker->sprintActive = true;
  w.Step(kDt);
  rec.Sample(Animators());
  EXPECT_TRUE(rec.Saw(AnimOf(kPistol), "SprintBack"));
  EXPECT_FALSE(rec.Saw(AnimOf(kPistol), "Switch"));
}

TEST_F(WeaponsTest, SoundSettingOffPlaysTheSwitchSilently) {
  BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  ArchiveData::GetInstance().SetSoundIsOn(false);
  pw->SelectWeapon(kRifle);
  // The setting works through the volume: the source still plays, at 0, and so it still has a
  // voice.
  EXPECT_TRUE(SwitchSoundPlayed());
  EXPECT_EQ(pw->aSource->volume, 0.f);
}

// Both moments lie within the 2 s grace, so both switches are instant; only the one in the first
// second is silent as well.
struct GraceCase {
  const char* name;
  float at;  // seconds after the level loaded
  bool sound;
};

class SwitchGraceTest : public WeaponsTest, public ::testing::WithParamInterface<GraceCase> {};

TEST_P(SwitchGraceTest, EarlySwitchesAreInstantAndTheFirstSecondSilent) {
  const GraceCase& c = GetParam();
  Build([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  Run(c.at);
  ASSERT_EQ(pw->currentWeapon, kPistol);
  // Clears any voice left from the start, so that the sound check below speaks for this switch
  // alone.
  pw->aSource->Stop();
  rec = Recorder{};
  ASSERT_TRUE(pw->SelectWeapon(kRifle));
  // Checked without a step: during the grace the exchange happens inside SelectWeapon, where a
  // later switch would still hold the pistol for 0.2 s.
  EXPECT_EQ(pw->currentWeapon, kRifle) << "no wait";
  EXPECT_EQ(ActiveSlots(), std::vector<int>{kRifle});
  EXPECT_EQ(aim->switchMove, 0.f);
  EXPECT_EQ(SwitchSoundPlayed(), c.sound);
  RunRecording(0.1f);
  EXPECT_TRUE(rec.Saw(AnimOf(kRifle), "IdleForward"));
  EXPECT_FALSE(rec.Saw(AnimOf(kRifle), "SwitchReverse"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchGraceTest,
                         ::testing::Values(GraceCase{"FirstSecond", 0.5f, false},
                                           GraceCase{"SecondSecond", 1.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, RefusedSwitchChangesNothing) {
  BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  pw->SelectWeapon(kRifle);
  // One second is longer than the 0.87 s window, so switching is already false and switchTime
  // stands still when the refusals begin.
  Run(1.f);
  ASSERT_EQ(pw->currentWeapon, kRifle);
  ASSERT_TRUE(zoomButton->activeSelf());
  const float lastSwitch = pw->switchTime;

  // setUp raises the condition that blocks the switch and tearDown lowers it, so that no case
  // blocks the one after it.
  struct Refusal {
    const char* name;
    int index;
    std::function<void()> setUp, tearDown;
  };
  const Refusal cases[] = {
      {"not owned", kShotgun, [] {}, [] {}},
      {"not drawn by request (the grenade)", kGrenade, [] {}, [] {}},
      {"the movement controller hides the weapon", kPistol, [&] { walker->hideWeapon = true; },
       [&] { walker->hideWeapon = false; }},
      {"a grenade pull is pending", kPistol, [&] { pw->pullGrenadeState = true; },
       [&] { pw->pullGrenadeState = false; }},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    EXPECT_FALSE(pw->SelectWeapon(c.index));
    // Longer than the 0.2 s wait, so a switch that was merely postponed would show up as well.
    Run(0.3f);
    c.tearDown();
    EXPECT_EQ(pw->currentWeapon, kRifle);
    EXPECT_EQ(pw->CurrentWeaponBehaviorComponent.get(), weapons[kRifle]) << "the HUD keeps showing the rifle";
    EXPECT_TRUE(zoomButton->activeSelf());
    EXPECT_EQ(pw->switchTime, lastSwitch);
    EXPECT_FALSE(pw->switching);
    EXPECT_EQ(ActiveSlots(), std::vector<int>{kRifle});
  }

  // Created after the loop, so only the warnings of the next two calls are counted: one index
  // above the set and one below it.
  LogCapture log;
  EXPECT_FALSE(pw->SelectWeapon(42));
  EXPECT_FALSE(pw->SelectWeapon(-1));
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_EQ(pw->currentWeapon, kRifle);
}

TEST_F(WeaponsTest, AConsumableThatRanDryDoesNotBlockTheNextDraw) {
  BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  WeaponBehavior& knife = *weapons[kKnife];
  knife.nonReloadWeapon = false;  // a thrown weapon: hides itself when used up
  knife.ammo = 0;
  pw->SelectWeapon(kKnife);
  // Covers the 0.2 s wait and the 0.87 s window, so the next request meets an idle inventory with
  // the used-up weapon in hand.
  Run(1.f);
  ASSERT_EQ(pw->currentWeapon, kKnife);
  ASSERT_TRUE(walker->hideWeapon) << "the empty weapon hid itself";
  // The same flag makes a request fail when the movement controller raised it for a weapon that is
  // not used up, as the refusal test shows. Here the empty weapon raised it, so the request goes
  // through and the draw lowers it.
  EXPECT_TRUE(pw->SelectWeapon(kRifle));
  Run(0.5f);
  EXPECT_EQ(pw->currentWeapon, kRifle);
  EXPECT_FALSE(walker->hideWeapon);
}

TEST_F(WeaponsTest, LaterRequestReplacesASwitchStillWaiting) {
  BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  pw->SelectWeapon(kRifle);
  // Half of the 0.2 s wait, so the rifle is still pending when the knife is requested.
  Run(0.1f);
  pw->SelectWeapon(kKnife);
  Run(0.5f);
  EXPECT_EQ(pw->currentWeapon, kKnife);
  EXPECT_EQ(ActiveSlots(), std::vector<int>{kKnife}) << "the rifle never came out";
}

TEST_F(WeaponsTest, ViewToggleResetsTheWeaponPose) {
  BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  pw->SelectWeapon(kShotgun);  // not owned: stays on the pistol
  // Any pose other than zero will do; the toggle has to bring it back to zero.
  weapons[kPistol]->gunAnglesTarget = Vec3(3, 4, 5);
  rec = Recorder{};
  cameraControl->SetThirdPerson(true);
  RunRecording(0.1f);
  EXPECT_FALSE(pw->cameraToggleState) << "applied and cleared";
  EXPECT_EQ(weapons[kPistol]->gunAnglesTarget, Vec3(0));
  EXPECT_TRUE(rec.Saw(AnimOf(kPistol), "IdleForward"));
  EXPECT_TRUE(rec.Saw(cameraAnim, "CamIdle"));
}

TEST_F(WeaponsTest, WeaponRootFollowsTheCameraAndThePivotTheView) {
  BuildSettled();
  // The turn is on the player and the tilt on the eye, so the pivot matches the view only if it
  // takes up both.
  playerObj->transform()->SetRotation(EulerToQuat(Vec3(0, 90, 0)));
  eye->transform()->localRotation = EulerToQuat(Vec3(20, 0, 0));
  Run(0.1f);
  // The root hangs under the player, not under the eye 1.6 above it, so it gets there only by
  // being moved.
  EXPECT_LT(glm::length(root->transform()->position() - eye->transform()->position()), 1e-4f);
  Transform* pivot = root->transform()->Find("Pivot");
  ASSERT_NE(pivot, nullptr);
  EXPECT_LT(QuatAngle(pivot->rotation(), eye->transform()->rotation()), 0.01f);
}

TEST_F(WeaponsTest, ZoomEasesTheFieldOfViewToTheWeaponsZoom) {
  ArchiveData::GetInstance().SetFirstWeaponIndex(kRifle);
  BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  EXPECT_NEAR(camera->fieldOfView, 65.f, 0.01f);
  // Set directly on the player, so the test covers the easing and not the button that starts a
  // zoom.
  player->zoomed = true;
  Run(1.f);
  EXPECT_NEAR(camera->fieldOfView, 40.f, 0.1f);
  EXPECT_NEAR(objs[kRifle]->transform()->localPosition.x, weapons[kRifle]->zoomXPosition, 0.005f);
  player->zoomed = false;
  Run(1.f);
  EXPECT_NEAR(camera->fieldOfView, 65.f, 0.1f);
  // A weapon that does not zoom keeps the view wide.
  pw->SelectWeapon(kPistol);
  Run(1.f);
  player->zoomed = true;
  Run(0.5f);
  EXPECT_NEAR(camera->fieldOfView, 65.f, 0.1f);
}

TEST_F(WeaponsTest, PauseHoldsTheSecondSourceAndResumesIt) {
  BuildSettled();
  AudioSource* second = pw->aSources[1].get();
  // Five seconds long, so the source cannot fall silent during the test just because the clip ran
  // out.
  second->clip = AudioClip::Create("long", 48000 * 5, 1, 48000);
  second->Play();
  w.Step(kDt);
  // With time stopped a step still has to reach the inventory, since that is where it notices the
  // pause and holds the source.
  Time::SetTimeScale(0);
  w.Step(kDt);
  EXPECT_TRUE(pw->audioPaused);
  EXPECT_FALSE(second->isPlaying());
  // The time scale is static, so putting it back to 1 also matters to the tests that run later.
  Time::SetTimeScale(1);
  w.Step(kDt);
  EXPECT_FALSE(pw->audioPaused);
  EXPECT_TRUE(second->isPlaying());
}

}  // namespace
}  // namespace pw_test
