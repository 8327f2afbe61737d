/*
 * Drives NPC characters through small headless worlds and checks what they notice, whom they
 * target, where they walk and when they strike. The tests lay the floor, and any wall, before
 * Bake, because the mesh is built from the colliders present at that moment; characters are placed
 * afterwards. Fields set on an AI replace its defaults before the world is stepped in frames of
 * 1/60 s. Results are then read from the AI's state and target, from the damage recorded by
 * AITarget or FakeHealth, and from positions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/log/Log.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/ai/WaypointGroup.h"
#include "tests/game/fps_ai/ai_world.h"

using namespace aitest;

namespace {

// Does the segment a-b pass over the 12 x 0.4 m wall footprint (shrunk a bit)?
bool CrossesWall(Vec3 a, Vec3 b) {
  // Two points on the same side of z = 0 cannot cross the wall. Returning here also keeps a.z -
  // b.z away from zero in the division below.
  if ((a.z < 0) == (b.z < 0)) return false;
  // t is the fraction of the way from a to b at which z reaches 0. From (0, -1) to (2, 3) in x and
  // z, t = -1 / -4 = 0.25, so x = 0.5 and the wall was crossed.
  float t = a.z / (a.z - b.z);
  float x = a.x + (b.x - a.x) * t;
  // The wall ends at x = 6 and x = -6, so this leaves 0.2 m of slack for a path that cuts close
  // round a corner.
  return std::abs(x) < 5.8f;
}

// One placement of a target against a zombie that stands at z = -3 and faces +z, with the wall at
// z = 0. targetEye is the height of the target's eyes above its feet, and it decides whether a low
// wall hides it.
struct SightCase {
  const char* name;
  float wallHeight;
  Vec3 target;
  float targetEye;
  float sightRange;
  bool seen;
};

class Sight : public ::testing::TestWithParam<SightCase> {};

}  // namespace

TEST_P(Sight, NoticesOnlyWhatItCanSee) {
  const SightCase& c = GetParam();
  AiWorld w;
  w.Floor();
  w.Wall(c.wallHeight);
  ASSERT_TRUE(w.Bake());
  AITarget* player = w.Player(c.target, c.targetEye);
  AI* zombie = w.Npc("Zombie", 2, {0, 0, -3});
  zombie->sightRange = c.sightRange;
  zombie->noticeTime = 0.3f;
  // 30 frames are 0.5 s, longer than the 0.3 s notice time. The zombie may therefore be past
  // Notice already, which is why three states are accepted below.
  w.Step(30);
  if (c.seen) {
    EXPECT_EQ(zombie->target.get(), player->gameObject());
    EXPECT_TRUE(zombie->state() == AIState::Notice || zombie->state() == AIState::Chase ||
                zombie->state() == AIState::Attack)
        << AIStateName(zombie->state());
    // The AI takes over the eye height of the target it has picked.
    EXPECT_FLOAT_EQ(zombie->targetEyeHeight, c.targetEye);
  } else {
    EXPECT_EQ(zombie->target.get(), nullptr);
    EXPECT_EQ(zombie->state(), AIState::Idle);
    EXPECT_FALSE(zombie->huntPlayer);
  }
}

// The open target is about 3.6 m away (3 across, 2 ahead), so a range of 30 reaches it and a range
// of 3 does not. In the wall cases the wall stands halfway between the two, so the line between
// their eyes passes it at the average of both eye heights. Lowering the target's eyes from 1.6 to
// 0.3 brings that line down by 0.65 m, below the top of the 1.2 m wall.
INSTANTIATE_TEST_SUITE_P(Cases, Sight,
                         ::testing::Values(SightCase{"InTheOpen", 2.5f, {3, 0, -1}, 1.6f, 30, true},
                                           SightCase{"BehindAWall", 2.5f, {0, 0, 3}, 1.6f, 30, false},
                                           SightCase{"BehindItsBack", 2.5f, {0, 0, -8}, 1.6f, 30, false},
                                           SightCase{"OutOfRange", 2.5f, {3, 0, -1}, 1.6f, 3, false},
                                           SightCase{"OverALowWall", 1.2f, {0, 0, 3}, 1.6f, 30, true},
                                           SightCase{"CrouchedBehindALowWall", 1.2f, {0, 0, 3}, 0.3f, 30, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZombieAI, ChasesOnTheMeshAndStrikesAtItsRate) {
  AiWorld w;
  w.Floor();
  w.Wall();
  ASSERT_TRUE(w.Bake());
  AITarget* player = w.Player({0, 0, 5});
  std::vector<float> hitTimes;
  std::vector<GameObject*> attackers;
  // Records the game time and source of each blow, so that the rate and the attacker can be
  // checked afterwards.
  player->onReceiveDamage = [&](float, GameObject* by) {
    hitTimes.push_back(Time::time());
    attackers.push_back(by);
  };
  int indicated = 0;
  // Counts just the events that switch the indicator on and name a source. The callback writes to
  // a local of this test, so it must not run after the test has returned.
  auto listener = outbreak::Events().AddEventListener(
      EventStringEnum::OnDamageEffect, [&](Transform* from, bool show) { indicated += (show && from) ? 1 : 0; });
  AI* zombie = w.Npc("Zombie", 2, {0, 0, -5});
  NPCAttack* attack = zombie->attackComponent.get();
  ASSERT_NE(attack, nullptr);
  attack->damage = 7;
  attack->attackRate = 1.2f;
  GameObject* flash = w.world.CreateObject("Flash", zombie->gameObject());
  // Starts hidden, so finding it active later proves that the strike switched it on.
  flash->SetActive(false);
  attack->muzzleFlash = flash;
  w.Step(30);
  EXPECT_EQ(zombie->state(), AIState::Idle) << "the wall hides the player";

  // A hit from the player is heard: the zombie hunts the player round the wall.
  zombie->attackedTime = Time::timeAsDouble();
  Vec3 last = zombie->transform()->position();
  // The predicate runs after every frame, so the path is checked one short segment at a time.
  // Comparing just the start and the end would miss a shortcut through the wall.
  bool reached = w.StepUntil(
      [&] {
        Vec3 p = zombie->transform()->position();
        EXPECT_FALSE(CrossesWall(last, p)) << "walked through the wall at " << p.x << "," << p.z;
        EXPECT_NEAR(p.y, 0, 0.25f);
        last = p;
        return !hitTimes.empty();
      },
      20);
  ASSERT_TRUE(reached) << "never struck; state " << AIStateName(zombie->state());
  EXPECT_TRUE(zombie->huntPlayer);
  EXPECT_EQ(zombie->target.get(), player->gameObject());
  EXPECT_EQ(zombie->state(), AIState::Attack);
  EXPECT_TRUE(flash->activeSelf()) << "shown with the blow";
  // Six frames are 0.1 s, well inside the 1.2 s between blows, so no second strike can light the
  // flash again before the check.
  w.Step(6);
  EXPECT_FALSE(flash->activeSelf()) << "and only briefly";
  EXPECT_LE(glm::distance(zombie->transform()->position(), player->transform()->position()), attack->attackRange);

  // About 6.1 s have passed since the first blow once this is done. At exactly 1.2 s apart the
  // sixth blow falls at 6.0 s. If every gap runs the full 2.5 frames late, it falls at about 6.2 s
  // and just five are seen. A seventh would need 7.2 s.
  w.Step(6 * 60);
  ASSERT_GE(hitTimes.size(), 5u);
  EXPECT_LE(hitTimes.size(), 6u);
  for (size_t i = 1; i < hitTimes.size(); ++i) {
    // The lower bound allows for float rounding alone, since a blow may not come early. The upper
    // one allows 2.5 frames, because a strike can happen only on a frame.
    EXPECT_GE(hitTimes[i] - hitTimes[i - 1], attack->attackRate - 1e-3f);
    EXPECT_LE(hitTimes[i] - hitTimes[i - 1], attack->attackRate + 2.5f / 60.f);
  }
  for (GameObject* a : attackers) EXPECT_EQ(a, zombie->gameObject());
  EXPECT_FLOAT_EQ(player->damageTaken(), 7.f * hitTimes.size());
  EXPECT_EQ(attack->strikeCount(), static_cast<int>(hitTimes.size()));
  EXPECT_EQ(indicated, static_cast<int>(hitTimes.size())) << "the player's screen shows each blow";
  outbreak::Events().RemoveEventListener(EventStringEnum::OnDamageEffect, listener);

  // The player walks off: the zombie follows instead of swinging at the air.
  player->transform()->SetPosition({8, 0, 8});
  // Taken after the player has moved, so a blow landed from a distance during the next 20 frames
  // would show as a larger count.
  size_t before = hitTimes.size();
  w.Step(20);
  EXPECT_EQ(zombie->state(), AIState::Chase);
  EXPECT_EQ(hitTimes.size(), before);

  // A dead target is dropped.
  player->alive = false;
  w.Step(2);
  EXPECT_EQ(zombie->target.get(), nullptr);
  EXPECT_FALSE(zombie->huntPlayer);
}

// firstWaypoint counts from 1, and 0 means no patrol. A number past the end is accepted too: with
// three points, 7 starts at point 0.
struct PatrolCase {
  int firstWaypoint;
  int firstReached;  // 0-based point reached first; -1 stands still
};

class Patrol : public ::testing::TestWithParam<PatrolCase> {};

TEST_P(Patrol, StartsFromTheFirstWaypoint) {
  AiWorld w;
  w.Floor();
  ASSERT_TRUE(w.Bake());
  GameObject* group = w.world.CreateObject("Waypoints");
  auto* wg = group->AddComponent<WaypointGroup>();
  const Vec3 pts[3] = {{-6, 0, 6}, {6, 0, 6}, {6, 0, -6}};
  for (int i = 0; i < 3; ++i) {
    // The points are children of the group and are created in the order in which they are to be
    // visited.
    GameObject* p = w.world.CreateObject("P" + std::to_string(i), group);
    p->transform()->SetPosition(pts[i]);
  }
  // The zombie starts in the one corner of the 12 m square that has no waypoint, so no point
  // counts as reached before it has walked.
  AI* zombie = w.Npc("Zombie", 2, {-6, 0, -6});
  zombie->sightRange = 0.1f;  // nobody to notice here anyway
  zombie->walkSpeed = 4;
  zombie->waypointGroup = wg;
  zombie->firstWaypoint = GetParam().firstWaypoint;
  std::vector<int> reached;
  // Four visits to three points show that the route wraps round. The longest run, starting with
  // the diagonal, is about 17 + 3 * 12 = 53 m, or some 13 s at 4 m/s, so 25 s leaves room for
  // turns and pauses.
  for (int i = 0; i < 60 * 25 && reached.size() < 4; ++i) {
    w.Step(1);
    // A point is recorded when it differs from the last one recorded, so the many frames spent
    // within 0.8 m of it count as a single visit.
    for (int k = 0; k < 3; ++k)
      if (Flat(zombie->transform()->position(), pts[k]) < 0.8f && (reached.empty() || reached.back() != k))
        reached.push_back(k);
  }
  // With no first waypoint the list stays empty, so the loop above has run its full 25 s before
  // these checks.
  if (GetParam().firstReached < 0) {
    EXPECT_TRUE(reached.empty());
    EXPECT_EQ(zombie->state(), AIState::Idle);
    EXPECT_LT(Flat(zombie->transform()->position(), {-6, 0, -6}), 0.1f);
    return;
  }
  EXPECT_EQ(zombie->state(), AIState::Patrol);
  ASSERT_EQ(reached.size(), 4u);
  // Starting at point 2, the expected visits are 2, 0, 1, 2.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(reached[i], (GetParam().firstReached + i) % 3) << "visit " << i;
}

// Test names are built from firstWaypoint, and gtest requires them to be unique, so two cases
// cannot share the same first waypoint.
INSTANTIATE_TEST_SUITE_P(Cases, Patrol,
                         ::testing::Values(PatrolCase{0, -1}, PatrolCase{1, 0}, PatrolCase{2, 1}, PatrolCase{3, 2},
                                           PatrolCase{7, 0}),
                         [](const auto& info) { return "FromWaypoint" + std::to_string(info.param.firstWaypoint); });

TEST(PartnerAI, FollowsThePlayerThenGoesForAZombie) {
  AiWorld w;
  w.Floor();
  ASSERT_TRUE(w.Bake());
  AITarget* player = w.Player({6, 0, 6});
  AI* partner = w.Npc("Partner", 1, {-6, 0, -6});
  partner->followDistance = 3;
  ASSERT_TRUE(
      w.StepUntil([&] { return Flat(partner->transform()->position(), player->transform()->position()) < 3.2f; }, 15));
  // One more second shows that the partner stays close after arriving and does not come to treat
  // the player as an enemy.
  w.Step(60);
  EXPECT_EQ(partner->target.get(), nullptr) << "its own side is no target";
  EXPECT_EQ(player->hitsTaken(), 0);
  EXPECT_LT(Flat(partner->transform()->position(), player->transform()->position()), 3.3f);
  // A stray shot from the player does not turn a partner on the player.
  partner->attackedTime = Time::timeAsDouble();
  w.Step(10);
  EXPECT_FALSE(partner->huntPlayer);
  EXPECT_EQ(partner->target.get(), nullptr);

  // A zombie turns up, looking away: the partner sees it and goes for it.
  AI* zombie = w.Npc("Zombie", 2, {-6, 0, 6}, {-1, 0, 0});
  // With almost no sight the zombie does not notice the partner, so the fight is one-sided.
  zombie->sightRange = 0.1f;
  // The pointer stays usable after the zombie's death, because FakeHealth unregisters and disables
  // the AI but leaves the object in the world.
  auto* zhp = zombie->GetComponent<FakeHealth>();
  // The partner may be facing any way after its walk, so a full circle of view keeps the result
  // independent of its heading.
  partner->fieldOfView = 360;
  ASSERT_TRUE(w.StepUntil([&] { return zhp->hits > 0; }, 15)) << AIStateName(partner->state());
  EXPECT_EQ(partner->target.get(), zombie->gameObject());
  EXPECT_EQ(partner->TargetAIComponent.get(), zombie);
  EXPECT_EQ(zhp->lastAttacker, partner->gameObject());
  EXPECT_TRUE(w.StepUntil([&] { return zhp->hp <= 0; }, 30));
  // The dead zombie is let go; the partner goes back to following.
  w.Step(2);
  EXPECT_EQ(partner->target.get(), nullptr);
  EXPECT_EQ(partner->state(), AIState::Idle);
}

TEST(ZombieAI, ExploderRunsAtThePlayerAndDiesByItsBlast) {
  AiWorld w;
  w.Floor();
  ASSERT_TRUE(w.Bake());
  AITarget* player = w.Player({6, 0, 0});
  AI* bomber = w.Npc("Bomber", 2, {-6, 0, 0}, {0, 0, -1});  // looking away: it does not need to see
  bomber->needBlast = true;
  // No damage model on this one: the blast is its own explosive.
  for (auto* h : bomber->gameObject()->GetComponents<FakeHealth>()) w.world.Destroy(h);
  // Added after the FakeHealth components are marked for destruction, so that this is what takes
  // damage for the bomber.
  auto* bomb = bomber->gameObject()->AddComponent<ExplosiveObject>();
  bomb->chainDelay = 0;
  // These references turn empty when the bomber is destroyed, so they can still be tested after
  // the blast, where a raw pointer could not.
  Ref<GameObject> body = bomber->gameObject();
  Ref<NPCAttack> attack = bomber->attackComponent;
  int struck = 0;
  ASSERT_TRUE(w.StepUntil(
      [&] {
        // The bomber may vanish in the very frame that hurts the player. The last count read while
        // it existed is kept for the check below.
        if (attack) struck = attack->strikeCount();
        return player->hitsTaken() > 0;
      },
      10));
  EXPECT_GT(player->damageTaken(), 100.f) << "blew up close to the player";
  EXPECT_EQ(struck, 0) << "it does not strike";
  EXPECT_EQ(player->hitsTaken(), 1);
  EXPECT_FALSE(body) << "gone with its blast";
}

TEST(ZombieAI, GivesUpOnAPlayerWhoHidesButNotOnOneWhoHurtIt) {
  // Both passes use a fresh world and differ just in attackedTime, so that one value decides
  // between giving up and hunting on.
  for (bool hurt : {false, true}) {
    SCOPED_TRACE(hurt ? "hurt by the player" : "only saw the player");
    AiWorld w;
    w.Floor();
    w.Wall();
    ASSERT_TRUE(w.Bake());
    AITarget* player = w.Player({3, 0, -4});
    AI* zombie = w.Npc("Zombie", 2, {-3, 0, -4}, {1, 0, 0});
    // At 0.5 m/s it covers 1.5 m in the 3 s below, too little to get from x = -3 round the end of
    // the wall at x = -6 and see the player again.
    zombie->runSpeed = 0.5f;  // slow, so the player can get away
    zombie->loseTargetTime = 1.f;
    ASSERT_TRUE(w.StepUntil([&] { return zombie->state() == AIState::Chase; }, 3));
    if (hurt) zombie->attackedTime = Time::timeAsDouble();
    // Behind the wall, out of its sight.
    player->transform()->SetPosition({0, 0, 8});
    // Three times loseTargetTime, so a target that is merely out of sight has been dropped by now.
    w.Step(3 * 60);
    if (hurt) {
      EXPECT_TRUE(zombie->huntPlayer);
      EXPECT_EQ(zombie->target.get(), player->gameObject());
      EXPECT_EQ(zombie->state(), AIState::Chase);
    } else {
      EXPECT_EQ(zombie->target.get(), nullptr);
      EXPECT_EQ(zombie->state(), AIState::Idle);
    }
  }
}

// The zombies of a level are made hunters: they come for the player from the
// start, unseen and round walls. The flag means nothing on the player's side.
TEST(ZombieAI, AHunterComesForThePlayerItCannotSee) {
  AiWorld w;
  w.Floor();
  w.Wall();
  ASSERT_TRUE(w.Bake());
  AITarget* player = w.Player({0, 0, 6});
  AI* zombie = w.Npc("Zombie", 2, {0, 0, -6}, {0, 0, -1});  // behind the wall, facing away
  zombie->huntPlayer = true;
  AI* partner = w.Npc("Partner", 1, {4, 0, -6}, {0, 0, -1});
  partner->huntPlayer = true;
  // With following off, a walk towards the player could come from huntPlayer alone.
  partner->followPlayer = false;
  // Makes sure that the zombie cannot see the player at the outset, so the chase must come from
  // the flag.
  ASSERT_FALSE(zombie->CanSee(player->gameObject(), 1.6f, true));
  ASSERT_TRUE(w.StepUntil([&] { return player->hitsTaken() > 0; }, 20));
  EXPECT_EQ(zombie->target.get(), player->gameObject());
  EXPECT_LT(Flat(partner->transform()->position(), Vec3(4, 0, -6)), 0.5f);
  EXPECT_EQ(partner->target.get(), nullptr);
}

TEST(PartnerAI, HitByAnUnseenZombieItGoesRoundTheWallForIt) {
  AiWorld w;
  w.Floor();
  w.Wall();
  ASSERT_TRUE(w.Bake());
  AI* partner = w.Npc("Partner", 1, {0, 0, 5});
  partner->followPlayer = false;
  AI* zombie = w.Npc("Zombie", 2, {0, 0, -5});
  // Keeps the zombie from noticing the partner and coming round the wall itself.
  zombie->sightRange = 0.1f;
  auto* zhp = zombie->GetComponent<FakeHealth>();
  w.Step(30);
  // Shows that the partner has not found the zombie by sight, so the target set next is its sole
  // reason to move.
  ASSERT_EQ(partner->target.get(), nullptr);
  // What the damage model does when a rival's hit lands.
  partner->target = zombie->gameObject();
  // FakeHealth just counts hits and takes off health, so the test fills these fields itself. The
  // target, its AI and its eye height must all describe the same character.
  partner->TargetAIComponent = zombie;
  partner->targetEyeHeight = zombie->eyeHeight;
  partner->damaged = true;
  partner->attackedTime = Time::timeAsDouble();
  Vec3 last = partner->transform()->position();
  ASSERT_TRUE(w.StepUntil(
      [&] {
        Vec3 p = partner->transform()->position();
        EXPECT_FALSE(CrossesWall(last, p));
        last = p;
        return zhp->hits > 0;
      },
      20))
      << AIStateName(partner->state());
  // A fresh attackedTime does not turn a partner into a hunter of the player.
  EXPECT_FALSE(partner->huntPlayer);
}
