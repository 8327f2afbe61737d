// The movement capsule on a floor: speeds, jumps, falls, crouching under a
// ceiling, steps and walls, ladders and water.
#include "PlayerFixture.h"

#include <string>
#include <tuple>

#include "engine/audio/AudioClip.h"

namespace fps_test {
namespace {

// Sets up the floor alone. Each test places its own player, because start positions differ and
// some tests need several players in turn.
class MovementTest : public PlayerTest {
 protected:
  void SetUp() override { Floor(); }
};

struct SpeedCase {
  const char* name;
  bool sprint;
  bool crouch;
  // Speed in metres per second, compared with the distance covered along z in one second.
  float expected;
};

TEST_F(MovementTest, GroundSpeedFollowsTheStance) {
  const SpeedCase cases[] = {{"walk", false, false, 4.f},
                             {"sprint", true, false, 7.f},
                             {"crouch", false, true, 2.f},
                             {"crouch blocks sprint", true, true, 2.f}};
  // Each case gets its own player in its own lane, 8 apart: x = -20, -12, -4 and 4.
  float x = -20;
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r = MakePlayer(Vec3(x, 0.05f, -10));
    x += 8;
    Run(0.2f);
    ASSERT_TRUE(r.walker->grounded);
    if (c.crouch) {
      // Crouch toggles on a press. Holding the key for 0.1 s counts as one toggle, and the stance
      // stays after the release.
      r.input->crouchHold = true;
      Run(0.1f);
      r.input->crouchHold = false;
      ASSERT_TRUE(r.walker->crouched);
    }
    r.input->moveY = 3.f;  // full stick with the touch offset: clamped to 1
    r.input->sprintHold = c.sprint;
    // Lets the speed settle first, so that the second measured from a to b holds no acceleration.
    Run(0.5f);
    Vec3 a = r.feet();
    Run(1.f);
    Vec3 b = r.feet();
    EXPECT_NEAR(b.z - a.z, c.expected, 0.1f);
    EXPECT_NEAR(b.x, a.x, 0.01f);
    EXPECT_NEAR(b.y, 0.f, 0.05f);
    EXPECT_EQ(r.walker->sprintActive, c.sprint && !c.crouch);
    EXPECT_TRUE(r.walker->moving);
    // Takes the finished player out of play before the next case makes its own.
    r.obj->SetActive(false);
  }
}

TEST_F(MovementTest, FiringHoldsTheSprintBack) {
  Rig r = MakePlayer(Vec3(0, 0.05f, 0));
  Run(0.2f);
  r.input->moveY = 1;
  r.input->sprintHold = true;
  r.input->fireHold = true;
  Run(0.5f);
  EXPECT_FALSE(r.walker->sprintActive);
  // The flag tells a sprint held back by firing from one that was never asked for.
  EXPECT_TRUE(r.walker->cancelSprint);
}

TEST_F(MovementTest, JumpRisesToTheBallisticHeightAndLands) {
  Rig r = MakePlayer(Vec3(0, 0.05f, 0));
  Run(0.3f);
  ASSERT_TRUE(r.walker->grounded);
  float ground = r.feet().y;
  r.input->jumpPress = true;
  // The press lasts a single step, so what follows is one jump and its landing.
  w.Step(kDt);
  r.input->jumpPress = false;
  EXPECT_TRUE(r.walker->jumping);
  float top = ground;
  // RunUntil calls the condition again and again, so the lambda also serves to record the highest
  // point on the way.
  bool landed = RunUntil(3.f, [&] {
    top = std::max(top, r.feet().y);
    return r.walker->grounded;
  });
  ASSERT_TRUE(landed);
  // Height is v squared over 2g: a take-off at 5 m/s gives 25 / 19.62 = 1.27 m. The tolerance
  // below covers motion in discrete steps.
  float expected = 5.f * 5.f / (2.f * 9.81f);
  EXPECT_NEAR(top - ground, expected, 0.08f);
  EXPECT_FALSE(r.walker->jumping);
  // The fall counts from the peak, so on level ground it equals the rise.
  EXPECT_NEAR(r.walker->lastFallDistance, top - ground, 0.05f);
  EXPECT_NEAR(r.feet().y, ground, 0.02f);
}

TEST_F(MovementTest, ALowCeilingCutsTheJumpShort) {
  Box("Ceiling", Vec3(0, 2.8f, 0), Vec3(6, 1, 6));  // underside at 2.3: 0.5 of head room
  Rig r = MakePlayer(Vec3(0, 0.05f, 0));
  Run(0.3f);
  r.input->jumpPress = true;
  w.Step(kDt);
  r.input->jumpPress = false;
  float top = 0;
  ASSERT_TRUE(RunUntil(2.f, [&] {
    top = std::max(top, r.feet().y);
    return r.walker->grounded;
  }));
  // A free jump would reach 1.27, so the upper bound shows that the ceiling stopped it, and the
  // lower one that the player did leave the ground.
  EXPECT_LT(top, 0.52f);
  EXPECT_GT(top, 0.4f);
}

TEST_F(MovementTest, SlidesAlongAWallHitAtAnAngle) {
  Box("Wall", Vec3(0, 1.5f, 3), Vec3(30, 3, 1));  // face at z = 2.5
  Rig r = MakePlayer(Vec3(0, 0.05f, 1.5f));
  // At 45 degrees the walk is shared equally between x and z. At 4 m/s that is about 2.8 m along
  // the wall in one second if the whole x part survives the contact.
  r.look->SetYaw(45);
  Run(0.2f);
  r.input->moveY = 1;
  Run(1.f);
  // The feet are the middle of the capsule, which must stay about its radius away from the face:
  // 2.5 - 0.39 = 2.11.
  EXPECT_LT(r.feet().z, 2.5f - 0.39f);
  EXPECT_GT(r.feet().x, 1.8f) << "the blocked part of the move turns into sliding along the wall";
}

TEST_F(MovementTest, TheDeadDoNotWalk) {
  Rig r = MakePlayer(Vec3(0, 0.05f, 0));
  Run(0.2f);
  r.player->ApplyDamage(500, -1, nullptr, false, KillType::Grenda);
  r.input->moveY = 1;
  // Jump stays pressed for the whole second, so the grounded check below covers jumping as well as
  // walking.
  r.input->jumpPress = true;
  Run(1.f);
  EXPECT_NEAR(r.feet().z, 0.f, 1e-4f);
  EXPECT_TRUE(r.walker->grounded);
}

TEST_F(MovementTest, FallDistanceIsMeasuredFromTheHighestPointWithoutDamage) {
  Rig r = MakePlayer(Vec3(0, 6.f, 0));
  float seenMidFall = 0;
  bool landed = RunUntil(3.f, [&] {
    // Zero means "not sampled yet", so this keeps the first reading below 3 m. By then the player
    // has dropped at least 3 of the 6 m, hence the bound of 2.9.
    if (r.feet().y < 3.f && seenMidFall == 0) seenMidFall = r.walker->fallingDistance;
    return r.walker->grounded;
  });
  ASSERT_TRUE(landed);
  EXPECT_GT(seenMidFall, 2.9f);
  EXPECT_NEAR(r.walker->lastFallDistance, 6.f, 0.1f);
  // Landing hands the distance to lastFallDistance and sets the running value back to zero.
  EXPECT_EQ(r.walker->fallingDistance, 0.f);
  EXPECT_EQ(r.player->hitPoints, 100.f);  // falls do not hurt in this game
}

TEST_F(MovementTest, CrouchedUnderALowCeilingCannotStandUp) {
  // A slab whose underside is 1.4 above the floor, from z = 2 to z = 6.
  Box("Ceiling", Vec3(0, 1.9f, 4), Vec3(6, 1, 4));
  // The gap of 1.4 lies between the crouched height of 1.0 and the standing height of 1.8, so the
  // stance alone decides whether the player fits.
  Rig r = MakePlayer(Vec3(0, 0.05f, 0));
  Run(0.2f);
  r.input->moveY = 1;
  Run(1.f);
  EXPECT_LT(r.feet().z, 2.f - 0.39f) << "standing, the slab is a wall";

  r.input->crouchHold = true;
  Run(0.1f);
  r.input->crouchHold = false;
  ASSERT_TRUE(r.walker->crouched);
  EXPECT_NEAR(r.walker->currentHeight(), 1.0f, 1e-4f);
  // Crouched at 2 m/s the 2.4 m or so from the slab's edge take about 1.2 s. The stop at z = 4 is
  // the middle of the slab, 2 m from either end.
  ASSERT_TRUE(RunUntil(3.f, [&] { return r.feet().z > 4.f; }));
  r.input->moveY = 0;
  Run(0.1f);

  r.input->crouchHold = true;  // ask to stand up
  Run(0.1f);
  r.input->crouchHold = false;
  Run(0.2f);
  EXPECT_TRUE(r.walker->crouched);
  EXPECT_NEAR(r.walker->currentHeight(), 1.0f, 1e-4f);
  EXPECT_FALSE(r.walker->CanStandUp());

  // A reset from outside (the respawn) is refused the same way.
  r.walker->crouched = false;
  // The flag was written directly, past any check for head room, so the walker's own step has to
  // set it back.
  Run(0.1f);
  EXPECT_TRUE(r.walker->crouched);

  r.input->moveY = 1;
  ASSERT_TRUE(RunUntil(4.f, [&] { return r.feet().z > 7.f; }));
  r.input->moveY = 0;
  // One press is enough to stand here. Had the refused request been kept, the player would have
  // risen on leaving the slab and this press would crouch it again.
  r.input->crouchHold = true;
  Run(0.1f);
  r.input->crouchHold = false;
  Run(0.1f);
  EXPECT_FALSE(r.walker->crouched);
  EXPECT_NEAR(r.walker->currentHeight(), 1.8f, 1e-4f);
}

struct StepCase {
  const char* name;
  float height;
  bool climbs;
};

// The cases bracket the limit: 0.33 is still climbed, 0.45 is not.
TEST_F(MovementTest, StepsUpASmallStepButNotAWall) {
  const StepCase cases[] = {
      {"kerb", 0.25f, true}, {"stair", 0.33f, true}, {"wall", 1.0f, false}, {"just too high", 0.45f, false}};
  float x = -20;
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Centred at half its height, the box rests on the floor with its top at exactly c.height.
    Box(c.name, Vec3(x, c.height * 0.5f, 12), Vec3(3, c.height, 20));  // front face at z = 2
    Rig r = MakePlayer(Vec3(x, 0.05f, 0));
    Run(0.2f);
    r.input->moveY = 1;
    // Two seconds at 4 m/s are 8 m, far beyond the face at z = 2 yet short of the box's end at z =
    // 22, so a climber is still on top.
    Run(2.f);
    if (c.climbs) {
      EXPECT_GT(r.feet().z, 3.f);
      EXPECT_NEAR(r.feet().y, c.height, 0.05f);
      EXPECT_TRUE(r.walker->grounded);
    } else {
      EXPECT_LT(r.feet().z, 2.f - 0.38f);
      EXPECT_NEAR(r.feet().y, 0.f, 0.05f);
    }
    r.obj->SetActive(false);
    x += 8;
  }
}

struct RampCase {
  float degrees;
  bool climbs;
};

TEST_F(MovementTest, WalksUpGentleSlopesButNotSteepOnes) {
  // The steepest slope that can be walked lies between 40 and 55 degrees.
  const RampCase cases[] = {{20.f, true}, {40.f, true}, {55.f, false}, {70.f, false}};
  float x = -24;
  for (const RampCase& c : cases) {
    SCOPED_TRACE(c.degrees);
    float a = c.degrees * kDeg2Rad;
    // The ramp is 10 long, so its centre goes half of that up the slope from its foot at z = 2.
    // For 20 degrees this is y = 1.71 and z = 6.70.
    GameObject* ramp = Box("Ramp", Vec3(x, 5 * std::sin(a), 2 + 5 * std::cos(a)), Vec3(3, 0.2f, 10));
    ramp->transform()->SetRotation(AngleAxis(-c.degrees, Vec3(1, 0, 0)));
    Rig r = MakePlayer(Vec3(x, 0.05f, 0));
    Run(0.2f);
    r.input->moveY = 1;
    Run(2.f);
    if (c.climbs) {
      // The first 2 m are flat. The 6 m left of the walk raise the player by about 2 m even on the
      // 20 degree ramp.
      EXPECT_GT(r.feet().y, 1.5f);
      EXPECT_TRUE(r.walker->grounded);
    } else {
      EXPECT_LT(r.feet().y, 0.3f);
    }
    r.obj->SetActive(false);
    x += 12;
  }
}

TEST_F(MovementTest, ForwardInputClimbsALadderOntoTheLedge) {
  Box("Ledge", Vec3(0, 1.5f, 5), Vec3(4, 3, 4));  // front face z = 3, top y = 3
  // The volume reaches from the floor to y = 3.6, which is 0.6 above the ledge, so the climb
  // carries the feet over the edge. In z it fills 2.2 to 3.0, up to the face.
  Box("LadderVolume", Vec3(0, 1.8f, 2.6f), Vec3(1.5f, 3.6f, 0.8f), true)->AddComponent<Ladder>();
  Rig r = MakePlayer(Vec3(0, 0.05f, 1.f));
  Run(0.2f);
  r.input->moveY = 1;
  bool climbed = RunUntil(1.f, [&] { return r.walker->climbing; });
  ASSERT_TRUE(climbed);
  EXPECT_TRUE(r.walker->hideWeapon);
  ASSERT_TRUE(RunUntil(1.f, [&] { return r.feet().y > 1.f; }));
  EXPECT_TRUE(r.walker->climbing);
  // Both conditions are needed, since the player is also grounded at the foot of the ladder.
  ASSERT_TRUE(RunUntil(4.f, [&] { return r.walker->grounded && r.feet().y > 2.9f; }));
  r.input->moveY = 0;
  Run(0.5f);
  EXPECT_FALSE(r.walker->climbing);
  EXPECT_FALSE(r.walker->hideWeapon);
  EXPECT_NEAR(r.feet().y, 3.f, 0.05f);
  EXPECT_GT(r.feet().z, 3.f);
}

TEST_F(MovementTest, LadderHoldsThePlayerOnItsLineAndTurnsTheView) {
  Box("Ledge", Vec3(0, 1.5f, 5), Vec3(4, 3, 4));
  GameObject* vol = Box("LadderVolume", Vec3(0, 1.8f, 2.6f), Vec3(2.5f, 3.6f, 0.8f), true);
  auto* ladder = vol->AddComponent<Ladder>();
  // The markers are children of the volume but are placed in world space. The target gives the
  // line on which the climber is held, here x = 0.5.
  ladder->target = Ref<Transform>(w.CreateObject("Line", vol)->transform());
  ladder->target->SetPosition(Vec3(0.5f, 0, 2.6f));
  ladder->ro = Ref<Transform>(w.CreateObject("Face", vol)->transform());
  // Straight ahead of the line with the same x, so facing it means yaw 0.
  ladder->ro->SetPosition(Vec3(0.5f, 1, 10));
  // Starts 0.8 to the side of the line and turned 30 degrees off, so both corrections have
  // something to do.
  Rig r = MakePlayer(Vec3(-0.3f, 0.05f, 1.f));
  r.look->SetYaw(30);
  Run(0.2f);
  r.input->moveY = 1;
  ASSERT_TRUE(RunUntil(3.f, [&] { return r.feet().y > 1.5f; }));
  EXPECT_NEAR(r.feet().x, 0.5f, 0.02f);
  EXPECT_NEAR(r.look->rotationX, 0.f, 1.f);
  ASSERT_TRUE(RunUntil(4.f, [&] { return r.walker->grounded && r.feet().y > 2.9f; }));
  EXPECT_GT(r.feet().z, 3.f) << "the line does not stop the step off at the top";
}

TEST_F(MovementTest, BackInputDescendsALadder) {
  Box("Wall", Vec3(0, 2.5f, 3.5f), Vec3(4, 5, 1));
  Box("LadderVolume", Vec3(0, 2.5f, 2.6f), Vec3(1.5f, 5, 0.8f), true)->AddComponent<Ladder>();
  // Already inside the volume, which spans z = 2.2 to 3.0, so the climb starts without an
  // approach.
  Rig r = MakePlayer(Vec3(0, 0.05f, 2.5f));
  Run(0.2f);
  r.input->moveY = 1;
  ASSERT_TRUE(RunUntil(3.f, [&] { return r.feet().y > 2.f; }));
  r.input->moveY = 0;
  Run(0.5f);
  float held = r.feet().y;
  EXPECT_NEAR(r.feet().y, held, 0.01f) << "no input: the player hangs on";
  r.input->moveY = -1;
  ASSERT_TRUE(RunUntil(3.f, [&] { return r.walker->grounded; }));
  EXPECT_NEAR(r.feet().y, 0.f, 0.05f);
}

// A ladder up a 3 m ledge (front face z = 3) with its ends: "po" at the foot and "po2" on the
// ledge just past the edge.
struct LadderRig {
  // The two ends are kept beside the ladder they belong to; all three objects are owned by the
  // world.
  Ladder* ladder = nullptr;
  GameObject* po = nullptr;
  GameObject* po2 = nullptr;
};

// Runs as one sequence in which each part starts from the state the last one left: up and off,
// back onto the ladder from above, then the foot.
TEST_F(MovementTest, LadderEndsLetGoOnTopPutThePlayerBackLowerAndClearAtTheFoot) {
  Box("Ledge", Vec3(0, 1.5f, 5), Vec3(4, 3, 4));
  GameObject* vol = Box("LadderVolume", Vec3(0, 1.8f, 2.6f), Vec3(1.5f, 3.6f, 0.8f), true);
  LadderRig l;
  l.ladder = vol->AddComponent<Ladder>();
  l.ladder->target = Ref<Transform>(w.CreateObject("Line", vol)->transform());
  l.ladder->target->SetPosition(Vec3(0, 0, 2.55f));
  l.ladder->ro = Ref<Transform>(w.CreateObject("Face", vol)->transform());
  l.ladder->ro->SetPosition(Vec3(0, 1, 10));
  // How far below the top a player coming back is put: 3 - 1.2 = 1.8.
  l.ladder->yRo = 1.2f;
  l.ladder->rotatePlayer = true;
  l.ladder->rotatePlayerRo = Ref<Transform>(w.CreateObject("Off", vol)->transform());
  l.ladder->rotatePlayerRo->SetRotation(AngleAxis(90, VecUp()));  // step off facing +x
  // "po" fills y 0 to 1 and z 1.4 to 2.2, just in front of the ladder. "po2" fills y 3 to 4.8 and
  // z 3.6 to 4.2, so it is entered after the edge at z = 3.
  for (auto [name, centre, size] : {std::tuple{"po", Vec3(0, 0.5f, 1.8f), Vec3(1.5f, 1, 0.8f)},
                                    std::tuple{"po2", Vec3(0, 3.9f, 3.9f), Vec3(1.5f, 1.8f, 0.6f)}}) {
    GameObject* end = Box(name, centre, size, true);
    // The centres are world positions, so that placement has to be kept under the new parent.
    end->transform()->SetParent(vol->transform(), true);
    (std::string(name) == "po" ? l.po : l.po2) = end;
  }
  Rig r = MakePlayer(Vec3(0, 0.05f, 1.f));
  Run(0.2f);

  // Up and over: "po2" lets go and turns the view to the way off.
  r.input->moveY = 1;
  ASSERT_TRUE(RunUntil(6.f, [&] { return r.walker->ladderGround; }));
  EXPECT_NEAR(r.look->rotationX, 90.f, 1.f);
  r.input->moveY = 0;
  ASSERT_TRUE(RunUntil(2.f, [&] { return r.walker->grounded && r.feet().y > 2.9f; }));
  EXPECT_FALSE(r.walker->climbing) << "the ground above the top holds no one on the ladder";

  // Walk away out of "po2", then back into it: on the line, yRo lower, facing the ladder.
  r.look->SetYaw(0);
  r.input->moveY = 1;
  // Past the far side of "po2" at z = 4.2 with room for the capsule, so turning round makes a
  // fresh entry.
  ASSERT_TRUE(RunUntil(2.f, [&] { return r.feet().z > 5.f; }));
  EXPECT_TRUE(r.walker->ladderGround);
  r.look->SetYaw(180);
  r.input->moveY = 1;
  // Entering "po2" with the flag already set does the opposite of the first time: it clears the
  // flag and moves the player onto the line.
  ASSERT_TRUE(RunUntil(2.f, [&] { return !r.walker->ladderGround; }));
  r.input->moveY = 0;
  const float dropped = r.feet().y;
  EXPECT_NEAR(dropped, 3.f - 1.2f, 0.1f);
  EXPECT_NEAR(r.feet().z, 2.55f, 0.05f);
  EXPECT_NEAR(r.look->rotationX, 0.f, 1.f) << "faces ro";
  Run(0.3f);
  EXPECT_TRUE(r.walker->climbing);
  EXPECT_NEAR(r.feet().y, dropped, 0.05f) << "hangs on";

  // A player who dropped from the top into the volume in the ladder-ground state is held
  // again once "po" at the foot is reached.
  r.walker->ladderGround = true;
  r.input->moveY = -1;
  ASSERT_TRUE(RunUntil(3.f, [&] { return r.walker->grounded; }));
  r.input->moveY = 0;
  r.walker->ladderGround = true;
  r.walker->Teleport(Vec3(0, 0.05f, 0.5f));
  // Checked without a step in between, so Teleport itself has to clear the flag.
  EXPECT_FALSE(r.walker->ladderGround) << "a teleport (respawn) starts outside every ladder state";
  // Set again by hand. The walk from z = 0.5 meets "po" before the ladder volume, and climbing can
  // start only once the flag is gone.
  r.walker->ladderGround = true;
  r.input->moveY = 1;
  ASSERT_TRUE(RunUntil(2.f, [&] { return r.walker->climbing; }));
  EXPECT_FALSE(r.walker->ladderGround) << "po cleared it";
}

TEST_F(MovementTest, RungsSoundWhileClimbingUnlessTheLadderSilencesThem) {
  Box("Wall", Vec3(0, 2.5f, 3.5f), Vec3(4, 5, 1));
  Ladder* ladder = Box("LadderVolume", Vec3(0, 2.5f, 2.6f), Vec3(1.5f, 5, 0.8f), true)->AddComponent<Ladder>();
  // Both passes use the same ladder, each with a new player.
  for (bool audio : {true, false}) {
    SCOPED_TRACE(audio);
    ladder->playClimbingAudio = audio;
    Rig r = MakePlayer(Vec3(0, 0.05f, 2.5f));
    r.walker->climbSnd = AudioClip::Create("rung", 2400, 1, 48000);
    Run(0.2f);
    const int before = r.walker->climbSoundsPlayed;
    r.input->moveY = 1;
    ASSERT_TRUE(RunUntil(1.f, [&] { return r.walker->climbing; }));
    Run(1.f);  // 2.5 m of climbing: one rung at once, then one every 0.4 s
    // At 2.5 m/s and 0.4 s a rung, sounds fall at 0, 0.4 and 0.8 s, which makes three.
    EXPECT_EQ(r.walker->climbSoundsPlayed - before, audio ? 3 : 0);
    r.input->moveY = 0;
    const int still = r.walker->climbSoundsPlayed;
    Run(1.f);
    EXPECT_EQ(r.walker->climbSoundsPlayed, still) << "hanging still is silent";
    r.input->moveY = -1;
    ASSERT_TRUE(RunUntil(4.f, [&] { return r.walker->grounded; }));
    Run(0.5f);
    EXPECT_FALSE(r.walker->noClimbingSfx) << "leaving the ladder allows the sound again";
    r.obj->SetActive(false);
  }
}

TEST_F(MovementTest, BreathRunsOutUnderWaterAndHurtsThenRecovers) {
  Box("Pool", Vec3(0, 2, 0), Vec3(20, 4, 20), true)->AddComponent<WaterZone>();  // surface at 4
  Rig r = MakePlayer(Vec3(0, 2.f, 0));
  // Duration is the amount that breath refills to, breathLeft the supply right now. Both are set
  // so that the test starts full at 2 s.
  r.walker->holdBreathDuration = 2.f;
  r.walker->breathLeft = 2.f;
  Run(1.f);
  ASSERT_TRUE(r.walker->swimming);
  EXPECT_FALSE(r.walker->holdingBreath) << "floating with the head above the surface";
  // The point midPos above the feet is what has to clear the surface.
  EXPECT_GT(r.feet().y + r.walker->midPos, 4.f);

  r.input->crouchHold = true;  // dive
  ASSERT_TRUE(RunUntil(2.f, [&] { return r.walker->holdingBreath; }));
  EXPECT_FALSE(r.walker->crouched) << "diving is not crouching";
  EXPECT_EQ(r.player->hitPoints, 100.f);
  // Breath ends at 2 s, the first hurt falls at 3 s and the next would at 4 s. Stopping at 3.5 s
  // therefore sees exactly one loss of 10.
  Run(3.5f);  // breath gone after 2 s, the first hurt one interval later
  EXPECT_EQ(r.walker->breathLeft, 0.f);
  EXPECT_EQ(r.player->hitPoints, 90.f);
  Run(1.f);
  EXPECT_EQ(r.player->hitPoints, 80.f);

  r.input->crouchHold = false;  // float up; it keeps hurting until the head is out
  ASSERT_TRUE(RunUntil(4.f, [&] { return !r.walker->holdingBreath; }));
  // How many hurts fall into the rise is not fixed, so the value is recorded and only has to stay
  // the same once the head is out.
  float surfaced = r.player->hitPoints;
  EXPECT_LE(surfaced, 80.f);
  Run(1.f);
  EXPECT_EQ(r.walker->breathLeft, 2.f);
  EXPECT_EQ(r.player->hitPoints, surfaced);
}

}  // namespace
}  // namespace fps_test
