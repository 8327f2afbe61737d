/*
 * Feeds argument lists, without a program name, to ParseCommandLine and checks the result: either
 * ok() with the options filled in, or a refusal with an error text. Accepted lists are compared
 * option by option, while refused ones are kept in tables of near misses around each rule. The
 * default data folder is tested through the environment variables it is derived from, which the
 * test changes for the whole process and then puts back.
 */
#include <gtest/gtest.h>

#include "game/run/CommandLine.h"

using namespace outbreak;

// Gives each option a value of its own, so a value stored in the wrong field shows up. The list
// for --press is split at commas and keeps its order.
TEST(CommandLine, ReadsEveryFlag) {
  auto r = ParseCommandLine({"--headless",
                             "--data-dir",
                             "/tmp/x",
                             "--seed",
                             "7",
                             "--fixed-dt",
                             "0.02",
                             "--frames",
                             "10",
                             "--report",
                             "r.json",
                             "--width",
                             "1024",
                             "--height",
                             "768",
                             "--scene",
                             "ZombieNormal1",
                             "--level",
                             "3",
                             "--autoplay",
                             "--press",
                             "Button_Map,Button_Team,TeamMap_3"});
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
  EXPECT_EQ(o.frames, 10);
  EXPECT_EQ(o.reportFile, "r.json");
  EXPECT_EQ(o.width, 1024);
  EXPECT_EQ(o.height, 768);
  EXPECT_EQ(o.scene, "ZombieNormal1");
  EXPECT_EQ(o.level, 3);
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.press, (std::vector<std::string>{"Button_Map", "Button_Team", "TeamMap_3"}));
  // A button inside a window, and names with a space in them.
  EXPECT_EQ(ParseCommandLine({"--press", "ShopPlane/Button_Close,Item_Desert Eagle"}).options.press,
            (std::vector<std::string>{"ShopPlane/Button_Close", "Item_Desert Eagle"}));
}

// Each row breaks one rule: an unknown flag, a missing value, text or a sign where a plain number
// belongs, a number out of range, a word without dashes, or a control name with an empty part, a
// leading space or a path step. Only the refusal is checked, not the wording of the error.
TEST(CommandLine, RefusesWhatItCannotRead) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "ten"},
      {"--frames", "-1"},
      {"--seed", "-3"},
      {"--fixed-dt", "0"},
      {"--fixed-dt", "nan"},
      {"--width", "5"},
      {"--data-dir", ""},
      {"headless"},
      {"--press", "Button_Map,,Button_Play"},
      {"--press", "../x"},
      {"--press", ","},
      {"--press", "/Button_Close"},
      {"--press", "ShopPlane//Button_Close"},
      {"--press", "Shop/"},
      {"--press", " Item_AK47"},
      {"--mode", "duel"},
      {"--mode", ""},
      {"--hold", "A,B"},
      {"--hold", "../x"},
  };
  for (const auto& args : bad) EXPECT_FALSE(ParseCommandLine(args).ok()) << args[0];
}

// XDG_DATA_HOME wins when it is set; without it the folder falls back to .local/share under HOME.
TEST(CommandLine, DefaultDataDirFollowsXdg) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied into a string at once, because the pointer from getenv may no longer be valid after
  // setenv changes the variable.
  std::string saved = old ? old : "";
  const char* oldHome = std::getenv("HOME");
  std::string savedHome = oldHome ? oldHome : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(DefaultDataDir(), "/data/home/outbreak");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(DefaultDataDir(), "/home/p/.local/share/outbreak");
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

// A zombie map has levels 0 to 19 (shown 1 to 20); a team map's level is an
// open-ended counter.
TEST(CommandLine, ZombieLevelsEndAtNineteenTeamLevelsGoOn) {
  // The limit depends on the scene: 19 for zombie maps, 100000 for team maps. A level given
  // without a scene is held to the zombie limit, so 25 is refused. The row with --level ahead of
  // --scene shows that the order of the flags doesn't matter.
  const struct {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{"--scene", "ZombieNormal1", "--level", "19"}, true},
      {{"--scene", "ZombieNormal3", "--level", "20"}, false},
      {{"--level", "20", "--scene", "ZombieNormal5"}, false},
      {{"--scene", "ZombieNormal1", "--level", "100000"}, false},
      {{"--level", "25"}, false},
      {{"--scene", "ZombieTeam1", "--level", "40"}, true},
      {{"--scene", "ZombieTeam4", "--level", "100000"}, true},
      {{"--scene", "ZombieTeam1", "--level", "100001"}, false},
      {{"--scene", "ZombieTeam2", "--level", "-1"}, false},
  };
  for (const auto& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_EQ(r.ok(), c.ok) << c.args[1] << " " << c.args[3] << ": " << r.error;
  }
}

TEST(CommandLine, RecordedRunFlags) {
  // --timedemo takes a file only when one follows; another option is not one.
  auto r = ParseCommandLine({"--timedemo", "--stats", "--render-scale", "0.5"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.timedemo);
  EXPECT_TRUE(r.options.replayFile.empty());
  EXPECT_TRUE(r.options.stats);
  EXPECT_FLOAT_EQ(r.options.renderScale, 0.5f);
  // Here the word after --timedemo has no dashes, so it is taken as the replay file, and the flag
  // behind it is still read.
  r = ParseCommandLine({"--timedemo", "fight.demo", "--headless"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.replayFile, "fight.demo");
  EXPECT_TRUE(r.options.headless);
  r = ParseCommandLine({"--record", "a.demo", "--scene", "ZombieTeam1"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.recordFile, "a.demo");
  r = ParseCommandLine({"--shots", "out", "--shot-every", "12"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.shotsDir, "out");
  EXPECT_EQ(r.options.shotEvery, 12);

  // Recording can't be combined with a replay or a timedemo. The other rows cover missing or empty
  // values and numbers out of range: a render scale of 0.5 passes above, while 0.1 and 2 are
  // refused.
  const std::vector<std::vector<std::string>> bad = {
      {"--record", "a.demo", "--replay", "b.demo"},
      {"--record", "a.demo", "--timedemo"},
      {"--record"},
      {"--render-scale", "0.1"},
      {"--render-scale", "2"},
      {"--replay", ""},
      {"--shot-every", "0"},
      {"--shots", ""},
  };
  for (const auto& args : bad) EXPECT_FALSE(ParseCommandLine(args).ok()) << args[0] << " " << args.back();
}
