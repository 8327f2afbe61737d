// Runs the real outbreak executable headless.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "engine/resources/Json.h"

#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// The GL driver, loaded and unloaded by SDL, leaves a few allocations the leak
// checker can't even name; a windowed child skips the leak check (memory
// errors are still caught, and our own code's leaks are checked in process).
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kWindowEnv = "ASAN_OPTIONS=detect_leaks=0 ";
#else
constexpr const char* kWindowEnv = "";
#endif

using Result = testsupport::ProcessResult;

Result RunOutbreak(const std::string& args, const std::string& env = "") {
  return testsupport::RunShell(env + std::string(OUTBREAK_EXE) + " " + args);
}

std::string Slurp(const fs::path& p) { return testsupport::ReadWholeFile(p); }

class OutbreakRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("outbreak_cli_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

}  // namespace

TEST_F(OutbreakRun, HeadlessRunPrintsStateAndWritesReport) {
  fs::path report = dir / "report.json";
  Result r = RunOutbreak("--headless --data-dir " + (dir / "data").string() +
                         " --frames 10 --fixed-dt 0.0166667 --report " + report.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("coins 0"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "data" / "archive.db"));
  std::string json = Slurp(report);
  EXPECT_NE(json.find("\"frames\": 10"), std::string::npos) << json;
  EXPECT_NE(json.find("\"archive_before\": {\"coins\": 0, \"tickets\": 0}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"errors\": 0"), std::string::npos) << json;
}

// Nobody fights back: the zombies find the idle player, kill it, and the run
// stops by itself once the level has failed and its end sequence has run.
TEST_F(OutbreakRun, ZombieLevelWithAnIdlePlayerFailsAndEndsTheRun) {
  fs::path report = dir / "report.json";
  const long bound = 60L * 120;
  Result r = RunOutbreak("--headless --seed 7 --data-dir " + (dir / "data").string() +
                         " --scene ZombieNormal1 --level 0 --frames " + std::to_string(bound) + " --report " +
                         report.string());
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = eng::Json::Parse(Slurp(report));
  ASSERT_TRUE(j) << Slurp(report);
  const eng::Json& m = (*j)["match"];
  ASSERT_TRUE(m.isObject()) << j->Dump();
  EXPECT_EQ(m["scene"].asString(), "ZombieNormal1");
  EXPECT_EQ(m["state"].asString(), "FAILD");
  // Level 0 keeps two zombies up at once out of four; only a zombie that
  // died (an exploder's own blast) made room for another.
  EXPECT_EQ(m["spawned"].asInt(), std::min(4, 2 + m["kills"].asInt()));
  EXPECT_LT((*j)["frames"].asInt(), bound) << "the run should end with the level, not at the bound";
  EXPECT_EQ((*j)["errors"].asInt(), 0) << r.out;
  EXPECT_NE(r.out.find("zombie levels cleared [0,0,0,0,0]"), std::string::npos) << r.out;
}

// The automatic player wins the first level by itself; the results panel
// pays once and the report shows it.
TEST_F(OutbreakRun, AutoplayWinsTheFirstLevelAndThePaymentShowsInTheReport) {
  fs::path report = dir / "report.json";
  Result r = RunOutbreak("--headless --autoplay --seed 7 --data-dir " + (dir / "data").string() +
                         " --scene ZombieNormal1 --level 0 --report " + report.string());
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = eng::Json::Parse(Slurp(report));
  ASSERT_TRUE(j) << Slurp(report);
  const eng::Json& m = (*j)["match"];
  EXPECT_EQ(m["state"].asString(), "SUCCESS") << j->Dump();
  EXPECT_EQ(m["kills"].asInt(), 4);
  EXPECT_GE(m["ammo_spent"].asInt(), 4) << "one round or more per kill";
  EXPECT_EQ((*j)["archive_before"]["coins"].asInt(), 0);
  EXPECT_EQ((*j)["archive_after"]["coins"].asInt(), 100 * 4 + 300 * m["headshots"].asInt() + 2000);
  EXPECT_EQ((*j)["errors"].asInt(), 0) << r.out;
  EXPECT_NE(r.out.find("zombie levels cleared [1,0,0,0,0]"), std::string::npos) << r.out;
}

// --level on a team map plays that team level: the report names it and the
// full health of what was spawned, the level's bonus included. A zombie map
// ends at level 19.
TEST_F(OutbreakRun, ATeamLevelFromTheCommandLineIsPlayedAndReportedWithItsHealth) {
  fs::path report = dir / "team.json";
  Result r = RunOutbreak("--headless --seed 3 --data-dir " + (dir / "data").string() +
                         " --scene ZombieTeam1 --level 10 --frames 5 --report " + report.string());
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = eng::Json::Parse(Slurp(report));
  ASSERT_TRUE(j) << Slurp(report);
  const eng::Json& m = (*j)["match"];
  EXPECT_EQ(m["level"].asInt(), 10) << j->Dump();
  EXPECT_EQ(m["health_bonus"].asInt(), 100);
  const eng::Json& hp = m["zombie_health"];
  const bool boss = hp["Boss1"].asInt() == 1600 || hp["Boss2"].asInt() == 1300;
  EXPECT_TRUE(boss) << "a team level starts with its boss, 100 over the template: " << hp.Dump();
  EXPECT_NE(r.out.find("team wins 10"), std::string::npos) << r.out;

  Result bad = RunOutbreak("--headless --data-dir " + (dir / "data").string() + " --scene ZombieNormal1 --level 20");
  EXPECT_EQ(bad.status, 2) << bad.out;
}

// No scene named: from the first scene through the menu, a level and back,
// the automatic player pressing the on-screen controls a player would.
TEST_F(OutbreakRun, AutoplayWithoutAScenePlaysTheWholeMenuLoop) {
  fs::path report = dir / "report.json";
  Result r = RunOutbreak("--headless --autoplay --seed 7 --data-dir " + (dir / "data").string() + " --report " +
                         report.string());
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = eng::Json::Parse(Slurp(report));
  ASSERT_TRUE(j) << Slurp(report);
  std::vector<std::string> scenes;
  for (const eng::Json& s : (*j)["scenes"].items()) scenes.push_back(s.asString());
  EXPECT_EQ(scenes, (std::vector<std::string>{"Launch", "Start", "ZombieNormal1", "Start"})) << j->Dump();
  const eng::Json& f = (*j)["front_end"];
  EXPECT_EQ(f["outcome"].asString(), "done") << j->Dump();
  EXPECT_EQ(f["level_selected"].asString(), "1-2");
  const int after = (*j)["archive_after"]["coins"].asInt();
  // The first start's daily reward (day 1: 5000 coins) is collected before the level.
  EXPECT_EQ(f["coins_before"].asInt(), 5000);
  // The counters showed the balance before the shop took the weapon's price.
  const int spent = f["weapon_bought"].asString().empty() ? 0 : 3000;
  EXPECT_EQ(f["coins_shown"].asInt(), after + spent);
  EXPECT_GE(after + spent, 5000 + 2000 + 100 * (*j)["match"]["kills"].asInt());
  EXPECT_EQ((*j)["match"]["state"].asString(), "SUCCESS");
  EXPECT_EQ((*j)["errors"].asInt(), 0) << r.out;
  std::vector<std::string> pressed;
  for (const eng::Json& s : f["pressed"].items()) pressed.push_back(s.asString());
  // Collect the daily reward and close its notice, play, and back in the menu
  // take the lucky draw's free spin that opens by itself (after passing the
  // free reward offer when one comes up), close its notice and the wheel; then
  // spend the coins in the shop.
  ASSERT_GE(pressed.size(), 8u) << j->Dump();
  EXPECT_EQ(std::vector<std::string>(pressed.begin(), pressed.begin() + 5),
            (std::vector<std::string>{"Button_Collect", "Button_Close", "Button_Map", "Button_Play", "Button_Next"}));
  std::vector<std::string> back(pressed.begin() + 5, pressed.end());
  if (!back.empty() && back.front() == "Button_Cancel") back.erase(back.begin());
  ASSERT_GE(back.size(), 3u) << j->Dump();
  EXPECT_EQ(std::vector<std::string>(back.begin(), back.begin() + 3),
            (std::vector<std::string>{"Button_LuckDraw", "Button_Close", "Button_Close"}))
      << j->Dump();
  // The day-one reward and the level's pay buy the first weapon on sale.
  EXPECT_EQ(pressed.back(), "ShopPlane/Button_Close") << j->Dump();
  EXPECT_NE(std::find(pressed.begin(), pressed.end(), "Button_Shop"), pressed.end());
  EXPECT_EQ(f["weapon_bought"].asString(), "MP5") << j->Dump();
  EXPECT_EQ(f["first_weapon"].asInt(), 4);
  EXPECT_NE(r.out.find("weapon 4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("zombie levels cleared [1,0,0,0,0]"), std::string::npos) << r.out;

  // A second loop on the same save starts its match with the weapon bought.
  Result again = RunOutbreak("--headless --autoplay --seed 7 --data-dir " + (dir / "data").string() + " --report " +
                             report.string());
  ASSERT_EQ(again.status, 0) << again.out;
  auto k = eng::Json::Parse(Slurp(report));
  ASSERT_TRUE(k) << Slurp(report);
  const eng::Json& g = (*k)["front_end"];
  EXPECT_EQ(g["outcome"].asString(), "done") << k->Dump();
  EXPECT_EQ(g["coins_before"].asInt(), after) << k->Dump();
  EXPECT_EQ(g["level_selected"].asString(), "1-3") << k->Dump();
}

// A bot match played by the automatic player ends with an outcome, and its
// report adds up: the team kills are the participants' kills, every death is
// a kill or a suicide, every bot moved and fired.
TEST_F(OutbreakRun, AutoplayPlaysATeamAndASoloMatchAgainstBots) {
  for (const char* mode : {"team", "solo"}) {
    fs::path report = dir / (std::string(mode) + ".json");
    Result r = RunOutbreak(std::string("--headless --autoplay --seed 3 --data-dir ") + (dir / mode).string() +
                           " --scene Arena1 --mode " + mode + " --report " + report.string());
    ASSERT_EQ(r.status, 0) << r.out;
    auto j = eng::Json::Parse(Slurp(report));
    ASSERT_TRUE(j) << Slurp(report);
    const eng::Json& m = (*j)["match"];
    EXPECT_EQ(m["kind"].asString(), mode);
    const std::string state = m["state"].asString();
    EXPECT_TRUE(state == "SUCCESS" || state == "FAILD") << j->Dump();
    int kills = 0, deaths = 0, team1 = 0, n = 0;
    n = static_cast<int>(m["participants"].size());
    EXPECT_EQ(n, std::string(mode) == "team" ? 8 : 6);
    for (const eng::Json& p : m["participants"].items()) {
      kills += p["kills"].asInt();
      deaths += p["deaths"].asInt();
      if (p["id"].asInt() < n / 2) team1 += p["kills"].asInt();
      if (p["id"].asInt() > 0) {
        EXPECT_GT(p["shots"].asInt(), 0) << p.Dump();
        EXPECT_GT(p["moved"].asDouble(), 5.0) << p.Dump();
      }
    }
    EXPECT_EQ(deaths, kills + m["suicides"].asInt());
    if (std::string(mode) == "team") {
      EXPECT_EQ(m["team_kills"][0].asInt(), team1);
      EXPECT_EQ(m["team_kills"][1].asInt(), kills - team1);
    } else {
      EXPECT_EQ(m["team_kills"][1].asInt(), 15);
    }
    EXPECT_EQ(m["player_kills"].asInt(), m["kills"].asInt() + m["headshots"].asInt());
    EXPECT_EQ((*j)["errors"].asInt(), 0) << r.out;
  }
}

TEST_F(OutbreakRun, UnknownFlagIsAUsageError) {
  Result r = RunOutbreak("--headless --warp-drive");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("unknown option '--warp-drive'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("usage:"), std::string::npos);
}

TEST_F(OutbreakRun, DamagedStoreIsMovedAsideAndTheGameStarts) {
  fs::create_directories(dir / "data");
  {
    std::ofstream f(dir / "data" / "archive.db", std::ios::binary);
    f << "this is not a database, just some bytes that once were a save";
  }
  Result r = RunOutbreak("--headless --data-dir " + (dir / "data").string() + " --frames 1");
  ASSERT_EQ(r.status, 0) << r.out;
  bool movedAside = false;
  for (auto& e : fs::directory_iterator(dir / "data"))
    if (e.path().filename().string().rfind("archive.db.corrupt-", 0) == 0) {
      movedAside = true;
      EXPECT_NE(Slurp(e.path()).find("not a database"), std::string::npos);
    }
  EXPECT_TRUE(movedAside) << r.out;
  EXPECT_NE(r.out.find("coins 0"), std::string::npos);
}

TEST_F(OutbreakRun, WithoutADisplayItSaysSoAndNamesTheHeadlessCommand) {
  // Through env, so that DISPLAY is really gone for the child.
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= " + std::string(OUTBREAK_EXE) + " --data-dir " +
                    (dir / "data").string() + " --frames 1 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[1024];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = pclose(p);
  EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 1) << out;
  EXPECT_NE(out.find("outbreak --headless"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST_F(OutbreakRun, SandboxRendersInARealWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test script starts Xvfb)";
  fs::path shot = dir / "sandbox.png";
  Result r = RunOutbreak("--data-dir " + (dir / "data").string() +
                             " --scene Sandbox --frames 90 --fixed-dt 0.0166667 --screenshot " + shot.string(),
                         kWindowEnv);
  ASSERT_EQ(r.status, 0) << r.out;
  eng::TextureData img;
  ASSERT_TRUE(eng::LoadPng(shot.string(), img)) << r.out;
  EXPECT_EQ(img.width, 1280);
  EXPECT_EQ(img.height, 720);
  // Not blank: sky, floor, walls, crates and text give many distinct colours,
  // and the text rows at the top left differ from the sky beside them.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 97)
    colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
  EXPECT_GT(colours.size(), 50u);
  auto luminance = [&](int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
  };
  float textRowMax = 0, skyMax = 0;
  for (int x = 24; x < 400; ++x) textRowMax = std::max(textRowMax, luminance(x, 36));
  for (int x = 900; x < 1270; ++x) skyMax = std::max(skyMax, luminance(x, 36));
  EXPECT_GT(textRowMax, skyMax + 20.f);
}

namespace {

// Two runs on two data folders sharing one cloud folder: two devices of one account.
TEST_F(OutbreakRun, TwoDevicesShareProgressThroughOneCloudFolder) {
  const std::string cloud = (dir / "cloud").string();
  const fs::path reportA = dir / "a.json", reportB = dir / "b.json";
  Result a = RunOutbreak("--headless --autoplay --seed 7 --data-dir " + (dir / "a").string() + " --cloud-dir " + cloud +
                         " --report " + reportA.string());
  ASSERT_EQ(a.status, 0) << a.out;
  auto ja = eng::Json::Parse(Slurp(reportA));
  ASSERT_TRUE(ja) << Slurp(reportA);
  const int coinsA = (*ja)["archive_after"]["coins"].asInt();
  EXPECT_GT(coinsA, 0);
  EXPECT_TRUE((*ja)["cloud"]["signed_in"].asBool()) << ja->Dump();
  EXPECT_NE(a.out.find(" written"), std::string::npos) << "the match's coins went up before the run ended";

  Result b = RunOutbreak("--headless --autoplay --seed 8 --data-dir " + (dir / "b").string() + " --cloud-dir " + cloud +
                         " --report " + reportB.string());
  ASSERT_EQ(b.status, 0) << b.out;
  auto jb = eng::Json::Parse(Slurp(reportB));
  ASSERT_TRUE(jb) << Slurp(reportB);
  EXPECT_EQ((*jb)["archive_at_launch"]["coins"].asInt(), 0) << "a fresh device";
  EXPECT_EQ((*jb)["archive_before"]["coins"].asInt(), coinsA) << jb->Dump();
  EXPECT_EQ((*jb)["cloud"]["merge"].asString(), "adopted");
  EXPECT_EQ((*jb)["front_end"]["level_selected"].asString(), "1-3") << "A's cleared level came along";
}

}  // namespace
