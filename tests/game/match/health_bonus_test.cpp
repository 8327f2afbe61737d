// The level's health bonus reaches the real zombie, boss and partner
// templates: each spawned character's health is its template's plus the bonus
// of the level, and it starts at full health (100 %).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/support/GameWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "game/combat/CharacterDamage.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConst.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/startup/MatchSession.h"
#include "game/run/EngineBoot.h"

namespace {

using namespace eng;
using namespace outbreak;

// Health of a template as it stands, without any level.
float TemplateHealth(World& w, const std::string& path) {
  // The copy is placed 50 units below the origin, well under the test's floor, because it exists
  // just long enough for its health to be read.
  GameObject* g = Resources::Instantiate(w, Resources::LoadTemplate(path), nullptr, Vec3(0, -50, 0));
  const CharacterDamage* d = g ? g->GetComponent<CharacterDamage>() : nullptr;
  // -1 reports a template that gave no object or has no CharacterDamage. The value is copied out
  // before the object is destroyed, as d points into it.
  const float hp = d ? d->hitPoints : -1;
  if (g) w.DestroyImmediate(g);
  return hp;
}

// One level and the health expected there. The expected sums contain the bonus already: Boss1 has
// 1500 in its template, so level 5 with a bonus of 25 expects 1525.
struct Case {
  const char* name;
  bool team;
  int level;
  const char* zombie;  // the only ordinary zombie template
  const char* boss;
  float zombieHealth;  // template health + the level's bonus
  float bossHealth;
  // In the rows below a normal level adds 5 per level (level 20 gives 100) and a team level 10 per
  // level up to 500 (level 60 gives 500, not 600).
  float bonus;
};

class HealthBonus : public ::testing::TestWithParam<Case> {
 protected:
  // The content root, template cache, store, random state and session are process-wide, so each
  // case sets them again instead of inheriting what the case before left.
  void SetUp() override {
    RegisterAllComponents();
    Content::SetRoot("");
    Resources::ClearCache();
    Prefs::Install(KeyValueStore::OpenInMemory());
    Random::InitState(3);
    MatchSession::Instance() = MatchSession{};
  }
  // The world goes first, while the settings it ran with still stand. The mode is a global that
  // would otherwise carry over into the next test.
  void TearDown() override {
    world.reset();
    GameConst::GetInstance().isTeamMode = false;
  }
  testsupport::GameWorldSlot world;
  // A fresh shared headless game world on the same store (the world's own
  // fixed step, 0.02 s; no ad service), keeping the mode the case chose.
  void MakeWorld() {
    const bool team = GameConst::GetInstance().isTeamMode;
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    o.seed = 3;
    o.advertising = false;
    // The case writes its team level to the store before the world is made, so that store has to
    // be kept for the controller to read the level from it.
    o.freshStore = false;
    world.Make(o);
    GameConst::GetInstance().isTeamMode = team;
  }
};

// The controller starts in the single Step below and spawns its first wave and the partners there,
// so health is checked on freshly spawned characters before any fighting.
TEST_P(HealthBonus, EverySpawnedZombieAndPartnerGetsTheLevelsBonus) {
  const Case& c = GetParam();
  GameConst& gc = GameConst::GetInstance();
  gc.isTeamMode = c.team;
  gc.currentMapName = c.team ? "level1" : "NormalMap0";
  gc.currentNormalMapLevel = c.level;
  if (c.team) ArchiveData::GetInstance().SetMapLevel("TeamMode", c.level);

  MakeWorld();
  GameObject* floor = world->CreateObject("Ground");
  floor->transform()->SetPosition({0, -0.25f, 0});
  // The box is 0.5 thick and centred at -0.25, which puts its top at y = 0, the height of the
  // spawn points.
  floor->AddComponent<BoxCollider>()->size = {80, 0.5f, 80};
  GameObject* enemies = world->CreateObject("EnemySpawnPoints");
  for (int i = 0; i < 4; ++i)
    world->CreateObject("Spawn_0" + std::to_string(i + 1), enemies)->transform()->SetPosition({-12.f + 8 * i, 0, 15});
  GameObject* players = world->CreateObject("PlayerSpawnPoints");
  GameObject* ps = world->CreateObject("PlayerSpawn_01", players);
  for (int i = 1; i <= 3; ++i)
    world->CreateObject("Partner_" + std::to_string(i), ps)->transform()->SetPosition({3.f * i, 0, -10});
  auto* ctl = world->CreateObject("GameController")->AddComponent<GameControllerNormalMode>();
  // With one ordinary template in the list, a zombie that isn't the boss has one possible expected
  // health, whatever the random draw.
  ctl->enemiesObjects = {Resources::LoadTemplate(c.zombie)};
  ctl->enemiesBossObjects = {Resources::LoadTemplate(c.boss)};
  world->Step(1 / 60.f);
  ASSERT_EQ(ctl->CurState(), GameStatu::INGAME);
  ASSERT_FLOAT_EQ(ctl->enemyHealthAdd, c.bonus);

  int zombies = 0, bosses = 0;
  for (AI* ai : NPCRegistry::instance->NpcsOfFaction(2)) {
    const CharacterDamage* d = ai->GetComponent<CharacterDamage>();
    ASSERT_NE(d, nullptr) << ai->gameObject()->name;
    // Object names carry no folder, so "Zombies/" is put in front to compare with the template
    // path: "Boss1" becomes "Zombies/Boss1".
    const bool boss = "Zombies/" + ai->gameObject()->name == c.boss;
    EXPECT_FLOAT_EQ(d->hitPoints, boss ? c.bossHealth : c.zombieHealth) << ai->gameObject()->name;
    EXPECT_FLOAT_EQ(d->initialHitPoints, d->hitPoints) << "a fresh zombie is at full health";
    EXPECT_FLOAT_EQ(d->GetNowHpPercent(), 100.f);
    ++(boss ? bosses : zombies);
  }
  // The smallest level, 0, keeps two zombies alive at once, so two is the least the first wave can
  // hold.
  EXPECT_GE(zombies + bosses, 2);
  EXPECT_EQ(bosses, c.bossHealth > 0 ? 1 : 0);

  ASSERT_EQ(ctl->selectPartnarList.size(), c.team ? 3u : 0u);
  for (auto& ref : ctl->selectPartnarList) {
    GameObject* p = ref.get();
    ASSERT_NE(p, nullptr);
    const CharacterDamage* d = p->GetComponent<CharacterDamage>();
    ASSERT_NE(d, nullptr) << p->name;
    // Partners are drawn at random, so their expected health can't stand in the case table. It is
    // read from a second, untouched copy of the same template, found through the partner's name.
    EXPECT_FLOAT_EQ(d->hitPoints, TemplateHealth(*world, "PlayerInGame/" + p->name) + c.bonus) << p->name;
    EXPECT_FLOAT_EQ(d->initialHitPoints, d->hitPoints) << p->name;
  }
}

// Boss health 0: the level has no boss.
INSTANTIATE_TEST_SUITE_P(
    Levels, HealthBonus,
    ::testing::Values(Case{"Level0", false, 0, "Zombies/Zombie1", "Zombies/Boss1", 100, 0, 0},
                      Case{"Zombie1Level1", false, 1, "Zombies/Zombie1", "Zombies/Boss1", 105, 0, 5},
                      Case{"Boss1Level5", false, 5, "Zombies/Zombie2", "Zombies/Boss1", 105, 1525, 25},
                      Case{"ExploderLevel20", false, 20, "Zombies/ZombieExploder", "Zombies/Boss2", 190, 1300, 100},
                      Case{"Zombie4TeamLevel10", true, 10, "Zombies/Zombie4", "Zombies/Boss1", 260, 1600, 100},
                      Case{"TeamLevel60Capped", true, 60, "Zombies/Zombie1", "Zombies/Boss2", 600, 1700, 500}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
