/*
 * Checks the bookkeeping around NPCs: who is registered, which targets a world has, how spawners
 * keep to their limit, and what replaces a dead or broken object. The registry belongs to one
 * world but is also reached through a static pointer, so the tests follow both its contents and
 * its lifetime. The Spawning fixture writes JSON templates into a temporary directory and makes it
 * the content root. Component types must be registered before a template that uses them is
 * instantiated, and the objects it produces are then compared with the JSON or with the character
 * they replace.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "game/fps/ai/BreakableObject.h"
#include "game/fps/ai/CorpseReplacement.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/ai/Mine.h"
#include "game/fps/ai/FpsAiComponents.h"
#include "game/fps/ai/RemoveBody.h"
#include "game/fps/ai/NPCSpawner.h"
#include "game/fps/ai/WaypointGroup.h"
#include "tests/game/fps_ai/ai_world.h"

using namespace aitest;

TEST(NPCRegistry, CountsByFactionAndReportsOnlyEnemyDeaths) {
  World world;
  // factionNum is set after AddComponent has returned, so the faction counts below must follow the
  // later value and not the one the AI was created with.
  auto make = [&](const char* name, int faction) {
    AI* ai = world.CreateObject(name)->AddComponent<AI>();
    ai->factionNum = faction;
    return ai;
  };
  AI* z1 = make("Z1", 2);
  AI* z2 = make("Z2", 3);
  AI* p1 = make("P1", 1);
  NPCRegistry* reg = NPCRegistry::instance;
  ASSERT_NE(reg, nullptr) << "the first AI brings the registry";
  EXPECT_EQ(reg, NPCRegistry::Get(world));
  std::vector<AI*> reported;
  // Collects the reported deaths, so that a repeated or unwanted report shows up in the size of
  // the list.
  reg->onEnemyDeath = [&](AI& ai) { reported.push_back(&ai); };
  EXPECT_EQ(reg->Count(), 3);
  EXPECT_EQ(reg->CountFaction(1), 1);
  EXPECT_EQ(reg->CountFaction(2), 1);
  EXPECT_FALSE(reg->Register(z1)) << "registered once";
  EXPECT_EQ(reg->Count(), 3);

  // Just the first call removes the AI and reports it; the second returns false and reports
  // nothing. Removing p1 succeeds as well, but faction 1 is the player's side, so the list still
  // holds z1 alone.
  EXPECT_TRUE(reg->Unregister(z1));
  EXPECT_FALSE(reg->Unregister(z1)) << "a second report of the same death";
  EXPECT_TRUE(reg->Unregister(p1));
  EXPECT_FALSE(reg->Unregister(nullptr));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], z1);
  EXPECT_EQ(reg->CountFaction(1), 0);

  // Leaving with its object is no death.
  world.DestroyImmediate(z2->gameObject());
  // z1 and p1 were unregistered above and z2 went with its object, so none of the three is left.
  EXPECT_EQ(reg->Count(), 0);
  EXPECT_EQ(reported.size(), 1u);
}

TEST(NPCRegistry, GoesWithItsWorld) {
  {
    // The inner scope destroys w1 before the next check. The static pointer must be cleared with
    // it, or the code would go on to use a registry that is gone.
    World w1;
    w1.CreateObject("Z")->AddComponent<AI>();
    ASSERT_NE(NPCRegistry::instance, nullptr);
  }
  EXPECT_EQ(NPCRegistry::instance, nullptr);
  World w2;
  // No character has been added to w2, so Get has to create the registry itself.
  NPCRegistry* r = NPCRegistry::Get(w2);
  EXPECT_EQ(r->world(), &w2);
  EXPECT_EQ(r->Count(), 0);
}

// Targets are looked up in the registry, not by scanning the scene: those made
// before the registry and after it are both found, only while active, and
// neither a destroyed one nor one of another world.
TEST(NPCRegistry, KnowsTheTargetsOfItsWorldWhileTheyAreActive) {
  World other;
  other.CreateObject("Elsewhere")->AddComponent<AITarget>();
  World world;
  AITarget* early = world.CreateObject("Early")->AddComponent<AITarget>();
  AITarget* hidden = world.CreateObject("Hidden")->AddComponent<AITarget>();
  // Switched off before the registry exists. It must be known all the same, because it is expected
  // in the list once it is active again.
  hidden->gameObject()->SetActive(false);
  NPCRegistry* reg = NPCRegistry::Get(world);
  AITarget* late = world.CreateObject("Late")->AddComponent<AITarget>();
  GameObject* parent = world.CreateObject("Parent");
  AITarget* child = world.CreateObject("Child", parent)->AddComponent<AITarget>();
  // The list follows the order of creation. Hidden is left out while inactive, and so is the
  // target in the other world.
  EXPECT_EQ(reg->Targets(), (std::vector<AITarget*>{early, late, child}));

  // Child is not switched off itself, but a target under an inactive parent counts as inactive
  // too.
  parent->SetActive(false);
  hidden->gameObject()->SetActive(true);
  // Hidden comes back between early and late, in its place by creation and not at the end.
  EXPECT_EQ(reg->Targets(), (std::vector<AITarget*>{early, hidden, late}));
  Destroy(early->gameObject());
  // Destroy takes effect during the step, so the list is read after it.
  world.Step(1 / 60.f);
  EXPECT_EQ(reg->Targets(), (std::vector<AITarget*>{hidden, late}));
  parent->SetActive(true);
  EXPECT_EQ(reg->Targets(), (std::vector<AITarget*>{hidden, late, child}));
}

// The registry is already up when the player is made: a hunter made later
// still finds the player through it.
TEST(ZombieAI, AHunterFindsAPlayerMadeAfterTheFirstCharacters) {
  AiWorld w;
  w.Floor();
  ASSERT_TRUE(w.Bake());
  w.Npc("First", 2, {5, 0, 5});
  // One frame with just the first character lets the registry start up before there is any player
  // to find.
  w.Step(1);
  AITarget* player = w.Player({0, 0, 4});
  AI* hunter = w.Npc("Hunter", 2, {0, 0, -4});
  hunter->huntPlayer = true;
  // A single frame must be enough for the hunter to find the player and take it as its target.
  w.Step(1);
  EXPECT_EQ(hunter->playerObj.get(), player->gameObject());
  EXPECT_EQ(hunter->target.get(), player->gameObject());
}

namespace {

// Gives each test its own template directory and an empty resource cache. Physics types are not
// registered here; the tests whose templates contain colliders or bodies do that themselves.
struct Spawning : ::testing::Test {
  // The process id keeps test processes running at the same time from writing to or deleting each
  // other's files.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("outbreak_fpsai_" + std::to_string(::getpid()));
  void SetUp() override {
    RegisterFpsAiComponents(ComponentRegistry::Global());
    std::filesystem::create_directories(root / "templates/Npc");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it. This template asks for waypoint 1, while Guard leaves the field at its
    // default; the spawner test relies on that difference.
    std::ofstream(root / "templates/Npc/Zombie.json")
        << R"({"name": "Zombie", "components": [{"type": "AI", "factionNum": 2, "firstWaypoint": 1}]})";
    std::ofstream(root / "templates/Npc/Guard.json")
        << R"({"name": "Guard", "components": [{"type": "AI", "factionNum": 2}]})";
    Content::SetRoot(root.string());
    // Templates cached by an earlier test would otherwise be returned in place of the files just
    // written.
    Resources::ClearCache();
  }
  void TearDown() override {
    Content::SetRoot("");
    Resources::ClearCache();
    std::filesystem::remove_all(root);
  }
};

}  // namespace

TEST_F(Spawning, SpawnsRegisteredAndMarkedUpToItsLimit) {
  World world;
  GameObject* point = world.CreateObject("SpawnPoint");
  point->transform()->SetPosition({4, 0, 2});
  GameObject* route = world.CreateObject("Route");
  auto* wg = route->AddComponent<WaypointGroup>();
  auto* spawner = world.CreateObject("Spawner")->AddComponent<NPCSpawner>();
  spawner->npcTemplate = "Npc/Zombie";
  spawner->spawnPoint = point;
  spawner->waypointGroup = wg;
  // Both Spawn and SpawnAt count towards this limit, so one call of each fills it and the third is
  // refused.
  spawner->maxAlive = 2;

  GameObject* a = spawner->Spawn();
  GameObject* b = spawner->SpawnAt("Npc/Guard", {-1, 0, 0}, Quat(1, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(spawner->Spawn(), nullptr) << "over the limit";
  AI* za = a->GetComponent<AI>();
  AI* zb = b->GetComponent<AI>();
  EXPECT_EQ(a->transform()->position(), Vec3(4, 0, 2));
  EXPECT_TRUE(za->spawned);
  EXPECT_EQ(za->spawner.get(), spawner);
  EXPECT_EQ(za->waypointGroup.get(), wg) << "first waypoint 1: takes the route";
  EXPECT_EQ(zb->waypointGroup.get(), nullptr) << "first waypoint 0: stays without one";
  EXPECT_TRUE(NPCRegistry::instance->Contains(za));
  EXPECT_TRUE(NPCRegistry::instance->Contains(zb));
  EXPECT_EQ(spawner->aliveCount(), 2);

  // The first call frees a place and the second finds nothing to remove. The count therefore drops
  // from 2 to 1 and not to 0, and one more Spawn fits.
  EXPECT_TRUE(spawner->UnregisterSpawn(za));
  EXPECT_FALSE(spawner->UnregisterSpawn(za));
  EXPECT_EQ(spawner->aliveCount(), 1);
  EXPECT_NE(spawner->Spawn(), nullptr) << "room again";
}

TEST_F(Spawning, AMissingTemplateIsLoggedAndSpawnsNothing) {
  World world;
  auto* spawner = world.CreateObject("Spawner")->AddComponent<NPCSpawner>();
  // Created before the failing call so that it catches the warning.
  LogCapture log;
  spawner->npcTemplate = "Npc/Nobody";
  EXPECT_EQ(spawner->Spawn(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not spawn \"Npc/Nobody\""));
  spawner->npcTemplate = "";
  EXPECT_EQ(spawner->Spawn(), nullptr);
  // A failed spawn must not use up a place under maxAlive.
  EXPECT_EQ(spawner->aliveCount(), 0);
}

TEST_F(Spawning, ACorpseTakesTheCharactersPoseAndIsPushedAway) {
  // The corpse template contains BoxCollider and Rigidbody, which the fixture does not register.
  RegisterPhysicsComponents(ComponentRegistry::Global());
  std::filesystem::create_directories(root / "templates/Dead");
  // The rest pose differs on purpose from the living one: the chest is at 1.3 instead of 1.1 and
  // the head at 0.3 instead of 0.35, so a match below proves that the pose was copied. Gravity is
  // off, and RemoveBody starts disabled so that the test can see Replace enable it.
  std::ofstream(root / "templates/Dead/Zombie.json") << R"({"name": "ZombieDead",
    "components": [{"type": "RemoveBody", "enabled": false}],
    "children": [
      {"name": "Chest", "transform": {"position": [0, 1.3, 0]},
       "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.2]},
                      {"type": "Rigidbody", "mass": 10, "useGravity": false}],
       "children": [{"name": "Head", "transform": {"position": [0, 0.3, 0]}}]},
      {"name": "Tail", "transform": {"position": [0, 0.5, -1]}}]})";
  World world;
  GameObject* zombie = world.CreateObject("Zombie");
  zombie->transform()->SetPosition({2, 0, 3});
  // The turn of the body and the tilt of the chest make a copy that ignores rotation fail the
  // checks.
  zombie->transform()->SetEulerAngles({0, 90, 0});
  GameObject* chest = world.CreateObject("Chest", zombie);
  chest->transform()->localPosition = {0, 1.1f, 0.2f};
  chest->transform()->SetLocalEulerAngles({20, 0, 0});
  GameObject* head = world.CreateObject("Head", chest);
  head->transform()->localPosition = {0, 0.35f, 0};
  auto* swap = zombie->AddComponent<CorpseReplacement>();
  swap->deadReplacement = "Dead/Zombie";
  swap->bodyStayTime = 4;
  Ref<GameObject> alive = zombie;
  // The pose is saved by value before the swap, because the character and its parts are gone after
  // the step below.
  Vec3 chestAt = chest->transform()->position(), headAt = head->transform()->position();
  Quat chestRot = chest->transform()->rotation();

  // The attacker stands at x = -8 and the character at x = 2, so the push must point towards +x.
  GameObject* corpse = swap->Replace({-8, 1, 3}, false);
  ASSERT_NE(corpse, nullptr);
  Transform* cc = corpse->transform()->Find("Chest");
  ASSERT_NE(cc, nullptr);
  EXPECT_LT(glm::distance(cc->position(), chestAt), 1e-4f);
  EXPECT_LT(eng::QuatAngle(cc->rotation(), chestRot), 0.01f);
  EXPECT_LT(glm::distance(cc->Find("Head")->position(), headAt), 1e-4f) << "nested namesakes follow";
  // A part without a namesake keeps its place in the corpse.
  EXPECT_LT(
      glm::distance(corpse->transform()->Find("Tail")->position(), corpse->transform()->TransformPoint({0, 0.5f, -1})),
      1e-4f);
  auto* remover = corpse->GetComponent<RemoveBody>();
  ASSERT_NE(remover, nullptr);
  EXPECT_TRUE(remover->enabled());
  // The value comes from the CorpseReplacement, as the template does not set it.
  EXPECT_FLOAT_EQ(remover->bodyStayTime, 4);
  // This frame both completes the removal of the character and lets the push show as velocity.
  world.Step(1 / 60.f);
  EXPECT_FALSE(alive) << "the character gives way to its corpse";
  EXPECT_GT(cc->GetComponent<Rigidbody>()->velocity().x, 0.5f) << "pushed away from the attacker";
}

TEST_F(Spawning, NoCorpseTemplateLeavesTheCharacter) {
  World world;
  GameObject* zombie = world.CreateObject("Zombie");
  auto* swap = zombie->AddComponent<CorpseReplacement>();
  Ref<GameObject> alive = zombie;
  EXPECT_EQ(swap->Replace({0, 0, 0}, true), nullptr);
  // Capturing starts after the first refusal, so the warning found below belongs to the missing
  // template.
  LogCapture log;
  swap->deadReplacement = "Dead/Missing";
  EXPECT_EQ(swap->Replace({0, 0, 0}, true), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no corpse \"Dead/Missing\""));
  // Destruction waits for a step, so checking the reference without one would prove nothing.
  world.Step(1 / 60.f);
  EXPECT_TRUE(alive);
}

TEST_F(Spawning, TemplatesCarryTheHazardsAndBrokenPieces) {
  RegisterPhysicsComponents(ComponentRegistry::Global());
  std::filesystem::create_directories(root / "templates/Props");
  // The JSON keys are flat, but radius, explosionDamage and blastForce end up inside the
  // component's blast settings. Crate has no transform of its own and so sits exactly at the
  // barrel's position.
  std::ofstream(root / "templates/Props/Barrel.json") << R"({"name": "Barrel", "components": [
      {"type": "ExplosiveObject", "hitPoints": 30, "radius": 5, "explosionDamage": 120, "blastForce": 9,
       "chainDelay": 0.3},
      {"type": "RemoveBody", "bodyStayTime": 3}],
    "children": [{"name": "Mine", "components": [{"type": "Mine", "triggerDelay": 0.4, "radius": 2}]},
                 {"name": "Crate", "components": [{"type": "BreakableObject", "hitPoints": 5,
                                                   "brokenTemplate": "Props/Pieces", "breakForce": 4}]}]})";
  std::ofstream(root / "templates/Props/Pieces.json") << R"({"name": "Pieces", "children": [
      {"name": "A", "transform": {"position": [0.3, 0, 0]},
       "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false}]},
      {"name": "B", "transform": {"position": [-0.3, 0, 0]},
       "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false}]}]})";
  World world;
  // The position given here also places the children, which is why the pieces are expected at (5,
  // 0, 0) further down.
  GameObject* g = Resources::Instantiate(world, Resources::LoadTemplate("Props/Barrel"), nullptr, Vec3(5, 0, 0));
  ASSERT_NE(g, nullptr);
  auto* barrel = g->GetComponent<ExplosiveObject>();
  ASSERT_NE(barrel, nullptr);
  EXPECT_FLOAT_EQ(barrel->hitPoints, 30);
  EXPECT_FLOAT_EQ(barrel->blast.radius, 5);
  EXPECT_FLOAT_EQ(barrel->blast.damage, 120);
  EXPECT_FLOAT_EQ(barrel->blast.force, 9);
  EXPECT_FLOAT_EQ(barrel->chainDelay, 0.3f);
  EXPECT_FLOAT_EQ(g->GetComponent<RemoveBody>()->bodyStayTime, 3);
  auto* mine = g->transform()->Find("Mine")->gameObject()->GetComponent<Mine>();
  ASSERT_NE(mine, nullptr);
  EXPECT_FLOAT_EQ(mine->triggerDelay, 0.4f);
  EXPECT_FLOAT_EQ(mine->blast.radius, 2);

  auto* crate = g->transform()->Find("Crate")->gameObject()->GetComponent<BreakableObject>();
  ASSERT_NE(crate, nullptr);
  // Damage equal to the 5 hit points is enough to break the crate; it need not exceed them.
  crate->ApplyDamage(5, 0, nullptr, false, KillType::ShotGun);
  ASSERT_TRUE(crate->broken());
  GameObject* pieces = crate->pieces();
  ASSERT_NE(pieces, nullptr);
  EXPECT_EQ(pieces->transform()->position(), Vec3(5, 0, 0));
  world.Step(1 / 60.f);
  // The bodies come in child order, A at x = +0.3 and then B at -0.3. Pushed outwards from the
  // centre, they must move in opposite directions along X, and with gravity off the push is what
  // moves them.
  auto bodies = pieces->GetComponentsInChildren<Rigidbody>();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_GT(bodies[0]->velocity().x, 0.5f) << "pieces fly apart";
  EXPECT_LT(bodies[1]->velocity().x, -0.5f);
}
