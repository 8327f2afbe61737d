/*
 * Logs events through two LocalAnalytics objects in turn, then reads the file back and parses each
 * line as JSON of its own. The data folder is a global setting, so it is set before the first
 * object is made and emptied again at the end.
 */
#include "game/services/Analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/Json.h"

using namespace outbreak;

TEST(LocalAnalytics, AppendsOneJsonObjectPerLineToTheConfiguredFolder) {
  auto dir = std::filesystem::temp_directory_path() / ("outbreak_analytics_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ServiceSettings::SetDataFolder((dir / "data").string());
  {
    LocalAnalytics a;
    EXPECT_EQ(a.file(), (dir / "data" / LocalAnalytics::kFileName).string());
    // The quote inside the map name has to be escaped on writing, or this line would not parse
    // below.
    a.LogLevelEvent("Normal\"Map0", 19);
    a.LogEvent("PassLevel_5");
  }
  LocalAnalytics again;  // appends, never truncates
  again.LogEvent("second");
  std::ifstream in(dir / "data" / LocalAnalytics::kFileName);
  std::vector<eng::Json> lines;
  for (std::string l; std::getline(in, l);) {
    auto j = eng::Json::Parse(l);
    ASSERT_TRUE(j) << l;
    lines.push_back(*j);
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].GetString("event", ""), "level");
  EXPECT_EQ(lines[0].GetString("map", ""), "Normal\"Map0");
  EXPECT_EQ(lines[0].GetInt("level", -1), 19);
  EXPECT_EQ(lines[1].GetString("event", ""), "PassLevel_5");
  EXPECT_EQ(lines[2].GetString("event", ""), "second");
  ServiceSettings::SetDataFolder("");
  std::filesystem::remove_all(dir);
}
