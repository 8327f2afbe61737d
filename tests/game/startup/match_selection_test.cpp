/*
 * Checks how a scene name becomes a map name, and how starting that scene fills the selection kept
 * in the GameConst and ArchiveData singletons. The level argument uses -1 for no level given. A
 * zombie scene's level goes to GameConst, while a team scene's level goes to the stored "TeamMode"
 * entry.
 */
#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConst.h"
#include "game/startup/MatchSelection.h"

using namespace outbreak;

TEST(MatchSelection, SceneNamesMapBackToTheirMaps) {
  // Zombie scenes count from 1 but their maps count from 0, so "ZombieNormal5" gives "NormalMap4",
  // while team scenes keep their number.
  struct Case {
    const char* scene;
    const char* map;
  } cases[] = {{"ZombieNormal1", "NormalMap0"},
               {"ZombieNormal5", "NormalMap4"},
               {"ZombieTeam1", "level1"},
               {"ZombieTeam4", "level4"},
               {"Sandbox", ""},
               {"Start", ""}};
  for (const auto& k : cases) EXPECT_EQ(MapNameForScene(k.scene), k.map) << k.scene;
}

TEST(MatchSelection, StartingAMatchSceneSetsTheSelection) {
  GameConst& c = GameConst::GetInstance();
  ASSERT_TRUE(SelectMatchForScene("ZombieTeam3", -1));
  EXPECT_EQ(c.currentMapName, "level3");
  EXPECT_TRUE(c.isTeamMode);
  EXPECT_EQ(c.currentMapIndex, 3);
  ASSERT_TRUE(SelectMatchForScene("ZombieNormal2", 7));
  EXPECT_EQ(c.currentMapName, "NormalMap1");
  EXPECT_FALSE(c.isTeamMode);
  EXPECT_EQ(c.currentNormalMapLevel, 7);
  // Anything else leaves the selection alone.
  EXPECT_FALSE(SelectMatchForScene("Sandbox", 3));
  EXPECT_EQ(c.currentMapName, "NormalMap1");
  EXPECT_EQ(c.currentNormalMapLevel, 7);
}

// On a team map --level names the team level the controller reads.
TEST(MatchSelection, ATeamSceneWithALevelSetsTheTeamLevel) {
  // Installed before any level is written, so the 40 below stays in memory.
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  GameConst& c = GameConst::GetInstance();
  // A value different from 40, so a team level written to the zombie field would show.
  c.currentNormalMapLevel = 4;
  ASSERT_TRUE(SelectMatchForScene("ZombieTeam1", 40));
  EXPECT_TRUE(c.isTeamMode);
  EXPECT_EQ(ArchiveData::GetInstance().GetMapLevel("TeamMode"), 40);
  EXPECT_EQ(c.currentNormalMapLevel, 4) << "the zombie selection is left alone";
  ASSERT_TRUE(SelectMatchForScene("ZombieTeam2", -1));
  EXPECT_EQ(ArchiveData::GetInstance().GetMapLevel("TeamMode"), 40) << "no level: the stored one";
}
