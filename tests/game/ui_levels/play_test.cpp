// The play button: it stores the choice, opens the loading window and loads
// the scene of the selection; a locked team map only stores the choice.
#include <string>
#include <vector>

#include "game/startup/LoadingGame.h"
#include "levels_fixture.h"

namespace levels_test {
namespace {

class PlayButton : public LevelsFixture {
 protected:
  // Steps until a scene becomes active (or `limit` seconds pass).
  void RunUntilActivated(float limit) {
    for (int i = 0; i < static_cast<int>(limit / kDt) && activated.empty(); ++i) Frame();
  }
};

TEST_F(PlayButton, StoresTheChoiceShowsTheLoadingWindowAndLoadsTheSelectedScene) {
  struct Case {
    const char* name;
    std::vector<const char*> taps;  // before Play
    const char* scene;
    const char* normalStored;  // ChooseNormalMapName afterwards
    const char* teamStored;    // ChooseMapName afterwards
    int level;                 // currentNormalMapLevel
  };
  const Case cases[] = {
      {"first zombie map", {}, "ZombieNormal1", "NormalMap0", "", 0},
      {"third zombie map", {"MapTab_3"}, "ZombieNormal3", "NormalMap2", "", 4},
      {"a chosen earlier level", {"MapTab_3", "Level_2"}, "ZombieNormal3", "NormalMap2", "", 1},
      {"second team map", {"Button_Team", "TeamMap_2"}, "ZombieTeam2", "", "level2", 0},
      // Back from the Team tab, the highlighted zombie map plays, not the team map.
      {"zombie tab after team",
       {"MapTab_3", "Button_Team", "TeamMap_2", "Button_Normal"},
       "ZombieNormal3",
       "NormalMap2",
       "",
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteAll();
    archive().SetMapLevel("NormalMap2", 4);
    BootAndOpen();
    for (const char* t : c.taps) Tap(t);
    Tap("Button_Play");
    EXPECT_EQ(mc->GetCurrentUIType(), UIType::Loading);
    EXPECT_EQ(mc->windowStack(), (std::vector<UIType>{UIType::MapChoosePlane, UIType::Loading}));
    UIBaseWindow* loading = UIWindowManager::GetInstance()->GetWindow(UIType::Loading, w.get());
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->GetComponent<LoadingGame>(), nullptr);
    EXPECT_TRUE(loading->gameObject()->activeInHierarchy());
    EXPECT_EQ(archive().GetChooseNormalMapName(), c.normalStored);
    EXPECT_EQ(archive().GetChooseMapName(), c.teamStored);
    EXPECT_EQ(archive().GetFirstPlayGame(), 1);
    EXPECT_TRUE(activated.empty()) << "the loader keeps its minimum time";
    RunUntilActivated(5.f);
    EXPECT_EQ(activated, std::vector<std::string>{c.scene});
    EXPECT_NE(w->Find(std::string("Scene_") + c.scene), nullptr);
    EXPECT_EQ(selection().currentNormalMapLevel, c.level);
    EXPECT_EQ(selection().isTeamMode, std::string(c.scene).rfind("ZombieTeam", 0) == 0);
    if (selection().isTeamMode) {
      EXPECT_EQ(selection().currentMapIndex, 2);
    }
  }
}

TEST_F(PlayButton, ALockedTeamMapOnlyStoresTheChoice) {
  BootAndOpen();
  Tap("Button_Team");
  Tap("TeamMap_4");
  Tap("Button_CloseLockMap");
  Tap("Button_Play");
  EXPECT_EQ(archive().GetChooseMapName(), "level4");
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::MapChoosePlane);
  EXPECT_EQ(archive().GetFirstPlayGame(), 0);
  Seconds(3.f);
  EXPECT_TRUE(activated.empty());
}

// The Team tab with a zombie map in the selection (nothing selected a team
// map): play starts nothing and the stored team choice is kept.
TEST_F(PlayButton, TeamTabWithAZombieMapSelectedStartsNothing) {
  archive().SetChooseMapName("level2");
  BootAndOpen();
  Tap("Button_Team");
  selection().currentMapName = "NormalMap0";
  Tap("Button_Play");
  EXPECT_EQ(archive().GetChooseMapName(), "level2");
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::MapChoosePlane);
  Seconds(3.f);
  EXPECT_TRUE(activated.empty());
}

}  // namespace
}  // namespace levels_test
