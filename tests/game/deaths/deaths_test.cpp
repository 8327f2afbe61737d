// Deaths in a real match scene: every zombie template killed by a body shot,
// a head shot, a grenade's blast or an exploding zombie's blast ends lying on
// the floor within a second (also when the kill starts bullet time), on every
// map, and no dead body stands in the player's way or in the line of fire.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/combat/CharacterDamage.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/Explosion.h"
#include "game/fps/ai/IDamageable.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/startup/MatchSelection.h"
#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr int kCharacterLayer = 13;
constexpr int kPlayerLayer = 11;
// A body lies when its trunk is no higher than this above the ground: a
// standing zombie's hips are centred at about 1 m, and a body that only sags
// or kneels keeps its chest well above it.
constexpr float kLyingHeight = 0.6f;
constexpr float kWithin = 1.f;  // seconds from the killing hit

const char* const kTemplates[] = {"Zombies/Zombie1",        "Zombies/Zombie2", "Zombies/Zombie3",
                                  "Zombies/Zombie4",        "Zombies/Zombie5", "Zombies/Zombie6",
                                  "Zombies/ZombieExploder", "Zombies/Boss1",   "Zombies/Boss2"};

enum class Kill { Body, Head, Grenade, ExploderBlast };
const char* Name(Kill k) {
  switch (k) {
    case Kill::Body: return "body shot";
    case Kill::Head: return "head shot";
    case Kill::Grenade: return "grenade";
    case Kill::ExploderBlast: return "exploder's blast";
  }
  return "?";
}

// A zombie map as a match loads it, the level's own spawning stopped so that
// only the zombies a test places are about.
class Deaths : public ::testing::Test {
 protected:
  void Load(const std::string& map, int level) {
    game.Make({});
    ASSERT_TRUE(SelectMatchForScene(map, level));
    ASSERT_TRUE(game.game->services().scenes->LoadScene(map));
    game.game->Step(3);
    if (GameControllerNormalMode* gc = GameControllerNormalMode::instance.get()) gc->SetEnabled(false);
    for (AI* ai : game->FindObjectsOfType<AI>(true))
      if (ai->factionNum != 1) game->Destroy(ai->gameObject());
    game.game->Step(1);
    GameObject* p = game->FindWithTag("Player");
    ASSERT_NE(p, nullptr);
    player = p;
    walker = p->GetComponent<FPSRigidBodyWalker>();
    input = p->GetComponent<InputControl>();
    ASSERT_TRUE(walker && input);
  }

  void Run(float s) { game.game->Run(s); }
  // `s` seconds of game time: under bullet time a fall is seen in slow motion.
  void RunGameTime(float s) {
    const double end = Time::timeAsDouble() + s;
    for (int i = 0; i < 1000 && Time::timeAsDouble() < end; ++i) game.game->Step(1);
  }

  static float GroundBelow(const Vec3& p) {
    RaycastHit hit;
    const int mask = Physics::DefaultRaycastLayers & ~(1 << kCharacterLayer) & ~(1 << kPlayerLayer);
    return Physics::Raycast(p + Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 6, mask, QueryTriggerInteraction::Ignore)
               ? hit.point.y
               : -1e9f;
  }

  // Open level ground near the player with room for a body to fall and the
  // player to walk along `dir` through it: a spot and that direction.
  bool OpenSpot(float nearDistance, Vec3& spot, Vec3& dir) const {
    const Vec3 origin = player->transform()->position();
    const int mask = Physics::DefaultRaycastLayers & ~(1 << kPlayerLayer);
    for (float r = nearDistance; r < nearDistance + 14; r += 1.5f)
      for (int a = 0; a < 16; ++a) {
        float ang = a * 6.2831853f / 16;
        Vec3 d(std::sin(ang), 0, std::cos(ang));
        Vec3 c = origin + d * r;
        float gy = GroundBelow(c);
        if (std::abs(gy - origin.y) > 0.3f) continue;
        c.y = gy;
        bool flat = true;
        for (float t : {-3.5f, -1.75f, 1.75f, 3.5f}) flat = flat && std::abs(GroundBelow(c + d * t) - gy) < 0.15f;
        if (!flat) continue;
        bool clear = true;
        for (float h : {0.7f, 1.4f, 2.2f})
          clear = clear && !Physics::CheckCapsule(c - d * 3.5f + Vec3(0, h, 0), c + d * 3.5f + Vec3(0, h, 0), 0.55f,
                                                  mask, QueryTriggerInteraction::Ignore);
        if (!clear) continue;
        spot = c;
        dir = d;
        return true;
      }
    return false;
  }

  GameObject* Spawn(const char* path, const Vec3& at, const Vec3& facing) {
    GameObject* z = Resources::Instantiate(*game, Resources::LoadTemplate(path), nullptr, at);
    if (!z) return nullptr;
    z->transform()->SetRotation(glm::quatLookAt(-facing, Vec3(0, 1, 0)));
    if (AI* ai = z->GetComponent<AI>()) ai->SetEnabled(false);  // it stands still for the shot
    game.game->Step(2);
    return z;
  }

  // A shot as the player's weapon makes it: no push of its own, from the gun.
  static void Shoot(GameObject* z, const char* limb, const Vec3& from) {
    Transform* part = z->transform()->Find(limb);
    ASSERT_NE(part, nullptr) << limb;
    Collider* c = part->gameObject()->GetComponent<Collider>();
    DamageInfo shot;
    shot.amount = 1e6f;
    shot.point = part->position();
    shot.attackerPosition = from;
    shot.byPlayer = true;
    shot.source = DamageSource::Shot;
    shot.hitCollider = c;
    Damage(part->gameObject(), shot);
  }

  // Kills `z` (standing at `spot`) the given way, the attack coming from `from`.
  void KillBy(Kill how, GameObject* z, const Vec3& spot, const Vec3& from) {
    auto* body = z->GetComponent<CharacterDamage>();
    switch (how) {
      case Kill::Body: Shoot(z, "Chest", from); break;
      case Kill::Head: Shoot(z, "Head", from); break;
      case Kill::Grenade: {
        BlastSettings blast;
        blast.damage = 1e6f;
        Explosion::Blast(glm::mix(spot, from, 0.3f) + Vec3(0, 0.3f, 0), blast, nullptr);
        break;
      }
      case Kill::ExploderBlast: {
        GameObject* bomber = Spawn("Zombies/ZombieExploder", glm::mix(spot, from, 0.5f), spot - from);
        ASSERT_NE(bomber, nullptr);
        bomber->GetComponent<CharacterDamage>()->UpdateAddHP(0);
        body->UpdateAddHP(-body->hitPoints + 50);  // the blast is enough
        Shoot(bomber, "Chest", from);
        for (int i = 0; i < 240 && body->hitPoints > 0; ++i) game.game->Step(1);
        break;
      }
    }
  }

  // The highest centre of the trunk (hips, chest, head) above the ground: a
  // body on its side may hold an arm up, but its trunk is down.
  static float Height(GameObject* z, float ground) {
    float top = -1e9f;
    for (const char* part : {"Pelvis", "Chest", "Head"})
      if (Transform* t = z->transform()->Find(part)) top = std::max(top, t->position().y - ground);
    return top;
  }

  testsupport::GameWorldSlot game;
  GameObject* player = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
  InputControl* input = nullptr;
};

TEST_F(Deaths, EveryTemplateEndsLyingWithinASecondHoweverItDies) {
  Load("ZombieNormal1", 0);
  Vec3 spot, dir;
  ASSERT_TRUE(OpenSpot(4, spot, dir));
  struct Case {
    Kill how;
    bool bulletTime;  // the kill starts bullet time in the same frame (the last zombie's)
  };
  const Case cases[] = {{Kill::Body, false}, {Kill::Head, false}, {Kill::Grenade, false},
                        {Kill::Body, true},  {Kill::Head, true},  {Kill::ExploderBlast, false}};
  for (const char* path : kTemplates)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(path) + ", " + Name(c.how) + (c.bulletTime ? ", bullet time" : ""));
      GameObject* z = Spawn(path, spot, -dir);
      ASSERT_NE(z, nullptr);
      Ref<GameObject> alive(z);
      auto* body = z->GetComponent<CharacterDamage>();
      const float ground = spot.y;
      ASSERT_GT(Height(z, ground), 1.f) << "it does not stand to begin with";
      if (c.bulletTime) Events().TriggerEvent(EventStringEnum::OnStartBulletTime, 0.9f);
      KillBy(c.how, z, spot, spot - dir * 4.f + Vec3(0, 1.5f, 0));
      ASSERT_LE(body->hitPoints, 0);
      RunGameTime(kWithin);
      ASSERT_TRUE(alive) << "the body was removed before it could be seen to fall";
      EXPECT_LT(Height(z, ground), kLyingHeight) << "still up a second after its death";
      // The exploder's own blast tears its body away.
      if (z->GetComponent<AI>()->needBlast) {
        Run(0.6f);
        for (Transform* part : z->transform()->children())
          EXPECT_FALSE(part->gameObject()->activeInHierarchy()) << part->gameObject()->name << " left after the blast";
      }
      if (alive) game->DestroyImmediate(z);
      for (AI* ai : game->FindObjectsOfType<AI>(true))
        if (ai->factionNum != 1) game->DestroyImmediate(ai->gameObject());
      Time::SetTimeScale(1);
      Run(1.f);  // bullet time ends
    }
}

// The player walks into a dead boss lying across the way and comes out on the
// other side; the body, once still, stays put; a shot along the floor through
// the body reaches the wall behind.
TEST_F(Deaths, NoDeadBodyBlocksThePlayerOrTheShotsOnAnyMap) {
  const char* const maps[] = {"ZombieNormal1", "ZombieNormal2", "ZombieNormal3", "ZombieNormal4", "ZombieNormal5",
                              "ZombieTeam1",   "ZombieTeam2",   "ZombieTeam3",   "ZombieTeam4"};
  for (const char* map : maps) {
    SCOPED_TRACE(map);
    Load(map, 19);
    Vec3 spot, dir;
    ASSERT_TRUE(OpenSpot(3, spot, dir));
    // The biggest body, on its side across the path.
    GameObject* z = Spawn("Zombies/Boss1", spot, -dir);
    ASSERT_NE(z, nullptr);
    const Vec3 right = glm::cross(dir, Vec3(0, 1, 0));
    Shoot(z, "Head", spot - right * 4.f + Vec3(0, 1.5f, 0));
    Run(kWithin);
    EXPECT_LT(Height(z, spot.y), kLyingHeight);
    Transform* chest = z->transform()->Find("Chest");
    ASSERT_NE(chest, nullptr);
    const Vec3 lies = chest->position();

    // Walk 5 m from 2.5 m before it, straight through where it lies.
    Vec3 start = lies - dir * 2.5f;
    start.y = spot.y;
    walker->Teleport(start);
    if (auto* look = game->FindObjectOfType<SmoothMouseLook>()) look->SetRo(glm::quatLookAt(-dir, Vec3(0, 1, 0)));
    input->useDesktopInput = false;
    for (int i = 0; i < 150; ++i) {
      input->moveX = 0;
      input->moveY = 1;
      game.game->Step(1);
    }
    input->moveY = 0;
    const float travelled = glm::dot(player->transform()->position() - start, dir);
    EXPECT_GT(travelled, 4.f) << "stopped at the body";

    // Once at rest the body is held where it lies: a crowd walking over it
    // costs no contacts, and it does not get up.
    Run(3.f);
    for (Rigidbody* rb : z->GetComponentsInChildren<Rigidbody>(true)) {
      if (rb->gameObject() == z) continue;
      EXPECT_TRUE(rb->isKinematic) << rb->gameObject()->name << " still simulated";
    }
    EXPECT_LT(Height(z, spot.y), kLyingHeight);

    RaycastHit hit;
    const Vec3 eye = lies - dir * 2.f + Vec3(0, 0.2f, 0);
    if (Physics::Raycast(eye, dir, hit, 4, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
      EXPECT_FALSE(hit.collider->transform()->IsChildOf(z->transform()))
          << "a shot stops at " << hit.collider->gameObject()->path();
    }
  }
}

}  // namespace
