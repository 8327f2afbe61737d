#include "engine/anim/Animator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/World.h"
#include "engine/log/Log.h"

using namespace eng;

namespace {

// A weapon: the animated root and its model "Gun" at a rest pose. Steps of
// 1/16 s against state lengths of 1/4 and 1/2 s give exact normalised times.
struct Weapon : ::testing::Test {
  // One step moves the 1/4 s states by 0.25 of their length and the 1/2 s reload by 0.125, at
  // speed 1.
  static constexpr float kDt = 0.0625f;
  // Must stay the first of these members: the initialisers below run in declaration order and call
  // into it.
  World w;
  AnimatorSystem* sys = w.AddOwnedSystem(std::make_unique<AnimatorSystem>());
  GameObject* root = w.CreateObject("Weapon");
  Transform* gun = w.CreateObject("Gun", root)->transform();
  Animator* anim = nullptr;
  const Vec3 rest{0.2f, -0.2f, 0.5f};

  void SetUp() override {
    // The pose is set before the animator is attached, since the tests measure kicks, dips and the
    // return to rest against it.
    gun->localPosition = rest;
    anim = root->AddComponent<Animator>();
    anim->SetController(AnimatorController::HeldItem("Gun", 0.25f, 0.5f, 0.25f));
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  AnimatorStateInfo Info() const { return anim->GetCurrentAnimatorStateInfo(0); }
};

// Speed has a gap between its thresholds: at 0.3 an idle walker stays idle and a running one keeps
// running. Weapon defaults to 1, so Idle cannot go to Aim until it is set to 3. The transition to
// Dead applies from any state but must not re-enter Dead while the bool stays true.
const char* kLocomotion = R"({
  "name": "Walker",
  "parameters": [
    {"name": "Speed", "type": "Float"},
    {"name": "Dead", "type": "Bool"},
    {"name": "Weapon", "type": "Int", "default": 1},
    {"name": "Jump", "type": "Trigger"}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "loop": true, "length": 1},
    {"name": "Run", "loop": true, "length": 0.5, "tag": "Moving"},
    {"name": "Jump", "length": 0.4},
    {"name": "Aim", "length": 1},
    {"name": "Dead", "length": 1}
  ],
  "transitions": [
    {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Dead", "mode": "If"}], "canTransitionToSelf": false},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]},
    {"from": "Run", "to": "Jump", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "Jump", "mode": "If"}]},
    {"from": "Jump", "to": "Run", "hasExitTime": true, "exitTime": 1},
    {"from": "Idle", "to": "Aim", "conditions": [{"parameter": "Weapon", "mode": "Equals", "threshold": 3}]}
  ]
})";

}  // namespace

TEST_F(Weapon, FireTriggerRunsTheStateOnTimeAndKicksTheGunBack) {
  Steps(1);
  EXPECT_TRUE(Info().IsName("Idle"));
  anim->SetTrigger("Fire");
  Steps(1);  // entered this frame, at its start
  AnimatorStateInfo fire = Info();
  EXPECT_TRUE(fire.IsName("Fire"));
  // The name matches both bare and with its layer in front.
  EXPECT_TRUE(fire.IsName("Base Layer.Fire"));
  EXPECT_FLOAT_EQ(fire.length, 0.25f);
  EXPECT_FLOAT_EQ(fire.normalizedTime, 0.f);
  Steps(1);
  // 0.0625 s of a 0.25 s state.
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.25f);
  EXPECT_LT(gun->localPosition.z, rest.z - 0.03f);                  // kicked back
  EXPECT_GT(QuatAngle(gun->localRotation, Quat(1, 0, 0, 0)), 3.f);  // muzzle up
  Steps(3);  // normalised time reaches 1: the exit time starts the fade back to Idle
  EXPECT_TRUE(anim->IsInTransition(0));
  EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("Idle"));
  // One step of 0.0625 s outlasts the fade, so Idle is already the current state.
  Steps(1);  // the 0.05 s fade is over
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_TRUE(Info().IsName("Idle"));
  EXPECT_NEAR(glm::length(gun->localPosition - rest), 0, 0.01f);
}

TEST_F(Weapon, RapidFireRestartsAndTriggersAreConsumed) {
  anim->SetTrigger("Fire");
  // The first step enters at 0 and the next two add 0.25 each.
  Steps(3);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
  anim->SetTrigger("Fire");  // an any-state transition may restart its own state
  Steps(1);
  EXPECT_TRUE(Info().IsName("Fire"));
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.f);
  Steps(1);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.25f);  // the trigger was used up, no restart
  anim->SetTrigger("Reload");
  // Cancelled before a step could consume it, so Fire carries on.
  anim->ResetTrigger("Reload");
  Steps(1);
  EXPECT_TRUE(Info().IsName("Fire"));
}

TEST_F(Weapon, SpeedParameterScalesAndANegativeOneRunsTheStateBackwards) {
  anim->SetFloat("ReloadSpeed", 2);
  anim->SetTrigger("Reload");
  // One step to enter, one to advance.
  Steps(2);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.25f);  // 1/16 s x 2 / 0.5 s
  EXPECT_FLOAT_EQ(Info().speed, 2.f);
  EXPECT_LT(gun->localPosition.y, rest.y);  // dipping

  anim->SetFloat("SwitchSpeed", -1);
  anim->SetTrigger("Switch");
  // Switch interrupts the unfinished reload.
  Steps(1);
  EXPECT_TRUE(Info().IsName("Switch"));
  EXPECT_FLOAT_EQ(Info().normalizedTime, 1.f);  // backwards states start at their end
  // Two steps of -0.25 from the end at 1.
  Steps(2);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
  EXPECT_LT(gun->localPosition.y, rest.y - 0.2f);  // lowered half way through
  // For a state running backwards, reaching 0 is what triggers the exit.
  Steps(2);                                        // back at the start: done, fading to Idle
  EXPECT_TRUE(anim->IsInTransition());
  // Animator speed multiplies everything.
  Steps(2);
  anim->speed = 0.5f;
  anim->Play("Fire", 0, 0.f);
  // The first step only shows the start time; the other two add 0.0625 x 0.5 / 0.25 = 0.125 each.
  Steps(3);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.25f);
}

TEST_F(Weapon, PlayFromATimeAndWhatPlayIgnores) {
  anim->Play("Reload", 0, 0.5f);
  EXPECT_TRUE(Info().IsName("Reload"));  // at once
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
  Steps(1);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);  // advances from the next frame
  // 0.0625 s of the 0.5 s reload adds 0.125.
  Steps(1);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.625f);
  anim->Play("Reload");  // already playing: no restart without a time
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.625f);
  // An explicit time restarts even the state that is playing, and layer -1 is accepted here.
  anim->Play("Reload", -1, 0.f);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.f);
  // Captures from here on, so the count below covers just the next four calls: an unknown state, a
  // layer that does not exist, an unknown parameter and a setter of the wrong type. Each warns
  // once and leaves the current state alone.
  LogCapture log;
  anim->Play("Dance");
  anim->Play("Fire", 2);
  anim->SetFloat("Recoil", 1);
  anim->SetBool("Fire", true);  // a trigger, not a bool
  EXPECT_TRUE(Info().IsName("Reload"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 4);
  EXPECT_TRUE(log.Contains("Parameter 'Recoil' does not exist."));
}

TEST_F(Weapon, DisablingPutsTheModelBackAtRest) {
  anim->SetTrigger("Fire");
  Steps(2);
  // Proves the gun has left its rest pose; otherwise the check after disabling would show nothing.
  ASSERT_GT(glm::length(gun->localPosition - rest), 0.01f);
  root->SetActive(false);
  // Exact, and with no step in between: the pose is restored during SetActive itself.
  EXPECT_EQ(gun->localPosition, rest);
  root->SetActive(true);
  // Re-enabling starts over in the default state instead of resuming the shot.
  EXPECT_TRUE(Info().IsName("Idle"));
  // Going off and on again must not leave the animator registered twice.
  EXPECT_EQ(sys->count(), 1u);
}

TEST(AnimatorJson, TransitionsOnFloatsBoolsIntsAndExitTimes) {
  World w;
  w.AddOwnedSystem(std::make_unique<AnimatorSystem>());
  auto controller = AnimatorController::FromJson(kLocomotion, "walker.json");
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->states.size(), 5u);
  EXPECT_EQ(controller->transitions.size(), 6u);
  auto* a = w.CreateObject("Walker")->AddComponent<Animator>();
  a->SetController(controller);
  // Steps of 1/8 s move Run by 0.25 of its length and the one-second states by 0.125.
  auto step = [&](int n = 1) {
    for (int i = 0; i < n; ++i) w.Step(0.125f);
  };
  step();
  EXPECT_EQ(a->GetInteger("Weapon"), 1);
  // Below the 0.5 threshold, so Idle holds.
  a->SetFloat("Speed", 0.4f);
  step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
  a->SetFloat("Speed", 0.9f);
  step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsTag("Moving"));
  // The jump waits for the run's next half-loop mark (0.5 of 0.5 s).
  step();
  a->SetTrigger("Jump");
  step();  // normalised 0.5: the mark is reached
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Jump"));
  // 0.375 s of the 0.4 s jump, just short of its exit time; the next step brings it to 0.5 s.
  step(3);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Jump"));
  step();  // past its end: back to running
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Run"));
  // This transition has no exit time, so Run ends at the next step wherever its loop stands.
  a->SetFloat("Speed", 0);
  step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
  a->SetInteger("Weapon", 3);
  step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Aim"));
  a->SetBool("Dead", true);
  step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Dead"));
  // Three steps of 0.125 add up only if Dead was entered once.
  step(3);  // no restart of itself every frame
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.375f);
}

TEST(AnimatorJson, BadDocumentsAreReportedAndBadEntriesSkipped) {
  {
    LogCapture log;
    // Text that cannot be parsed gives no controller and an error naming the source.
    EXPECT_EQ(AnimatorController::FromJson("{\"states\": [", "broken.json"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json"));
    // Valid JSON, but a list at the top level is refused too.
    EXPECT_EQ(AnimatorController::FromJson("[1, 2]", "list.json"), nullptr);
  }
  // A fresh capture, so the errors from the refused documents above don't reach the zero error
  // count at the end.
  LogCapture log;
  auto c = AnimatorController::FromJson(R"({
    "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Odd", "type": "Colour"}],
    "states": [
      {"name": "A", "clip": {"length": 0.5, "bones": [{"path": "Arm",
        "position": [{"t": 0.5, "v": [0, 1, 0]}, {"t": 0, "v": [0, 0, 0], "ease": "Sideways"}, {"v": [1, 1, 1]}]}]}},
      {"name": "A"},
      {"name": "B", "clip": {"preset": "Spin"}},
      {"name": "C", "speedParameter": "Go"}
    ],
    "transitions": [
      {"from": "A", "to": "Nowhere", "conditions": [{"parameter": "Go"}]},
      {"from": "A", "to": "B", "conditions": [{"parameter": "Missing"}]},
      {"from": "A", "to": "B"},
      {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "mode": "Sometimes"}]},
      {"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}
    ]
  })",
                                        "odd.json");
  ASSERT_TRUE(c);
  // "Odd" is dropped because its type is unknown.
  EXPECT_EQ(c->parameters.size(), 1u);
  // The second "A" is skipped as a duplicate, leaving A, B and C.
  EXPECT_EQ(c->states.size(), 3u);
  EXPECT_TRUE(c->states[2].speedParameter.empty());  // a trigger can't scale speed
  // An unknown preset costs B its clip, not its place among the states.
  EXPECT_FALSE(c->states[1].clip);
  ASSERT_TRUE(c->states[0].clip);
  // Keys come out sorted; the one without a time is skipped.
  const auto& keys = c->states[0].clip->bones[0].position;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].time, 0.f);
  // Of five transitions one remains. The others name a missing state, a missing parameter or an
  // unknown mode, or have neither a condition nor an exit time.
  EXPECT_EQ(c->transitions.size(), 1u);
  EXPECT_GE(log.Count(LogLevel::Warning), 9);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Easing belongs to the key being approached. At 1.5 the way from the second key to the third is
// half done, and InQuad turns 0.5 into 0.25, so y is 0.25 x 4 = 1. Times before the first key or
// after the last hold that key's value, and an empty list gives zero.
TEST(AnimationClip, KeysEaseBetweenAndHoldOutside) {
  std::vector<Keyframe> keys{{0, Vec3(0)}, {1, Vec3(2, 0, 0), Ease::Linear}, {2, Vec3(2, 4, 0), Ease::InQuad}};
  EXPECT_EQ(AnimationClip::Sample(keys, -1), Vec3(0));
  EXPECT_EQ(AnimationClip::Sample(keys, 0.5f), Vec3(1, 0, 0));
  EXPECT_EQ(AnimationClip::Sample(keys, 1.5f), Vec3(2, 1, 0));
  EXPECT_EQ(AnimationClip::Sample(keys, 9), Vec3(2, 4, 0));
  EXPECT_EQ(AnimationClip::Sample({}, 1), Vec3(0));
}

// Every character of a scene names the same controller file: it is parsed once
// and shared, and read again once the file says something else.
TEST(AnimatorJson, AControllerFileIsSharedUntilItChanges) {
  const std::string file = ::testing::TempDir() + "shared_controller_" + std::to_string(::getpid()) + ".json";
  auto write = [&](const std::string& text) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  write(kLocomotion);
  auto first = AnimatorController::LoadShared(file);
  ASSERT_TRUE(first);
  EXPECT_EQ(AnimatorController::LoadShared(file), first);
  EXPECT_EQ(first->states.size(), 5u);
  write(R"({"states": [{"name": "Only"}]})");
  auto changed = AnimatorController::LoadShared(file);
  ASSERT_TRUE(changed);
  EXPECT_NE(changed, first);
  EXPECT_EQ(changed->states.size(), 1u);
  EXPECT_EQ(first->states.size(), 5u);  // holders of the old one keep it
  {
    LogCapture log;
    write("{\"states\": [");  // broken: nothing, and mended later it is read again
    EXPECT_EQ(AnimatorController::LoadShared(file), nullptr);
  }
  write(kLocomotion);
  auto again = AnimatorController::LoadShared(file);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->states.size(), 5u);
  std::remove(file.c_str());
  LogCapture log;
  EXPECT_EQ(AnimatorController::LoadShared(file), nullptr);  // gone
  EXPECT_TRUE(log.Contains(LogLevel::Error, "can't open"));
}
