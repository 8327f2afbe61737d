// The shipped character list and the partner soldiers a team zombie level
// spawns from it: every character has a model that loads quietly on a
// navigation mesh, fights on the player's side with a ranged attack and a
// visible muzzle flash, is hit through blocky limbs with one head, and falls
// as a ragdoll.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/LocationDamage.h"
#include "game/core/ResourceManager.h"
#include "game/data/GameConfig.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/AITarget.h"
#include "game/fps/ai/NPCAttack.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/run/EngineBoot.h"
#include "game/data/CharacterItem.h"

using namespace eng;
using namespace outbreak;

namespace {

// Checks the character list as data, then brings each listed character to life on a small test
// floor and watches it over simulated frames. The fixture builds the world once per test, and each
// test loops over the characters, spawning one, stepping the world, checking it and destroying it
// before the next. Captured log lines are checked and cleared along the way, so a warning is
// reported against the character and the stage that caused it. Waiting loops count frames of a
// sixtieth of a second, which makes their limits simulated time and not real time.
const char* const kZombie = "Zombies/Zombie1";

// The list tests that use this have no fixture, so the content root has to be set here before the
// list is read.
std::vector<CharacterItem> ShippedList() {
  Content::SetRoot("");
  return LoadCharacterList();
}

// Reports each line above Info level as a separate non-fatal failure, then empties the capture so
// that the next call sees only what was logged since.
void ExpectQuiet(LogCapture& log, const std::string& who, const char* when) {
  for (const LogLine& l : log.lines())
    if (l.level != LogLevel::Info) ADD_FAILURE() << who << " logged while " << when << ": " << l.text;
  log.Clear();
}

TEST(CharacterList, TheShippedListIsCleanAndNamesItsFilesAfterEachCharacter) {
  // The capture must exist before the list is loaded, or messages from loading would be missed.
  LogCapture log;
  std::vector<CharacterItem> list = ShippedList();
  ExpectQuiet(log, "the list", "loading");
  // The player's own character plus a full set of distinct partners.
  ASSERT_GT(list.size(), static_cast<size_t>(GameConfig::partnarNum));
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    const CharacterItem& c = list[i];
    SCOPED_TRACE(c.displayName);
    // The id doubles as the position in the list, so inserting or reordering characters means
    // renumbering them.
    EXPECT_EQ(c.id, static_cast<int>(i));
    // The second member of the insert result is false when the name is already in the set. Names
    // must be unique because sprites and partner models are looked up by them.
    EXPECT_TRUE(names.insert(c.displayName).second) << "name used twice";
    EXPECT_EQ(c.shopGunSprite, "Character/Portrait/" + c.displayName);
    EXPECT_EQ(c.gameSprite, "Character/Game/" + c.displayName);
    EXPECT_FALSE(c.owned) << "ownership lives in the store";
    // Something to get it by: coins, videos, or it is one of the starters.
    EXPECT_TRUE(c.price > 0 || c.rewardTimes > 0 || i == 0 || i == 3);
  }
  // Characters 0 and 3 are always owned, so nothing is offered for them.
  ASSERT_GE(list.size(), 4u);
  for (size_t starter : {0u, 3u}) {
    EXPECT_LE(list[starter].price, 0) << list[starter].displayName;
    EXPECT_EQ(list[starter].rewardTimes, 0) << list[starter].displayName;
  }
}

// Farthest reach of any zombie kind's strike: partners must outrange it.
float LongestZombieReach() {
  // A separate world keeps these zombies out of the fixture's world, where they could become
  // targets. Kinds without an attack component are passed over, and the result is 0 if none has
  // one, which the caller rejects.
  World w;
  float reach = 0;
  for (const ResourcePath& p : Content::List("Zombies", AssetKind::Template)) {
    GameObject* z = Resources::Instantiate(w, Resources::LoadTemplate(p.path));
    if (auto* a = z ? z->GetComponent<NPCAttack>() : nullptr) reach = std::max(reach, a->attackRange);
  }
  return reach;
}

// A 60 x 60 m floor with its navigation mesh, as on a team map.
class PartnerWorld : public ::testing::Test {
 protected:
  // The order matters: the navigation mesh is built from geometry collected from the scene, so the
  // floor has to be there first. The floor is 0.5 m thick and centred at -0.25 m, which puts its
  // top at height 0, where the characters are spawned.
  void SetUp() override {
    RegisterAllComponents();
    Content::SetRoot("");
    Resources::ClearCache();
    characters = LoadCharacterList();
    ASSERT_FALSE(characters.empty());
    world.AddOwnedSystem(std::make_unique<PhysicsWorld>());
    world.AddOwnedSystem(std::make_unique<AudioSystem>());  // the null backend: the shots' sounds
    nav = world.AddOwnedSystem(std::make_unique<NavigationSystem>());
    GameObject* floor = world.CreateObject("Floor");
    floor->transform()->SetPosition({0, -0.25f, 0});
    floor->AddComponent<BoxCollider>()->size = {60, 0.5f, 60};
    ASSERT_TRUE(nav->Build(nav->CollectSceneGeometry(world)));
  }

  // Records a failure and returns null when there is no model. Callers then skip to the next
  // character, so one missing model does not hide the results of the others.
  GameObject* Spawn(const std::string& name, Vec3 at, Vec3 facing) {
    TemplatePtr tpl = ResourceManager::GetInstance()->GetPartNar(name);
    GameObject* g = tpl ? Resources::Instantiate(world, tpl, nullptr, at, LookRotation(facing)) : nullptr;
    EXPECT_NE(g, nullptr) << "no partner model for " << name;
    return g;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(1 / 60.f);
  }

  // Declared before the world, so it is constructed earlier and destroyed later, and still exists
  // while the world is torn down.
  LogCapture log;
  World world;
  // Borrowed: the world owns the navigation system.
  NavigationSystem* nav = nullptr;
  std::vector<CharacterItem> characters;
};

TEST_F(PartnerWorld, EveryCharacterHasAPartnerModelOnThePlayersSide) {
  float zombieReach = LongestZombieReach();
  ASSERT_GT(zombieReach, 0);
  log.Clear();  // the zombies, made off the mesh
  for (const CharacterItem& c : characters) {
    SCOPED_TRACE(c.displayName);
    GameObject* p = Spawn(c.displayName, {0, 0, 0}, {0, 0, 1});
    if (!p) continue;
    Step(2);
    ExpectQuiet(log, c.displayName, "loading");

    auto* ai = p->GetComponent<AI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->factionNum, 1);
    EXPECT_TRUE(ai->followPlayer);
    EXPECT_FALSE(ai->huntPlayer);
    ASSERT_TRUE(ai->attackComponent);
    NPCAttack* atk = ai->attackComponent.get();
    // The factor of four separates shooting from striking: with a longest zombie reach of 2 m, a
    // partner's range would have to exceed 8 m.
    EXPECT_GT(atk->attackRange, 4 * zombieReach) << "not a ranged attack";
    EXPECT_LE(atk->attackRange, ai->sightRange) << "shoots farther than it sees";
    EXPECT_GT(atk->damage, 0);
    ASSERT_TRUE(atk->muzzleFlash);
    EXPECT_TRUE(atk->muzzleFlash->transform()->IsChildOf(p->transform()));
    EXPECT_FALSE(atk->muzzleFlash->activeSelf()) << "flash lit before any shot";

    ASSERT_TRUE(ai->agent);
    EXPECT_EQ(ai->agent->gameObject(), p);
    EXPECT_TRUE(ai->agent->isOnNavMesh());

    auto* dmg = p->GetComponent<CharacterDamage>();
    ASSERT_NE(dmg, nullptr);
    EXPECT_GT(dmg->hitPoints, 0);
    EXPECT_TRUE(dmg->hpState) << "no Health Canvas";
    EXPECT_TRUE(dmg->sliderHp) << "no fill image \"Value\" in the Health Canvas";
    EXPECT_TRUE(dmg->teamState) << "no State Canvas";

    std::vector<LocationDamage*> parts = p->GetComponentsInChildren<LocationDamage>(true);
    EXPECT_GE(parts.size(), 6u);
    int heads = 0;
    // Starting from infinity lets the first collider set the lowest point, whatever its height.
    float headMult = 0, otherMax = 0, lowest = std::numeric_limits<float>::infinity();
    for (LocationDamage* part : parts) {
      GameObject* g = part->gameObject();
      EXPECT_EQ(g->layer, 13) << g->path();
      EXPECT_TRUE(part->AIComponent) << g->path();
      auto* col = g->GetComponent<Collider>();
      ASSERT_NE(col, nullptr) << g->path();
      lowest = std::min(lowest, col->bounds().min().y);
      if (part->headShot) {
        ++heads;
        headMult = part->damageMultiplier;
      } else {
        otherMax = std::max(otherMax, part->damageMultiplier);
      }
    }
    EXPECT_EQ(heads, 1);
    // The comparison is strict and against the highest other part: if the body had 1 and the limbs
    // 0.5, the head would need more than 1.
    EXPECT_GT(headMult, otherMax);
    // The lowest collider must end within 3 cm of the object's origin. Otherwise a partner placed
    // at floor height would float or sink.
    EXPECT_NEAR(lowest, p->transform()->position().y, 0.03f) << "the origin is not at the feet";
    world.Destroy(p);
    // A frame passes after the destroy call, before the next character is spawned on the same
    // spot.
    Step(1);
  }
}

TEST_F(PartnerWorld, APartnerShootsAZombieInRangeWithAFlashOnEachShot) {
  for (const CharacterItem& c : characters) {
    SCOPED_TRACE(c.displayName);
    GameObject* p = Spawn(c.displayName, {0, 0, 0}, {0, 0, 1});
    if (!p) continue;
    NPCAttack* atk = p->GetComponent<AI>()->attackComponent.get();
    ASSERT_NE(atk, nullptr);
    TemplatePtr ztpl = Resources::LoadTemplate(kZombie);
    // Placed straight ahead at 60 percent of the attack range and facing the partner: with a range
    // of 20 m it stands 12 m away.
    GameObject* z =
        Resources::Instantiate(world, ztpl, nullptr, Vec3(0, 0, 0.6f * atk->attackRange), LookRotation({0, 0, -1}));
    ASSERT_NE(z, nullptr);
    auto* zd = z->GetComponent<CharacterDamage>();
    float full = zd->hitPoints;

    // Counts the frames of both waits. If the first shot comes after 30 frames, the second wait
    // has 210 of its 240 left; the six frames stepped in between are not counted.
    int frames = 0;
    while (atk->strikeCount() == 0 && frames++ < 180) Step(1);
    ASSERT_EQ(atk->strikeCount(), 1) << "no shot within 3 s";
    EXPECT_TRUE(atk->muzzleFlash->activeSelf()) << "no flash with the shot";
    // One strike must take off exactly the partner's damage value, which also shows that the shot
    // landed.
    EXPECT_FLOAT_EQ(zd->hitPoints, full - atk->damage);
    Step(6);  // 0.1 s: past the flash, before the next shot
    // A fast weapon may have fired again within the six frames, and then a lit flash is correct,
    // so the check applies only while the count is still one.
    if (atk->strikeCount() == 1) {
      EXPECT_FALSE(atk->muzzleFlash->activeSelf()) << "the flash stays lit";
    }
    while (atk->strikeCount() < 2 && frames++ < 240) Step(1);
    ASSERT_EQ(atk->strikeCount(), 2);
    // The wait advances one frame at a time, so the flash is examined in the very frame in which
    // the second strike was counted.
    EXPECT_TRUE(atk->muzzleFlash->activeSelf());
    ExpectQuiet(log, c.displayName, "fighting");
    world.Destroy(p);
    world.Destroy(z);
    Step(1);
  }
}

TEST_F(PartnerWorld, APartnerIgnoresFriendlyFireAndFallsAsARagdoll) {
  for (const CharacterItem& c : characters) {
    SCOPED_TRACE(c.displayName);
    GameObject* p = Spawn(c.displayName, {0, 0, 0}, {0, 0, 1});
    if (!p) continue;
    // A zombie behind the partner's back, where it is not seen yet.
    GameObject* z = Resources::Instantiate(world, Resources::LoadTemplate(kZombie), nullptr, Vec3(0, 0, -8),
                                           LookRotation({0, 0, -1}));
    ASSERT_NE(z, nullptr);
    Step(2);
    auto* dmg = p->GetComponent<CharacterDamage>();
    auto* ai = p->GetComponent<AI>();
    float full = dmg->hitPoints;
    GameObject* player = world.CreateObject("Player");
    // Two harmless hits: one with the player as its source, and one with no source and the last
    // flag set, standing for a blast. Neither may change the hit points.
    dmg->ApplyDamage(50, Vec3(0, 0, 1), Vec3(0, 1, -3), player, true, false);
    dmg->ApplyDamage(50, Vec3(0, 0, 1), Vec3(0, 1, -3), nullptr, false, true);
    EXPECT_FLOAT_EQ(dmg->hitPoints, full) << "the player's stray shot or a blast hurt a partner at rest";

    std::vector<Rigidbody*> limbs;
    // The body on the root object is left out, because only the limbs are expected to switch from
    // kinematic to simulated at death.
    for (Rigidbody* rb : p->GetComponentsInChildren<Rigidbody>(true))
      if (rb->gameObject() != p) limbs.push_back(rb);
    ASSERT_GE(limbs.size(), 6u);
    for (Rigidbody* rb : limbs) EXPECT_TRUE(rb->isKinematic) << "alive, yet limp: " << rb->gameObject()->path();
    Transform* chest = p->transform()->Find("Chest");
    ASSERT_NE(chest, nullptr);
    // Taken before the fatal blow, as the height the fall is measured from: a chest at 1.3 m must
    // end below 1.2 m.
    float chestY = chest->position().y;

    ASSERT_TRUE(NPCRegistry::instance && NPCRegistry::instance->Contains(ai));
    // One point more than full health, so a single blow is enough: 100 hit points would meet a
    // blow of 101.
    dmg->ApplyDamage(full + 1, -1, z, true, KillType::Melee);  // a zombie's blow
    EXPECT_LE(dmg->hitPoints, 0);
    // Checked before the world is stepped, so the partner has to leave the registry during the
    // damage call itself and not a frame later.
    EXPECT_FALSE(NPCRegistry::instance->Contains(ai));
    // Half a second for the limbs to be released and for gravity to pull the chest down.
    Step(30);
    for (Rigidbody* rb : limbs) EXPECT_FALSE(rb->isKinematic) << "still stiff: " << rb->gameObject()->path();
    EXPECT_LT(chest->position().y, chestY - 0.1f) << "the ragdoll does not fall";
    EXPECT_FALSE(p->destroyQueued()) << "partners' bodies stay";
    ExpectQuiet(log, c.displayName, "dying");
    world.Destroy(p);
    world.Destroy(z);
    world.Destroy(player);
    Step(1);
  }
}

TEST_F(PartnerWorld, APartnerRunsUpToThePlayerAndWaitsBesideIt) {
  GameObject* player = world.CreateObject("Player");
  // The same faction number the partners carry, so they have a friend to follow and not an enemy
  // to shoot.
  player->AddComponent<AITarget>()->factionNum = 1;
  for (const CharacterItem& c : characters) {
    SCOPED_TRACE(c.displayName);
    // Starts 15 m away and facing away from the player, so it has to turn round and run.
    GameObject* p = Spawn(c.displayName, {0, 0, 15}, {0, 0, 1});
    if (!p) continue;
    auto* ai = p->GetComponent<AI>();
    // Distance over the ground only: an offset of 3 m along x, 1 m up and 4 m along z counts as 5
    // m.
    auto flat = [&] {
      Vec3 d = p->transform()->position() - player->transform()->position();
      return glm::length(Vec2(d.x, d.z));
    };
    int frames = 0;
    while (flat() > ai->followDistance && frames++ < 6 * 60) Step(1);
    EXPECT_LE(flat(), ai->followDistance) << "not back with the player in 6 s";
    // One more second shows whether the partner settles: it must stay over 0.5 m from the player
    // and at most 0.5 m beyond its follow distance.
    Step(60);
    EXPECT_GT(flat(), 0.5f) << "runs into the player";
    EXPECT_LE(flat(), ai->followDistance + 0.5f) << "wanders off";
    ExpectQuiet(log, c.displayName, "following");
    // Only the partner is removed; the player stays in place for the next character.
    world.Destroy(p);
    Step(1);
  }
}

}  // namespace
