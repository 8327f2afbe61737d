// Each shipped zombie map played through as the game boots it: the scene's own
// controller, player and match counters, the real zombie and partner
// templates. The test stands in for the player's gun and kills every zombie
// that comes; the level must end in success, run its end sequence and record
// the progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/combat/CharacterDamage.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConst.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/startup/MatchSession.h"
#include "game/run/EngineBoot.h"
#include "game/startup/GameManager.h"
#include "game/startup/MatchSelection.h"

using namespace eng;
using namespace outbreak;

namespace {

// Plays one map per test case in a fresh world: setup clears what outlives a world, then the test
// selects the match, loads the scene and steps frames by hand. From there it alternates one kill
// with one frame until the controller leaves INGAME, and reads the outcome from the controller,
// the game manager and the archive.
class ShippedLevel : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    RegisterAllComponents();
    Content::SetRoot("");
    Resources::ClearCache();
    // An in-memory store starts every map without earlier progress, which the level check at the
    // end of the test relies on.
    Prefs::Install(KeyValueStore::OpenInMemory());
    Random::InitState(11);
    MatchSession::Instance() = MatchSession{};
    std::string error;
    ASSERT_TRUE(InstallServices(world, nullptr, services, &error, "")) << error;
    services.scenes->RegisterAllFromContent();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(1 / 60.f);
  }

  std::vector<AI*> Zombies() const {
    // Faction 2 is the zombies, faction 1 the player's partners. With no registry yet the list is
    // empty, not an error.
    return NPCRegistry::instance ? NPCRegistry::instance->NpcsOfFaction(2) : std::vector<AI*>{};
  }

  World world;
  EngineServices services;
};

TEST_P(ShippedLevel, PlaysToSuccessWithItsOwnControllerPlayerAndCounters) {
  const std::string map = GetParam();
  // Must come before the load: the selection decides the mode and map name read from GameConst
  // below.
  ASSERT_TRUE(SelectMatchForScene(map, 0));
  const bool team = GameConst::GetInstance().isTeamMode;
  LogCapture log;
  ASSERT_TRUE(services.scenes->LoadScene(map));
  // The scene switches in at the end of a frame, so its objects can't be looked up before
  // stepping.
  Step(2);
  for (const LogLine& l : log.lines())
    if (l.level == LogLevel::Error) ADD_FAILURE() << map << ": " << l.text;

  GameControllerNormalMode* ctl = GameControllerNormalMode::instance.get();
  ASSERT_NE(ctl, nullptr);
  ASSERT_EQ(ctl->CurState(), GameStatu::INGAME);
  ASSERT_NE(GameManager::Instance.get(), nullptr);
  auto* player = world.FindWithTag("Player")->GetComponent<FPSPlayer>();
  ASSERT_NE(player, nullptr);
  ASSERT_GE(ctl->playerSpawnIndex(), 0);
  Vec3 spawn = ctl->playerSpawnPosition[ctl->playerSpawnIndex()]->position();
  EXPECT_LT(glm::distance(player->transform()->position(), spawn), 0.3f);
  if (team) {
    EXPECT_EQ(ctl->selectPartnarList.size(), 3u);
    EXPECT_EQ(NPCRegistry::instance->NpcsOfFaction(1).size(), 3u);
  }
  EXPECT_EQ(static_cast<int>(Zombies().size()), ctl->eachPerEnemy);

  // Kill each zombie the moment it is up, as a sharp player would.
  int kills = 0;
  // At most 7200 frames, 120 s of game time; a level that stalls leaves the loop still INGAME and
  // fails the SUCCESS check.
  for (int frame = 0; frame < 60 * 120 && ctl->CurState() == GameStatu::INGAME; ++frame) {
    for (AI* z : Zombies()) {
      auto* d = z->GetComponent<CharacterDamage>();
      ASSERT_NE(d, nullptr);
      // A dead zombie can still be listed; skipping it keeps the count at one per zombie.
      if (d->hitPoints <= 0) continue;
      d->ApplyDamage(1e5f, Vec3(0, 0, 1), player->transform()->position(), player->gameObject(), true, false);
      ++kills;
      // One kill a frame, so the list is fetched anew after each death.
      break;
    }
    EXPECT_LE(ctl->LivePeople(), ctl->eachPerEnemy);
    Step();
  }
  ASSERT_EQ(ctl->CurState(), GameStatu::SUCCESS);
  EXPECT_EQ(kills, ctl->enemiesCount);
  EXPECT_EQ(GameManager::Instance->killEnemyNum, ctl->enemiesCount);
  EXPECT_TRUE(player->IsPlayerAlive());

  // 300 frames, five seconds of game time, for the end sequence to finish and time to run at
  // normal speed.
  Step(60 * 5);
  EXPECT_TRUE(ctl->endSequenceDone());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  ArchiveData& a = ArchiveData::GetInstance();
  // Team maps share one progress key, while the others each store theirs under the map's name.
  if (team)
    EXPECT_EQ(a.GetMapLevel("TeamMode"), 1);
  else
    EXPECT_EQ(a.GetMapLevel(GameConst::GetInstance().currentMapName), 1);
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedLevel,
                         ::testing::Values("ZombieNormal1", "ZombieNormal2", "ZombieNormal3", "ZombieNormal4",
                                           "ZombieNormal5", "ZombieTeam1", "ZombieTeam2", "ZombieTeam3", "ZombieTeam4"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
