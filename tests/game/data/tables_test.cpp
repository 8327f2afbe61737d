/*
 * Checks the game's fixed rules against tables of expected results: which scene a map selection
 * leads to, which team maps are open, when a level counts as new, and what gold and tickets it
 * pays. The inputs are fields of the shared GameConst object and progress saved through
 * ArchiveData, so every test starts from an empty in-memory store and reset selection fields.
 * Loops over rows set up their own inputs again for each row, as state from the row before would
 * otherwise carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"

using namespace outbreak;

namespace {

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
    g.currentMapName = "";
    g.currentNormalMapLevel = 1;
    g.currentMapIndex = 0;
    g.isTeamMode = true;
  }
  GameConst& g = GameConst::GetInstance();
  ArchiveData& a = ArchiveData::GetInstance();
};

}  // namespace

// GetSceneName also writes the team flag and, for team maps, the map index. Names it doesn't know,
// including an empty one or one in the wrong case, give the first normal scene.
TEST_F(Tables, SceneForEverySelection) {
  struct Row {
    const char* map;
    const char* scene;
    bool team;
    int index;  // 99: left as it was
  };
  const std::vector<Row> rows = {
      {"NormalMap0", "ZombieNormal1", false, 99}, {"NormalMap1", "ZombieNormal2", false, 99},
      {"NormalMap2", "ZombieNormal3", false, 99}, {"NormalMap3", "ZombieNormal4", false, 99},
      {"NormalMap4", "ZombieNormal5", false, 99}, {"level1", "ZombieTeam1", true, 1},
      {"level2", "ZombieTeam2", true, 2},         {"level3", "ZombieTeam3", true, 3},
      {"level4", "ZombieTeam4", true, 4},         {"", "ZombieNormal1", false, 99},
      {"level5", "ZombieNormal1", false, 99},     {"normalmap1", "ZombieNormal1", false, 99},
  };
  for (const Row& r : rows) {
    g.currentMapName = r.map;
    // 99 is none of the indices 1 to 4 that a team map sets, so an untouched index can be told
    // apart.
    g.currentMapIndex = 99;
    // Starting from the opposite value proves that the call sets the flag.
    g.isTeamMode = !r.team;
    EXPECT_EQ(g.GetSceneName(), r.scene) << r.map;
    EXPECT_EQ(g.isTeamMode, r.team) << r.map;
    EXPECT_EQ(g.currentMapIndex, r.index) << r.map;
  }
}

// Maps 3, 4, 7 and 8 each open at progress 5 on one particular normal map: for map 3, NormalMap0
// at 4 is too little and 5 is enough, while 20 on NormalMap1 doesn't help.
TEST_F(Tables, TeamMapLockRules) {
  struct Row {
    int mapIndex;
    const char* progressMap;  // map whose progress is set, or ""
    int progress;
    bool videoUnlocked;
    // Expected result of CheckIsLocked, which returns true for a map that is open, despite its
    // name.
    bool open;
  };
  const std::vector<Row> rows = {
      {0, "", 0, false, true},
      {1, "", 0, false, true},
      {2, "", 0, false, true},
      {-1, "", 0, false, true},
      {5, "", 0, false, true},
      {6, "", 0, false, true},
      {3, "NormalMap0", 4, false, false},
      {3, "NormalMap0", 5, false, true},
      {3, "NormalMap1", 20, false, false},
      {3, "NormalMap0", 0, true, true},
      {4, "NormalMap1", 4, false, false},
      {4, "NormalMap1", 5, false, true},
      {4, "NormalMap0", 20, false, false},
      {4, "", 0, true, true},
      {7, "NormalMap2", 4, false, false},
      {7, "NormalMap2", 5, false, true},
      {8, "NormalMap3", 4, false, false},
      {8, "NormalMap3", 5, false, true},
      {9, "NormalMap3", 20, false, false},
      {9, "", 0, true, true},
  };
  for (const Row& r : rows) {
    eng::Prefs::DeleteAll();
    if (*r.progressMap) a.SetMapLevel(r.progressMap, r.progress);
    if (r.videoUnlocked) a.SetIsUnLockedNum("level" + std::to_string(r.mapIndex), 1);
    EXPECT_EQ(g.CheckIsLocked(r.mapIndex), r.open)
        << "map " << r.mapIndex << " with " << r.progressMap << "=" << r.progress << " video " << r.videoUnlocked;
  }
  // Only a stored 1 counts as unlocked by video.
  eng::Prefs::DeleteAll();
  a.SetIsUnLockedNum("level4", 2);
  EXPECT_FALSE(g.CheckIsLocked(4));
}

// Saved progress is a count while levels are numbered from 0: with 3 saved, levels 0 to 2 are
// cleared and level 3 is still new.
TEST_F(Tables, NewLevelMeansNotClearedBefore) {
  g.currentMapName = "NormalMap1";
  g.currentNormalMapLevel = 0;
  EXPECT_TRUE(g.IsNewLevel());
  a.SetMapLevel("NormalMap1", 3);
  g.currentNormalMapLevel = 3;
  EXPECT_TRUE(g.IsNewLevel());
  g.currentNormalMapLevel = 2;
  EXPECT_FALSE(g.IsNewLevel());
  g.currentMapName = "NormalMap2";  // progress is per map
  EXPECT_TRUE(g.IsNewLevel());
}

// A level not yet cleared pays 2000 gold plus 300 per level number, so level 7 pays 4100; a
// cleared one pays 300. Tickets come only with a first clear of levels 4, 9, 14 and 19, as 2, 3, 4
// and 5.
TEST_F(Tables, ZombieLevelRewards) {
  struct Row {
    int level;
    int progress;  // levels cleared on the map
    int gold;
    int tickets;
  };
  const std::vector<Row> rows = {
      {0, 0, 2000, 0}, {1, 0, 2300, 0}, {7, 7, 4100, 0},   {7, 8, 300, 0},    {3, 3, 2900, 0},  {4, 4, 3200, 2},
      {9, 9, 4700, 3}, {9, 10, 300, 0}, {14, 14, 6200, 4}, {19, 19, 7700, 5}, {19, 20, 300, 0}, {18, 0, 7400, 0},
  };
  g.currentMapName = "NormalMap4";
  for (const Row& r : rows) {
    a.SetMapLevel("NormalMap4", r.progress);
    // The level goes into the shared selection as well as into the calls, so that both agree.
    g.currentNormalMapLevel = r.level;
    EXPECT_EQ(GameConfig::EachLevelGoldReward(r.level), r.gold) << "level " << r.level << " progress " << r.progress;
    EXPECT_EQ(GameConfig::EachLevelTicketsReward(r.level), r.tickets)
        << "level " << r.level << " progress " << r.progress;
  }
}
