/*
 * Checks how ResourceManager turns indexes and names into content paths, sorted lists and
 * templates, and what it gives back when something is absent. Every test runs on the fixture
 * content chosen in SetUp; TearDown resets the content root and the cache, since both are shared
 * across the process. Absent things come back as a path that is not found, a null template or an
 * empty list, and captured logs show which of them also warn.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/core/ResourceManager.h"
#include "tests/engine/resources/TestComponents.h"

using namespace eng;
using outbreak::ResourceManager;

namespace {
class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { restest::UseFixtureContent(); }
  void TearDown() override {
    Content::SetRoot("");
    Resources::ClearCache();
  }
  ResourceManager& rm = *ResourceManager::GetInstance();
};
}  // namespace

TEST_F(ResourceManagerTest, HeadSpriteIsOneToNineElseThePlaceholder) {
  struct Case {
    int index;
    const char* path;
  };
  // Covers both ends of 1 to 9, their outer neighbours and the largest int.
  const Case cases[] = {
      {1, "HeadSprite/HeadSprites/HeadSprite1"},
      {9, "HeadSprite/HeadSprites/HeadSprite9"},
      {0, "HeadSprite/UnKnown/Unknown"},
      {10, "HeadSprite/UnKnown/Unknown"},  // a tenth file exists; still the placeholder
      {-1, "HeadSprite/UnKnown/Unknown"},
      {2147483647, "HeadSprite/UnKnown/Unknown"},
  };
  for (const Case& c : cases) {
    ResourcePath p = rm.GetHeadSprite(c.index);
    EXPECT_EQ(p.path, c.path) << c.index;
    EXPECT_EQ(p.kind, AssetKind::Sprite);
    EXPECT_TRUE(p.found()) << c.index;
  }
  EXPECT_EQ(ResourceManager::GetInstance(), &rm);
}

TEST_F(ResourceManagerTest, ListsAreSortedByName) {
  auto heads = rm.GetHeadSprites();
  ASSERT_EQ(heads.size(), 10u);
  EXPECT_EQ(heads[0].name(), "HeadSprite1");
  EXPECT_EQ(heads[8].name(), "HeadSprite9");
  // Numbers inside names compare by value. Plain text order would put HeadSprite10 straight after
  // HeadSprite1.
  EXPECT_EQ(heads[9].name(), "HeadSprite10");
  std::vector<std::string> bling;
  for (auto& s : rm.GetBlingBlingSprites()) bling.push_back(s.name());
  EXPECT_EQ(bling, (std::vector<std::string>{"bling_1", "bling_2", "bling_10"}));
  std::vector<std::string> clips;
  for (auto& c : rm.GetAllAudioClip()) clips.push_back(c.name());
  EXPECT_EQ(clips, (std::vector<std::string>{"Map1", "Sound_Button"}));
  auto hands = rm.LoadHandWeapons("USP");
  ASSERT_EQ(hands.size(), 3u);
  EXPECT_EQ(hands[2]->name(), "Hand10");
  EXPECT_TRUE(rm.LoadHandWeapons("NoSuchGun").empty());
}

TEST_F(ResourceManagerTest, TemplatesByTheirPaths) {
  // Instantiate is given no world below, so one must be alive to receive the object.
  World w;
  TemplatePtr tips = rm.GetTips();
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->path(), "UIInterface/Common/Tips");
  EXPECT_EQ(rm.GetWindowPrefab("Common/Tips"), tips);
  GameObject* shown = Resources::Instantiate(tips);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown->GetComponent<restest::TestLight>(), nullptr);
  ASSERT_NE(rm.LoadWeapon("AK47"), nullptr);
  EXPECT_EQ(rm.LoadWeapon("AK47")->path(), "WeaponModel/AK47");
  ASSERT_NE(rm.GetPartNar("Sergeant"), nullptr);
  LogCapture log;
  EXPECT_EQ(rm.GetPartNar("Nobody"), nullptr);
  EXPECT_EQ(rm.GetUIWindowPanelPrefab(), nullptr);  // not in the fixtures
  // One warning for the unknown part and one for the absent panel; the capture starts after the
  // successful loads.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(ResourceManagerTest, SpritesByPathAndHostileNames) {
  EXPECT_TRUE(rm.GetLeaderBoardRankIMg(1).found());
  LogCapture log;
  // A rank without a sprite still gets its path built, and the warning names that path.
  EXPECT_FALSE(rm.GetLeaderBoardRankIMg(4).found());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sprite \"LeaderBoard/Rank/Rank4\" not found"));
  // A country code comes from the network: it must not walk out of the content.
  ResourcePath p = rm.GetPlayerCountryImg("../../../../etc/passwd");
  EXPECT_FALSE(p.found());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Refused resource path"));
  EXPECT_TRUE(rm.GetCountryCodeList().empty());
  EXPECT_TRUE(rm.SkyBoxList().empty());
}
