// The zombie-level panel: which level is chosen and open for a map's
// progress, the tabs' cleared share, taps on open and locked levels and the
// reward preview, and the map tabs scrolling into view.
#include <string>

#include "levels_fixture.h"

namespace levels_test {
namespace {

// Drives the zombie-level panel with scripted taps and compares what it shows with what the shared
// selection holds. Tests that need progress store it before booting, so the window opens on it;
// booting also resets the selection, so the values checked afterwards were set by the window.
// Buttons and tabs are numbered from 1, the selection's level and the map names from 0: Level_6
// under MapTab_3 is level 5 of NormalMap2.
std::string LevelName(int n) { return "Level_" + std::to_string(n); }

// Adds a scan over the twenty level buttons, so one comparison proves both which effects are shown
// and that no others are. A missing or inactive effect counts as not shown.
class NormalLevels : public LevelsFixture {
 protected:
  // The level buttons whose highlight / lock is shown, numbered from 1.
  std::vector<int> Levels(const char* effect) const {
    std::vector<int> out;
    for (int n = 1; n <= 20; ++n)
      if (Shown(LevelName(n).c_str(), effect)) out.push_back(n);
    return out;
  }
};

// Both ends are included, and from greater than to gives an empty list: Range(21, 20) stands for
// "nothing locked" on a finished map.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TEST_F(NormalLevels, ANewPlayerSeesMapOneWithLevelOneChosenAndTheRestLocked) {
  BootAndOpen();
  EXPECT_TRUE(Shown("NormalPanel"));
  EXPECT_FALSE(Shown("TeamPanel"));
  EXPECT_TRUE(Shown("Button_Normal", "Effect"));
  EXPECT_FALSE(Shown("Button_Team", "Effect"));
  EXPECT_EQ(selection().currentMapName, "NormalMap0");
  // Boot leaves 1 here, so 0 shows that opening the window chose the first level.
  EXPECT_EQ(selection().currentNormalMapLevel, 0);
  EXPECT_EQ(TextOf("Level_1", "Text"), "1-1");
  EXPECT_EQ(TextOf("Level_20", "Text"), "1-20");
  EXPECT_EQ(Levels("effectNowChoice"), std::vector<int>{1});
  EXPECT_EQ(Levels("effectLock"), Range(2, 20));
  EXPECT_TRUE(Shown("MapTab_1", "Selected"));
  EXPECT_FALSE(Shown("MapTab_2", "Selected"));
  EXPECT_EQ(TextOf("MapTab_1", "Text_Percent"), "0%");
  EXPECT_EQ(TextOf("Reward", "Text_Gold"), "x2000");
  EXPECT_FALSE(Shown("Reward", "Ticket")) << "level 1 pays no tickets";
  EXPECT_TRUE(Shown("Hint_FirstPlay")) << "never played";
  EXPECT_EQ(TextOf("Button_Play", "Text"), "PLAY") << "fixed texts come from the English table";
}

TEST_F(NormalLevels, ProgressChoosesTheNextLevelAndFillsTheTab) {
  struct Case {
    int cleared;
    int chosen;  // level button, from 1
    const char* percent;
    float bar;
  };
  // The bar is 259 wide when full, so 5 of 20 levels give 5 * 259 / 20 = 64.75. From 20 cleared
  // on, the choice stays on the last level and the bar stays full.
  const Case cases[] = {
      {5, 6, "25%", 5 * 259 / 20.f},
      {19, 20, "95%", 19 * 259 / 20.f},
      {20, 20, "100%", 259.f},
      {57, 20, "100%", 259.f},  // a damaged value past the map's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cleared);
    // Boot keeps the store, so the previous case's progress must go before this case's values are
    // written.
    Prefs::DeleteAll();
    archive().SetMapLevel("NormalMap2", c.cleared);
    archive().SetChooseNormalMapName("NormalMap2");
    BootAndOpen();
    EXPECT_EQ(selection().currentMapName, "NormalMap2");
    EXPECT_TRUE(Shown("MapTab_3", "Selected"));
    EXPECT_FALSE(Shown("MapTab_1", "Selected"));
    EXPECT_EQ(TextOf("Level_1", "Text"), "3-1");
    EXPECT_EQ(Levels("effectNowChoice"), std::vector<int>{c.chosen});
    EXPECT_EQ(Levels("effectLock"), Range(c.chosen + 1, 20));
    EXPECT_EQ(selection().currentNormalMapLevel, c.chosen - 1);
    EXPECT_EQ(TextOf("MapTab_3", "Text_Percent"), c.percent);
    EXPECT_NEAR(WidthOf("MapTab_3", "Fill"), c.bar, 1e-3f);
    EXPECT_EQ(TextOf("MapTab_1", "Text_Percent"), "0%");
  }
}

TEST_F(NormalLevels, ALockedLevelIgnoresTapsAnOpenOneMovesTheChoiceAndPreview) {
  archive().SetMapLevel("NormalMap0", 9);
  BootAndOpen();
  // Level 10 is next: new, and every fifth level pays tickets.
  ASSERT_EQ(Levels("effectNowChoice"), std::vector<int>{10});
  // The figure fits 2000 for level 1 plus 300 for each of the nine levels after it.
  EXPECT_EQ(TextOf("Reward", "Text_Gold"), "x4700");
  EXPECT_TRUE(Shown("Reward", "Ticket"));
  EXPECT_EQ(TextOf("Reward", "Text_Ticket"), "x3");

  Tap("Level_15");
  EXPECT_EQ(Levels("effectNowChoice"), std::vector<int>{10});
  EXPECT_EQ(selection().currentNormalMapLevel, 9);
  // The gold tells the levels apart here, since level 15 would show tickets too.
  EXPECT_EQ(TextOf("Reward", "Text_Gold"), "x4700");
  EXPECT_TRUE(Shown("Reward", "Ticket"));

  // A cleared level pays the flat amount and no tickets.
  Tap("Level_5");
  EXPECT_EQ(Levels("effectNowChoice"), std::vector<int>{5});
  EXPECT_EQ(selection().currentNormalMapLevel, 4);
  EXPECT_EQ(TextOf("Reward", "Text_Gold"), "x300");
  EXPECT_FALSE(Shown("Reward", "Ticket"));
}

TEST_F(NormalLevels, ATabMakesItsMapCurrentAndScrollsTheColumn) {
  archive().SetMapLevel("NormalMap4", 3);
  BootAndOpen();
  GameObject* column = Get("MapLevelContent");
  ASSERT_NE(column, nullptr);
  EXPECT_NEAR(RectTransform::Of(column)->anchoredPosition.y, 0.f, 0.5f);

  Tap("MapTab_2");
  EXPECT_EQ(selection().currentMapName, "NormalMap1");
  EXPECT_TRUE(Shown("MapTab_2", "Selected"));
  EXPECT_EQ(TextOf("Level_7", "Text"), "2-7");

  // Index 2 and 3 scroll 172 a step, 4 and beyond 344: each tap brings the
  // next tab into view.
  for (int tab : {3, 4, 5}) {
    const std::string name = "MapTab_" + std::to_string(tab);
    Tap(name.c_str());
    // Tap aims at the tab's current position, so the scroll must come to rest before the next one.
    Seconds(3.f);
    // Tab 3 is index 2 and rests at 172; tabs 4 and 5 both rest at 344, where the scroll stops
    // growing.
    EXPECT_NEAR(RectTransform::Of(column)->anchoredPosition.y, tab == 3 ? 172.f : 344.f, 0.5f) << name;
  }
  EXPECT_EQ(selection().currentMapName, "NormalMap4");
  EXPECT_EQ(Levels("effectNowChoice"), std::vector<int>{4});
  EXPECT_EQ(TextOf("Level_4", "Text"), "5-4");
  // Back up the same way.
  Tap("MapTab_3");
  Seconds(3.f);
  EXPECT_NEAR(RectTransform::Of(column)->anchoredPosition.y, 172.f, 0.5f);
  Tap("MapTab_2");
  Seconds(3.f);
  EXPECT_NEAR(RectTransform::Of(column)->anchoredPosition.y, 0.f, 0.5f);
  EXPECT_EQ(selection().currentMapName, "NormalMap1");
}

TEST_F(NormalLevels, AStoredMapNameMatchingNoTabKeepsMapOne) {
  archive().SetChooseNormalMapName("NormalMap9");
  archive().SetMapLevel("NormalMap0", 2);
  BootAndOpen();
  EXPECT_TRUE(Shown("MapTab_1", "Selected"));
  // Two cleared levels on NormalMap0 put the choice on level 3, so the progress shown belongs to
  // the fallback map, not to the stored name.
  EXPECT_EQ(Levels("effectNowChoice"), std::vector<int>{3});
  EXPECT_EQ(selection().currentMapName, "NormalMap0") << "the highlighted map is the one that plays";
}

}  // namespace
}  // namespace levels_test
