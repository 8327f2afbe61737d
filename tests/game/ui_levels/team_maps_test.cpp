// Team mode: the tab always starts on the first map, a reopened window
// restores the stored one, locked maps open the lock panel and a completed
// video unlocks them for good.
#include <string>

#include "levels_fixture.h"

namespace levels_test {
namespace {

class TeamMaps : public LevelsFixture {
 protected:
  // The team map buttons (from 1) whose part of that name is shown.
  std::vector<int> Maps(const char* part) const {
    std::vector<int> out;
    for (int n = 1; n <= 4; ++n)
      if (Shown(("TeamMap_" + std::to_string(n)).c_str(), part)) out.push_back(n);
    return out;
  }
  void Answer(bool completed) {
    ASSERT_FALSE(video.shown.empty()) << "no video was shown";
    auto cb = video.shown.back();
    video.shown.pop_back();
    cb(completed);
    Frame();
  }
};

TEST_F(TeamMaps, TheTabSelectsTheFirstMapAndAReopenedWindowTheStoredOne) {
  archive().SetChooseMapName("level2");
  BootAndOpen();
  Tap("Button_Team");
  EXPECT_TRUE(Shown("TeamPanel"));
  EXPECT_FALSE(Shown("NormalPanel"));
  EXPECT_TRUE(Shown("Button_Team", "Effect"));
  EXPECT_FALSE(Shown("Button_Normal", "Effect"));
  EXPECT_EQ(Maps("Image_Selected"), std::vector<int>{1});
  EXPECT_EQ(selection().currentMapName, "level1");
  EXPECT_EQ(archive().GetChooseType(), 1);

  Tap("Button_Close");
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::UnKnown);
  Seconds(1.f);
  Open();
  EXPECT_TRUE(Shown("TeamPanel"));
  EXPECT_EQ(Maps("Image_Selected"), std::vector<int>{2});
  EXPECT_EQ(selection().currentMapName, "level2");

  // A new menu run opens in the stored mode too.
  BootAndOpen();
  EXPECT_TRUE(Shown("TeamPanel"));
  EXPECT_EQ(Maps("Image_Selected"), std::vector<int>{2});
}

TEST_F(TeamMaps, MapsThreeAndFourOpenWithFiveLevelsOfTheirZombieMap) {
  struct Case {
    int map0, map1;
    std::vector<int> locked;
  };
  const Case cases[] = {{0, 0, {3, 4}}, {4, 4, {3, 4}}, {5, 0, {4}}, {0, 5, {3}}, {20, 20, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.map0 << "/" << c.map1);
    Prefs::DeleteAll();
    archive().SetMapLevel("NormalMap0", c.map0);
    archive().SetMapLevel("NormalMap1", c.map1);
    archive().SetChooseType(1);
    BootAndOpen();
    EXPECT_EQ(Maps("Image_Lock"), c.locked);
  }
}

TEST_F(TeamMaps, ALockedMapOpensTheLockPanelAndACompletedVideoUnlocksItForGood) {
  BootAndOpen();
  Tap("Button_Team");
  Tap("TeamMap_3");
  EXPECT_EQ(selection().currentMapName, "level3");
  EXPECT_TRUE(Shown("LockPanel"));
  EXPECT_EQ(Maps("Image_Selected"), std::vector<int>{}) << "a locked map shows no selection";

  // Closed early: nothing changes and the panel stays.
  Tap("Button_UnlockMap");
  ASSERT_EQ(video.shown.size(), 1u);
  Answer(false);
  EXPECT_TRUE(Shown("LockPanel"));
  EXPECT_EQ(archive().GetIsUnLockedNum("level3"), 0);
  EXPECT_EQ(Maps("Image_Lock"), (std::vector<int>{3, 4}));

  Tap("Button_UnlockMap");
  Answer(true);
  EXPECT_FALSE(Shown("LockPanel"));
  EXPECT_EQ(archive().GetIsUnLockedNum("level3"), 1);
  EXPECT_EQ(Maps("Image_Lock"), std::vector<int>{4});

  BootAndOpen();
  EXPECT_EQ(Maps("Image_Lock"), std::vector<int>{4}) << "the unlock is stored";
}

TEST_F(TeamMaps, TheLockPanelClosesWhenAnOpenMapIsSelected) {
  // Stored by a start attempt on a locked map; the Team tab then selects map 1.
  archive().SetChooseMapName("level4");
  BootAndOpen();
  Tap("Button_Team");
  EXPECT_EQ(selection().currentMapName, "level1");
  EXPECT_FALSE(Shown("LockPanel")) << "its video would unlock map 1 instead of map 4";

  Tap("TeamMap_4");
  ASSERT_TRUE(Shown("LockPanel"));
  Tap("Button_CloseLockMap");
  EXPECT_FALSE(Shown("LockPanel"));
  Tap("TeamMap_2");
  EXPECT_EQ(Maps("Image_Selected"), std::vector<int>{2});
  EXPECT_EQ(selection().currentMapName, "level2");
}

TEST_F(TeamMaps, TheTeamHintShowsAfterLevelFiveUntilATeamWinAndPressingTeamMovesItToPlay) {
  // Five levels cleared: the zombie panel chooses level 6 (index 5).
  archive().SetFirstPlayGame();
  archive().SetMapLevel("NormalMap0", 5);
  Boot();
  selection().currentNormalMapLevel = 5;  // back from a won level 5
  Open();
  EXPECT_TRUE(Shown("Hint_TeamMode"));
  EXPECT_FALSE(Shown("Hint_FirstPlay"));
  Tap("Button_Team");
  EXPECT_FALSE(Shown("Hint_TeamMode"));
  EXPECT_TRUE(Shown("Hint_FirstPlay"));

  archive().SetMapLevel("TeamMode", 1);
  Boot();
  selection().currentNormalMapLevel = 5;
  Open();
  EXPECT_FALSE(Shown("Hint_TeamMode"));
  Tap("Button_Team");
  EXPECT_FALSE(Shown("Hint_FirstPlay")) << "only the team hint hands over to the play hint";
}

}  // namespace
}  // namespace levels_test
