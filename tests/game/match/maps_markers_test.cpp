// The controller on the shipped maps: it finds its markers by name, places the
// player at a player spawn point and the partners beside it.
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/SceneManager.h"
#include "tests/game/match/match_world.h"

using namespace matchtest;

namespace {

// The parameter is the map name. The test takes the services and helpers from MatchFixture but
// loads its own world instead of calling Build.
class ShippedMap : public MatchFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedMap, ControllerFindsTheMarkersAndPlacesEveryone) {
  // The body runs once for each map, while the global registry lasts for the whole process, so a
  // static initializer registers these components a single time.
  static bool registered = [] {
    RegisterPhysicsComponents(ComponentRegistry::Global());
    RegisterRenderComponents(ComponentRegistry::Global());
    return true;
  }();
  (void)registered;
  const std::string map = GetParam();
  // Searching from position 0 backwards matches only a prefix: "ZombieTeam1" gives 0,
  // "ZombieNormal1" gives npos.
  const bool team = map.rfind("ZombieTeam", 0) == 0;
  GameConst::GetInstance().isTeamMode = team;
  // These templates must load before the root is switched below, while SetUp's test content is
  // still in place.
  std::vector<TemplatePtr> zombies;
  for (int i = 0; i < 6; ++i) zombies.push_back(Resources::LoadTemplate("Zombies/Z" + std::to_string(i)));
  std::vector<TemplatePtr> partners;
  for (const char* p : {"Alpha", "Bravo", "Charlie"})
    partners.push_back(Resources::LoadTemplate(std::string("PlayerInGame/") + p));

  world = std::make_unique<World>();
  Content::SetRoot("");  // the shipped content
  SceneManager& scenes = SceneManager::Install(*world);
  ASSERT_TRUE(scenes.Register(map));
  ASSERT_TRUE(scenes.LoadScene(map));
  world->Step(1 / 60.f);
  Content::SetRoot(ContentRoot().string());  // partner templates come from the test content
  // The player and the controller's lists have to be ready before the next Step, since that is
  // when the controller starts.
  GameObject* p = world->CreateObject("Player");
  p->tag = "Player";
  player = p->AddComponent<StandInPlayer>();
  ctl = world->CreateObject("GameController")->AddComponent<GameControllerNormalMode>();
  ctl->enemiesObjects = zombies;
  // The first zombie template doubles as the boss.
  ctl->enemiesBossObjects = {zombies[0]};
  ctl->allC = {{0, "Alpha"}, {1, "Bravo"}, {2, "Charlie"}, {3, "Delta"}};
  Step();
  ASSERT_EQ(ctl->CurState(), GameStatu::INGAME);

  GameObject* enemyRoot = world->Find("EnemySpawnPoints");
  ASSERT_TRUE(enemyRoot);
  EXPECT_EQ(static_cast<int>(ctl->enemiesSpwanPosition.size()), enemyRoot->transform()->childCount());
  EXPECT_EQ(ctl->enemyGenerated, ctl->eachPerEnemy);
  // Checked before the value is used as an index.
  ASSERT_GE(ctl->playerSpawnIndex(), 0);
  Transform* spawn = ctl->playerSpawnPosition[ctl->playerSpawnIndex()].get();
  EXPECT_EQ(spawn->parent()->gameObject()->name, "PlayerSpawnPoints");
  EXPECT_EQ(player->transform()->position(), spawn->position());
  if (team) {
    // Four partners are on offer in allC, but a team match takes three. The assert also guards the
    // indexing in the loop.
    ASSERT_EQ(ctl->selectPartnarList.size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ctl->selectPartnarList[i]->transform()->position(), spawn->GetChild(i)->position()) << i;
  } else {
    EXPECT_TRUE(ctl->selectPartnarList.empty());
  }
  // This steps after each kill, so zombies the controller spawns in the meantime are killed too,
  // and the match can reach its end.
  KillAllZombies();
  EXPECT_EQ(ctl->CurState(), GameStatu::SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedMap,
                         ::testing::Values("ZombieNormal1", "ZombieNormal2", "ZombieNormal3", "ZombieNormal4",
                                           "ZombieNormal5", "ZombieTeam1", "ZombieTeam2", "ZombieTeam3",
                                           "ZombieTeam4"));

}  // namespace
