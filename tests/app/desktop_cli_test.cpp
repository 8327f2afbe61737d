// The game as a desktop program: its version, where it finds its content, an
// installed copy that runs away from the source tree, the console's detail.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/Version.h"
#include "engine/resources/Json.h"

#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

using Outcome = testsupport::ProcessResult;

Outcome Shell(const std::string& cmd) { return testsupport::RunShell(cmd); }

std::string Slurp(const fs::path& p) { return testsupport::ReadWholeFile(p); }

class DesktopRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("outbreak_desktop_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

}  // namespace

TEST_F(DesktopRun, VersionComesFromTheProject) {
  Outcome r = Shell(std::string(OUTBREAK_EXE) + " --version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("outbreak ") + eng::GameVersion() + "\n");
  EXPECT_NE(std::string(eng::GameVersion()).find('.'), std::string::npos);
}

// A copy of the executable alone in a folder: it names every place it looked
// and how to point it at the content; the environment variable then does.
TEST_F(DesktopRun, AMovedExecutableNamesEveryFolderItTried) {
  fs::path bin = dir / "moved" / "bin";
  fs::create_directories(bin);
  fs::copy_file(OUTBREAK_EXE, bin / "outbreak");
  std::string exe = (bin / "outbreak").string();
  std::string data = " --data-dir " + (dir / "data").string();
  Outcome lost = Shell("env -u OUTBREAK_CONTENT_DIR " + exe + " --headless --frames 1" + data);
  EXPECT_EQ(lost.status, 1) << lost.out;
  EXPECT_NE(lost.out.find("no content folder found"), std::string::npos) << lost.out;
  EXPECT_NE(lost.out.find((bin / "content").string()), std::string::npos) << lost.out;
  EXPECT_NE(lost.out.find((dir / "moved" / "share" / "outbreak" / "content").string()), std::string::npos) << lost.out;
  EXPECT_NE(lost.out.find("OUTBREAK_CONTENT_DIR is not set"), std::string::npos) << lost.out;
  EXPECT_EQ(lost.out.find("unknown scene"), std::string::npos) << lost.out;

  std::string content = (fs::path(OUTBREAK_TEST_BINARY_DIR) / "content").string();
  Outcome found = Shell("OUTBREAK_CONTENT_DIR=" + content + " " + exe + " --headless --frames 1" + data);
  EXPECT_EQ(found.status, 0) << found.out;
}

// `cmake --install` into a fresh prefix: the installed game finds its content
// in the prefix's data folder and plays a match there, with no error line; the
// desktop entry, icon, metainfo and licence are in place.
TEST_F(DesktopRun, AnInstalledCopyPlaysAMatchFromItsPrefix) {
  fs::path prefix = dir / "prefix";
  Outcome inst = Shell("cmake --install " + std::string(OUTBREAK_TEST_BINARY_DIR) + " --prefix " + prefix.string());
  ASSERT_EQ(inst.status, 0) << inst.out;
  for (const char* f :
       {"bin/outbreak", "share/outbreak/content/scenes/Launch.json",
        "share/applications/org.outbreakgame.Outbreak.desktop", "share/metainfo/org.outbreakgame.Outbreak.metainfo.xml",
        "share/icons/hicolor/scalable/apps/org.outbreakgame.Outbreak.svg", "share/doc/Outbreak/LICENSE",
        "share/doc/Outbreak/CHANGELOG.md"})
    EXPECT_TRUE(fs::exists(prefix / f)) << f;
  std::string exe = (prefix / "bin" / "outbreak").string();
  Outcome v = Shell("env -u OUTBREAK_CONTENT_DIR " + exe + " --version");
  EXPECT_EQ(v.out, std::string("outbreak ") + eng::GameVersion() + "\n");

  fs::path data = dir / "data";
  fs::path report = dir / "report.json";
  Outcome play = Shell("cd / && env -u OUTBREAK_CONTENT_DIR " + exe +
                       " --headless --autoplay --seed 3 --scene ZombieNormal1 --level 0 --data-dir " + data.string() +
                       " --report " + report.string());
  ASSERT_EQ(play.status, 0) << play.out;
  auto j = eng::Json::Parse(Slurp(report));
  ASSERT_TRUE(j);
  EXPECT_EQ((*j)["match"]["state"].asString(), "SUCCESS") << j->Dump();
  EXPECT_EQ((*j)["errors"].asInt(), 0) << play.out;
  EXPECT_EQ(play.out.find("[error]"), std::string::npos) << play.out;
  std::string log = Slurp(data / "outbreak.log");
  EXPECT_NE(log.find("Content from " + (prefix / "share" / "outbreak" / "content").string()), std::string::npos) << log;
}

// -q leaves only the summary line on the console; the log file has the rest.
TEST_F(DesktopRun, QuietKeepsInfoLinesInTheLogFileOnly) {
  fs::path data = dir / "data";
  Outcome loud = Shell(std::string(OUTBREAK_EXE) + " --headless --frames 5 --data-dir " + data.string());
  ASSERT_EQ(loud.status, 0) << loud.out;
  EXPECT_NE(loud.out.find("[info]"), std::string::npos);
  Outcome quiet = Shell(std::string(OUTBREAK_EXE) + " -q --headless --frames 5 --data-dir " + data.string());
  ASSERT_EQ(quiet.status, 0) << quiet.out;
  EXPECT_EQ(quiet.out.find("[info]"), std::string::npos) << quiet.out;
  EXPECT_NE(quiet.out.find("Outbreak: coins"), std::string::npos) << quiet.out;
  EXPECT_NE(Slurp(data / "outbreak.log").find("[info]"), std::string::npos);
  EXPECT_TRUE(fs::exists(data / "outbreak.1.log"));  // the first run's, moved up
}
