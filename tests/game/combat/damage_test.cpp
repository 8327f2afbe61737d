/*
 * Drives the damage model through a headless world and checks the results by counting events: a
 * fixture builds a character, a test hits it, steps the world at 60 frames a second and then reads
 * hit points, flags and counters. Some effects of a hit show at once and others only after a later
 * step, so the point at which a test steps matters as much as what it checks. A second fixture
 * adds templates on disk for deaths that load a corpse or drop a gun. The event listeners write
 * into the fixture, so they are cleared before it goes away.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/CombatComponents.h"
#include "game/core/EventStringEnum.h"
#include "game/core/TaskTypes.h"
#include "tests/support/GameHooks.h"
#include "tests/support/GameWorld.h"
#include "game/combat/LocationDamage.h"
#include "game/combat/ZombieExplosion.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/FpsAiComponents.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/ai/Ragdoll.h"
#include "game/fps/ai/RemoveBody.h"
#include "game/match/GameControllerNormalMode.h"

namespace {

using namespace eng;
using namespace outbreak;

// The game's headless world with what the damage model reports counted.
class CombatTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before and destroyed after the counters and listeners below,
  // and w stays valid for the whole fixture.
  testsupport::GameWorld game;
  World& w = game.world();
  int kills = 0, tasks = 0, lastTaskType = -1, headKills = 0, bulletTimes = 0;
  float lastBulletTime = 0;
  int enemyDeaths = 0;

  // Fixes the random seed so that chance draws repeat from run to run, then hooks two separate
  // report channels: the event bus for kills, tasks, head kills and slow motion, and the registry
  // callback for enemy deaths. A death can reach one and not the other, which the partner test
  // relies on.
  void SetUp() override {
    Random::InitState(7);
    NPCRegistry::Get(w)->onEnemyDeath = [this](AI&) { ++enemyDeaths; };
    using testsupport::ScopedListener;
    listeners.emplace_back(EventStringEnum::OnEnemyKilled, [this] { ++kills; });
    // Sums the reported counts instead of counting events, so tasks equal to 1 means a single
    // report of one kill.
    listeners.emplace_back(EventStringEnum::OnTaskCount, [this](int type, int count) {
      lastTaskType = type;
      tasks += count;
    });
    listeners.emplace_back(EventStringEnum::OnHeadKill, [this] { ++headKills; });
    listeners.emplace_back(EventStringEnum::OnStartBulletTime, [this](float s) {
      ++bulletTimes;
      lastBulletTime = s;
    });
  }
  // Listeners go first because they capture this fixture. The controller's instance pointer is
  // static and would otherwise carry over into the next test.
  void TearDown() override {
    listeners.clear();
    GameControllerNormalMode::instance = nullptr;
  }
  std::vector<testsupport::ScopedListener> listeners;

  // A character on layer 13: capsule, AI of `faction`, optionally a ragdoll
  // of limbs, and its damage model.
  CharacterDamage* Character(const char* name, int faction, Vec3 at, bool ragdoll = false, bool blast = false) {
    GameObject* g = w.CreateObject(name);
    g->layer = 13;
    g->transform()->SetPosition(at);
    auto* cap = g->AddComponent<CapsuleCollider>();
    cap->center = {0, 0.9f, 0};
    cap->radius = 0.3f;
    cap->height = 1.8f;
    // Kinematic, so physics does not move the character and the positions given by the tests hold.
    g->AddComponent<Rigidbody>()->isKinematic = true;
    // Added before the damage model, whose list of limb bodies is already filled when a test first
    // looks at it, before any step.
    if (ragdoll) g->AddComponent<Ragdoll>();
    GameObject* model = w.CreateObject("Model", g);
    model->AddComponent<Animator>();
    AI* ai = g->AddComponent<AI>();
    ai->factionNum = faction;
    ai->needBlast = blast;
    // Starts disabled. Death is what enables it, and the tests read that switch as the sign that
    // removal was scheduled.
    g->AddComponent<RemoveBody>()->SetEnabled(false);
    if (blast) g->AddComponent<ZombieExplosion>();
    auto* cd = g->AddComponent<CharacterDamage>();
    cd->removeBody = true;
    return cd;
  }
  // A player's shot: the fifth argument marks the player and the sixth an explosion. The null
  // object means there is no attacker to look up, and the third vector is a point 5 units behind
  // the origin on z.
  void Shoot(CharacterDamage* cd, float dmg) {
    cd->ApplyDamage(dmg, Vec3(0), Vec3(0, 1, -5), nullptr, true, false, nullptr, 0);
  }
  // Adds a half before truncating so that a product slightly below a whole number loses no frame:
  // 1.1 s gives 66.5, hence 66 steps.
  void Step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) w.Step(1 / 60.f);
  }
};

// Traces 100 hit points through 40 and then 60 to exactly 0, the boundary at which a hit counts as
// lethal. The hits that follow must neither go below zero nor repeat a report, which is why every
// counter is still 1 at the end.
TEST_F(CombatTest, LethalHitClampsToZeroAndLaterHitsChangeNothing) {
  CharacterDamage* z = Character("Zombie", 2, {0, 0, 0});
  w.Step(1 / 60.f);
  Shoot(z, 40);
  EXPECT_FLOAT_EQ(z->hitPoints, 60);
  EXPECT_TRUE(z->isGetHurt);
  EXPECT_TRUE(z->isHurtAni);
  Shoot(z, 60);  // exactly the rest
  EXPECT_EQ(z->hitPoints, 0);
  Shoot(z, 500);
  // The other overload, which takes a kill type, has to respect the same finished state as the
  // positional one.
  z->ApplyDamage(500, -1, nullptr, false, KillType::Grenda);
  EXPECT_EQ(z->hitPoints, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(tasks, 1);
  EXPECT_EQ(lastTaskType, kTaskKillCount);
  EXPECT_EQ(enemyDeaths, 1);
  // Leaving the registry is part of dying, even though the character's object is still there to be
  // read.
  EXPECT_FALSE(NPCRegistry::instance->Contains(z->AIComponent.get()));
}

// Two flags with different lifetimes: isHurtAni is down by 1.1 s, while isGetHurt holds for 1.5 s.
// The second hit lands at 1.1 s, so the check one second later is 2.1 s after the first hit and
// passes only if the timer was restarted. Another 0.6 s makes 1.6 s since the second hit, and the
// flag drops.
TEST_F(CombatTest, HurtFlagsClearOnTheirTimers) {
  CharacterDamage* z = Character("Zombie", 2, {0, 0, 0});
  w.Step(1 / 60.f);
  Shoot(z, 10);
  Step(1.1f);
  EXPECT_FALSE(z->isHurtAni);
  EXPECT_TRUE(z->isGetHurt);
  Shoot(z, 10);  // a new hit restarts the 1.5 s
  Step(1.0f);
  EXPECT_TRUE(z->isGetHurt);
  Step(0.6f);
  EXPECT_FALSE(z->isGetHurt);
}

// Who may hurt a partner (faction 1) and what a hit from another character does.
TEST_F(CombatTest, PartnerAndRivalRules) {
  struct Case {
    const char* what;
    bool fighting;  // the partner's AI is already damaged
    bool isPlayer, isExplosion;
    float expectHp;
  };
  // Only the last row costs health, 100 - 30 = 70: it takes both a player's shot and a partner
  // already in a fight. Explosions spare a partner in either state.
  const Case cases[] = {
      {"player's shot at a calm partner", false, true, false, 100},
      {"explosion at a calm partner", false, false, true, 100},
      {"explosion at a fighting partner", true, false, true, 100},
      {"player's shot at a fighting partner", true, true, false, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh partner for each row, so damage from one case does not add to the next.
    CharacterDamage* p = Character("Partner", 1, {0, 0, 0});
    p->AIComponent->damaged = c.fighting;
    // Has no AI, so it cannot count as a rival character, and only the two flags decide the
    // outcome.
    GameObject* weapon = w.CreateObject("Weapon");
    p->ApplyDamage(30, Vec3(0), Vec3(0), weapon, c.isPlayer, c.isExplosion, nullptr, 0);
    EXPECT_FLOAT_EQ(p->hitPoints, c.expectHp);
  }

  // A zombie hit by a partner turns on it; an attacker without an AI does nothing.
  CharacterDamage* z = Character("Zombie", 2, {3, 0, 0});
  CharacterDamage* partner = Character("Partner", 1, {5, 0, 0});
  GameObject* crate = w.CreateObject("Crate");
  // Neither player nor explosion, so the damage depends on who the attacker is. A crate has no AI
  // and the hit is dropped whole: 100 stays 100.
  z->ApplyDamage(25, Vec3(0), Vec3(0), crate, false, false, nullptr, 0);
  EXPECT_FLOAT_EQ(z->hitPoints, 100);
  // The same call with a partner as the attacker goes through, 100 - 25 = 75, and also sets the
  // zombie's target and the cached AI of that target. Both must name the same character.
  z->ApplyDamage(25, Vec3(0), Vec3(0), partner->gameObject(), false, false, nullptr, 0);
  EXPECT_FLOAT_EQ(z->hitPoints, 75);
  EXPECT_TRUE(z->AIComponent->damaged);
  EXPECT_EQ(z->AIComponent->target.get(), partner->gameObject());
  EXPECT_EQ(z->AIComponent->TargetAIComponent.get(), partner->AIComponent.get());
}

TEST_F(CombatTest, PartnerDeathIsCountedButNotReportedAsEnemyDeath) {
  CharacterDamage* p = Character("Partner", 1, {0, 0, 0});
  CharacterDamage* zombie = Character("Zombie", 2, {4, 0, 0});
  // The attacker is a zombie, so the hit is judged as one between characters and not by the rules
  // for the player or explosions.
  p->ApplyDamage(500, Vec3(0), Vec3(0), zombie->gameObject(), false, false, nullptr, 0);
  EXPECT_EQ(p->hitPoints, 0);
  // The registry callback is for enemies only. A quest or level count based on it must not move
  // when a partner dies, although the kill event does.
  EXPECT_EQ(enemyDeaths, 0);
  EXPECT_EQ(kills, 1);  // the counters move for every death
  EXPECT_FALSE(NPCRegistry::instance->Contains(p->AIComponent.get()));
}

TEST_F(CombatTest, DeathPaths) {
  // Ragdoll: the limbs go to physics one frame later, the body remover waits bodyStayTime.
  CharacterDamage* r = Character("Ragdolled", 2, {0, 0, 0}, true);
  // Stops here if no limbs were found, since the loops over bodies below would otherwise pass
  // without checking anything.
  ASSERT_GE(r->bodies.size(), 2u);
  // A value of its own, so that finding 9 in the remover later proves it was handed over at death.
  r->bodyStayTime = 9;
  w.Step(1 / 60.f);
  for (auto& b : r->bodies) EXPECT_TRUE(b->isKinematic);
  Shoot(r, 200);
  // These four change inside the damage call itself. The limbs are still to follow, so code that
  // runs between the hit and the next step sees an active ragdoll with kinematic bodies.
  EXPECT_TRUE(r->ragdollActive);
  EXPECT_FALSE(r->AIComponent->enabled());
  EXPECT_TRUE(r->RemoveBodyComponent->enabled());
  EXPECT_FLOAT_EQ(r->RemoveBodyComponent->bodyStayTime, 9);
  w.Step(1 / 60.f);
  for (auto& b : r->bodies) EXPECT_FALSE(b->isKinematic);

  // No ragdoll and no corpse template: the character stays, inert.
  CharacterDamage* plain = Character("Plain", 2, {5, 0, 0});
  // A Ref tests false once its object is destroyed, so survival can be checked after the step
  // without relying on a raw pointer.
  Ref<GameObject> plainObj(plain->gameObject());
  Shoot(plain, 200);
  w.Step(1 / 60.f);
  EXPECT_TRUE(plainObj);
  EXPECT_FALSE(NPCRegistry::instance->Contains(plain->AIComponent.get()));

  // Corpse template that cannot be loaded: logged, the body stays.
  CharacterDamage* broken = Character("Broken", 2, {-5, 0, 0});
  broken->deadReplacement = "Characters/NoSuchCorpse";
  Ref<GameObject> brokenObj(broken->gameObject());
  Shoot(broken, 200);
  w.Step(1 / 60.f);
  EXPECT_TRUE(brokenObj);
  // The handle to the corpse stays empty when the template fails to load, and the old body is kept
  // because nothing replaces it.
  EXPECT_FALSE(broken->dead);
  // Ragdolled, Plain and Broken: the way a body is handled does not affect the count.
  EXPECT_EQ(kills, 3);
}

// The blast reaches 7 units and starts at 200 damage. Near stands 3.5 away, Far at 12 is out of
// reach, and the partner at 2 is well within it but is spared by the rule for explosions.
TEST_F(CombatTest, NeedBlastZombieExplodesAfterItsDeathAnimation) {
  CharacterDamage* bomber = Character("Bomber", 2, {0, 0, 0}, true, true);
  CharacterDamage* nearZ = Character("Near", 2, {0, 0, 3.5f});
  CharacterDamage* farZ = Character("Far", 2, {0, 0, 12});
  CharacterDamage* partner = Character("Partner", 1, {2, 0, 0});
  w.Step(1 / 60.f);
  Shoot(bomber, 200);
  EXPECT_FALSE(bomber->ragdollActive);  // the blast path keeps the animation
  EXPECT_TRUE(bomber->RemoveBodyComponent->enabled());
  EXPECT_FLOAT_EQ(bomber->RemoveBodyComponent->bodyStayTime, 1.3f);
  // The death animation takes 1.3 s and the damage follows 0.2 s later, so nothing may be hurt at
  // 1.2 s. After 1.6 s in total, both waits are over.
  Step(1.2f);
  EXPECT_FLOAT_EQ(nearZ->hitPoints, 100);
  Step(0.4f);  // 1.3 s and the 0.2 s damage delay have passed
  EXPECT_TRUE(bomber->GetComponent<ZombieExplosion>()->detonated);
  // The centre is 1.5 above the bomber as it was then (its body has begun to
  // sink); damage falls off to the near zombie's node.
  Vec3 centre = bomber->GetComponent<ZombieExplosion>()->explosePosition;
  EXPECT_NEAR(centre.y, 1.5f, 0.2f);
  float d = glm::distance(centre, nearZ->transform()->position());
  EXPECT_LT(d, 7.f);
  // With a height of 1.5 and a distance of 3.5 along the ground, d is about 3.81 and the damage
  // about 200 * (1 - 0.544) = 91, which leaves Near roughly 9 points. It therefore survives, and
  // kills stays at 1 for the bomber alone.
  EXPECT_NEAR(nearZ->hitPoints, 100 - 200 * (1 - d / 7), 0.01f);
  EXPECT_TRUE(nearZ->explosionCheck);
  EXPECT_FLOAT_EQ(farZ->hitPoints, 100);
  EXPECT_FLOAT_EQ(partner->hitPoints, 100);
  EXPECT_EQ(kills, 1);
}

TEST_F(CombatTest, HeadReportsOnlyItsOwnLethalHitOnce) {
  CharacterDamage* z = Character("Zombie", 2, {0, 0, 0});
  GameObject* head = w.CreateObject("Head", z->gameObject());
  head->layer = 13;
  auto* loc = head->AddComponent<LocationDamage>();
  loc->damageMultiplier = 2;
  // Built in memory from zero samples, so the test needs no audio file.
  loc->headShot = std::make_shared<AudioClip>("HeadShot", 100, 1, std::vector<float>(100, 0.f));
  // A chance of 1 takes the draw out of the test: the lethal head hit has to start slow motion.
  loc->sloMoKillChance = 1;
  loc->sloMoTime = 0.5f;
  // The head finds the AI of the character above it as soon as it is added, so the parent must be
  // complete by then.
  ASSERT_EQ(loc->AIComponent.get(), z->AIComponent.get());

  loc->ApplyDamage(30, Vec3(0), Vec3(0), nullptr, true, false);  // 60, not lethal
  EXPECT_FLOAT_EQ(z->hitPoints, 40);
  EXPECT_EQ(headKills, 0);
  // Doubled to 60 against the 40 left, so this hit kills. One report and one slow motion follow,
  // with the time taken from the head and not from the character.
  loc->ApplyDamage(30, Vec3(0), Vec3(0), nullptr, true, false);  // lethal
  EXPECT_EQ(headKills, 1);
  EXPECT_TRUE(loc->headShotState);
  EXPECT_EQ(bulletTimes, 1);
  EXPECT_FLOAT_EQ(lastBulletTime, 0.5f);
  loc->ApplyDamage(30, Vec3(0), Vec3(0), nullptr, true, false);
  EXPECT_EQ(headKills, 1);

  // Killed elsewhere first: the head never reports.
  CharacterDamage* z2 = Character("Zombie2", 2, {5, 0, 0});
  auto* loc2 = w.CreateObject("Head", z2->gameObject())->AddComponent<LocationDamage>();
  loc2->headShot = loc->headShot;
  // Exactly the full 100, so the character is already dead from a body hit when its head is
  // struck.
  Shoot(z2, 100);
  loc2->ApplyDamage(30, Vec3(0), Vec3(0), nullptr, true, false);
  EXPECT_EQ(headKills, 1);
  EXPECT_FALSE(loc2->headShotState);
}

TEST_F(CombatTest, LastEnemyAndHealthBonus) {
  GameObject* ctrl = w.CreateObject("Level");
  auto* level = ctrl->AddComponent<GameControllerNormalMode>();
  level->SetEnabled(false);  // no level flow, only its counts
  // Two enemies with one already dead, so the next character to die is the last one.
  level->enemiesCount = 2;
  level->enemyDeathCounter = 1;
  level->enemyHealthAdd = 50;
  // Assigned again now that the controller exists, because the registry has a single callback slot
  // and the test wants deaths to reach its own counter.
  NPCRegistry::Get(w)->onEnemyDeath = [this](AI&) { ++enemyDeaths; };

  CharacterDamage* z = Character("Zombie", 2, {0, 0, 0});
  // The same 50 as the controller's enemyHealthAdd. Full health comes out as 150, so the bonus
  // counts once.
  z->UpdateAddHP(50);
  w.Step(1 / 60.f);
  EXPECT_FLOAT_EQ(z->GetNowHpPercent(), 100);
  EXPECT_FLOAT_EQ(z->hpFill, 1.f);  // full: the bonus is part of the full health
  // Being the last enemy raises the chance to 1, which makes slow motion on the killing shot
  // certain.
  EXPECT_FLOAT_EQ(z->sloMoDeathChance, 1);
  z->sloMoDeathTime = 0.9f;
  // 150 - 40 = 110. The last enemy is hit but alive, so time must not slow yet.
  Shoot(z, 40);
  EXPECT_EQ(bulletTimes, 0);
  // hpFill is a fraction refreshed by the step, while GetNowHpPercent runs to 100 and is read
  // right after a hit further down.
  w.Step(1 / 60.f);
  EXPECT_FLOAT_EQ(z->hpFill, 110.f / 150.f);
  Shoot(z, 500);
  EXPECT_EQ(bulletTimes, 1);
  EXPECT_FLOAT_EQ(lastBulletTime, 0.9f);
  EXPECT_FLOAT_EQ(z->GetNowHpPercent(), 0);

  // Not the last one, chance 0: a kill by the player does not slow time; a kill
  // by an explosion never does.
  level->enemyDeathCounter = 0;
  CharacterDamage* z2 = Character("Zombie2", 2, {5, 0, 0});
  w.Step(1 / 60.f);
  Shoot(z2, 500);
  EXPECT_EQ(bulletTimes, 1);
  // Makes Zombie3 the last enemy again, so the explosion is the only thing that sets its death
  // apart from the one that did slow time.
  level->enemyDeathCounter = 1;
  CharacterDamage* z3 = Character("Zombie3", 2, {-5, 0, 0});
  w.Step(1 / 60.f);
  z3->ApplyDamage(500, Vec3(0), Vec3(0), nullptr, false, true, nullptr, 0);
  EXPECT_EQ(bulletTimes, 1);
  EXPECT_EQ(kills, 3);
}

TEST(CombatComponents, RegistersTheirFields) {
  // A registry local to the test, so types registered globally elsewhere cannot make the lookup
  // succeed.
  ComponentRegistry r;
  RegisterCombatComponents(r);
  for (const char* t : {"CharacterDamage", "LocationDamage", "ZombieExplosion"}) EXPECT_NE(r.Find(t), nullptr) << t;
}

// The root's pose is copied first and then each namesake's. Tail has no partner in the source, so
// it keeps its local offset of (9, 9, 9) and moves along with its parent: (1, 2, 3) added gives
// (10, 11, 12).
TEST(CharacterDamageStatic, CopyTransformsRecurseMatchesChildrenByName) {
  World w;
  GameObject* src = w.CreateObject("Src");
  GameObject* dst = w.CreateObject("Dst");
  src->transform()->SetPosition({1, 2, 3});
  GameObject* arm = w.CreateObject("Arm", src);
  arm->transform()->SetPosition({4, 5, 6});
  GameObject* dArm = w.CreateObject("Arm", dst);
  GameObject* dTail = w.CreateObject("Tail", dst);
  dTail->transform()->SetPosition({9, 9, 9});
  CharacterDamage::CopyTransformsRecurse(src->transform(), dst->transform());
  EXPECT_EQ(dst->transform()->position(), Vec3(1, 2, 3));
  EXPECT_EQ(dArm->transform()->position(), Vec3(4, 5, 6));
  EXPECT_EQ(dTail->transform()->position(), Vec3(10, 11, 12));  // keeps its pose under dst
}

}  // namespace

namespace {

// Corpse replacement needs a corpse template on disk.
class CorpseTest : public CombatTest {
 protected:
  std::filesystem::path root;
  // The base set-up runs first, as the corpse tests use its listeners and counters too.
  void SetUp() override {
    CombatTest::SetUp();
    ComponentRegistry& r = ComponentRegistry::Global();
    // The global registry lasts for the whole process, so a second test finds the types already
    // there and must not register them again.
    if (!r.Has("Rigidbody")) RegisterPhysicsComponents(r);
    if (!r.Has("RemoveBody")) RegisterFpsAiComponents(r);
    // The process id keeps test runs that go on at the same time out of each other's folders.
    root = std::filesystem::temp_directory_path() / ("combat_corpse_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "templates");
    // Limbs without gravity, so any speed found on them later comes from the push. The template's
    // own stay time of 15 differs from the one the test sets, to show which of them wins.
    std::ofstream(root / "templates" / "Corpse.json") << R"({"name": "Corpse",
      "components": [{"type": "RemoveBody", "bodyStayTime": 15}],
      "children": [
        {"name": "Chest", "transform": {"position": [0, 1.2, 0]},
         "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]},
        {"name": "Leg", "transform": {"position": [0, 0.4, 0]},
         "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]}]})";
    std::ofstream(root / "templates" / "Gun.json") << R"({"name": "GunPickup",
      "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.6]}]})";
    Content::SetRoot(root.string());
  }
  // Undoes the set-up from the content root down. Clearing the cache matters as well: a template
  // loaded from this folder could otherwise be served to a later test after the files are gone.
  void TearDown() override {
    Content::SetRoot("");
    Resources::ClearCache();
    std::filesystem::remove_all(root);
    CombatTest::TearDown();
  }
};

TEST_F(CorpseTest, CorpseTakesThePoseAndTheChestIsPushedAwayFromTheShooter) {
  CharacterDamage* z = Character("Zombie", 2, {0, 0, 0});
  GameObject* chest = w.CreateObject("Chest", z->gameObject());
  // Slightly off the template's chest at (0, 1.2, 0), so a copied pose can be told from an
  // untouched one.
  chest->transform()->SetPosition({0.3f, 1.1f, 0});
  z->deadReplacement = "Corpse";
  z->bodyStayTime = 6;
  Ref<GameObject> zombieObj(z->gameObject());
  w.Step(1 / 60.f);
  // The shooter stands at z = -5 and the body at 0, so the push must point towards positive z.
  z->ApplyDamage(500, Vec3(0), Vec3(0, 0, -5), nullptr, true, false, nullptr, 0);
  ASSERT_TRUE(z->dead);
  // Copied out now, because the zombie and its damage component are destroyed in the next step and
  // z may not be read after that.
  Ref<GameObject> corpse = z->dead;
  EXPECT_NEAR(corpse->transform()->Find("Chest")->position().x, 0.3f, 1e-4f);  // pose copied from the namesake
  w.Step(1 / 60.f);
  EXPECT_FALSE(zombieObj);
  ASSERT_TRUE(corpse);
  Transform* cChest = corpse->transform()->Find("Chest");
  Transform* cLeg = corpse->transform()->Find("Leg");
  ASSERT_TRUE(cChest && cLeg);
  EXPECT_GT(cChest->GetComponent<Rigidbody>()->velocity().z, 0.1f);
  // The push goes to the chest only. Without gravity, the leg has no other source of speed.
  EXPECT_NEAR(glm::length(cLeg->GetComponent<Rigidbody>()->velocity()), 0, 1e-4f);
  auto* rb = corpse->GetComponent<RemoveBody>();
  EXPECT_TRUE(rb->enabled());
  // The dying character's 6 replaces the template's 15.
  EXPECT_FLOAT_EQ(rb->bodyStayTime, 6);
  EXPECT_EQ(enemyDeaths, 1);
}

TEST_F(CorpseTest, RagdollDropsItsGunWhichLastsGunStayTime) {
  CharacterDamage* z = Character("Soldier", 2, {0, 0, 0}, true);
  GameObject* gun = w.CreateObject("Gun", z->gameObject());
  GameObject* spot = w.CreateObject("GunSpot", z->gameObject());
  spot->transform()->SetPosition({1, 1, 0});
  z->gunObj = gun;
  z->gunClonePosition = spot;
  z->gunItem = "Gun";
  z->gunStayTime = 2;
  w.Step(1 / 60.f);
  // Death is settled here, but the gun is dropped in the following step. That leaves room to
  // choose the seed in between.
  Shoot(z, 500);
  // The drop is 9 in 10: seed so that the next draw drops.
  uint32_t seed = 1;
  // Looks for a seed whose first draw from 0 to 9 is at least 1, as only 0 means no drop.
  for (;; ++seed) {
    Random::InitState(seed);
    if (Random::Range(0, 10) >= 1) break;
  }
  // The search used up that draw, so the generator is set back for the game code to receive it.
  // This works as long as the drop is the first draw in the step.
  Random::InitState(seed);
  w.Step(1 / 60.f);
  EXPECT_FALSE(gun->activeSelf());
  ASSERT_TRUE(z->gunInst);
  Ref<GameObject> drop = z->gunInst;
  // The item appears 0.3 above the marked spot: 1 + 0.3 = 1.3.
  EXPECT_NEAR(glm::distance(drop->transform()->position(), Vec3(1, 1.3f, 0)), 0, 1e-4f);
  // 1.5 s is short of the 2 s stay time and the item is there; after one more second, 2.5 s have
  // passed and it is gone.
  Step(1.5f);
  EXPECT_TRUE(drop);
  Step(1.f);
  EXPECT_FALSE(drop);
}

}  // namespace
