// Recorded runs through the real executable: a headless recording replays to
// the same report, a timedemo ends with its frame-rate line, and a demo of
// other content or a damaged one is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// The GL driver leaves allocations the leak checker can't name; a windowed
// child skips the leak check (as the other command-line tests do).
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kWindowEnv = "ASAN_OPTIONS=detect_leaks=0 ";
#else
constexpr const char* kWindowEnv = "";
#endif

using RunResult = testsupport::ProcessResult;

RunResult Outbreak(const std::string& args, const std::string& env = "") {
  return testsupport::RunShell(env + std::string(OUTBREAK_EXE) + " " + args);
}

std::string Read(const fs::path& p) { return testsupport::ReadWholeFile(p); }

std::string LastLine(const std::string& out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  size_t nl = s.rfind('\n');
  return nl == std::string::npos ? s : s.substr(nl + 1);
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("outbreak_replay_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A short automatic zombie match, recorded.
  RunResult Record(const fs::path& demo, const fs::path& report) {
    return Outbreak("--headless --data-dir " + (dir / "data").string() +
                    " --scene ZombieNormal1 --level 2 --autoplay --frames 900 --record " + demo.string() +
                    " --report " + report.string());
  }
  fs::path dir;
};

}  // namespace

TEST_F(Replay, HeadlessReplayGivesTheRecordedReportAndLeavesTheSaveAlone) {
  fs::path demo = dir / "run.demo", first = dir / "first.json", again = dir / "again.json";
  RunResult rec = Record(demo, first);
  ASSERT_EQ(rec.status, 0) << rec.out;
  ASSERT_TRUE(fs::exists(demo));
  std::string recorded = Read(first);
  ASSERT_NE(recorded.find("\"match\""), std::string::npos) << recorded;
  // The recording played the match and paid its coins into the save.
  std::string saveAfterRecording = Read(dir / "data" / "archive.db");

  RunResult rep = Outbreak("--headless --data-dir " + (dir / "data").string() + " --replay " + demo.string() +
                           " --report " + again.string());
  ASSERT_EQ(rep.status, 0) << rep.out;
  EXPECT_EQ(Read(again), recorded);
  EXPECT_NE(rep.out.find("replay: the same run as recorded ("), std::string::npos) << rep.out;
  EXPECT_EQ(rep.out.find("[warning] Replay"), std::string::npos) << rep.out;
  // The replay ran on a copy of the recorded save: the player's save is as it was.
  EXPECT_EQ(Read(dir / "data" / "archive.db"), saveAfterRecording);
}

TEST_F(Replay, TimedemoEndsWithItsFrameRateLine) {
  fs::path demo = dir / "run.demo";
  ASSERT_EQ(Record(demo, dir / "r.json").status, 0);
  RunResult td = Outbreak("--headless --timedemo " + demo.string());
  ASSERT_EQ(td.status, 0) << td.out;
  std::string last = LastLine(td.out);
  static const std::regex line(
      R"(timedemo: [0-9]+ frames, [0-9]+\.[0-9]+ s, [0-9]+\.[0-9] fps \(p50 [0-9]+\.[0-9]+ ms, p95 [0-9]+\.[0-9]+ ms, max [0-9]+\.[0-9]+ ms\))");
  EXPECT_TRUE(std::regex_match(last, line)) << last;
}

TEST_F(Replay, ShippedDemoIsPlayable) {
  // --timedemo without a file plays the shipped team fight; only its start is
  // played here (the whole minute is the benchmark's business).
  RunResult td = Outbreak("--headless --timedemo --frames 120");
  ASSERT_EQ(td.status, 0) << td.out << "(after a content change, record it again: scripts/record_demo.sh)";
  EXPECT_NE(td.out.find("ZombieTeam"), std::string::npos) << td.out;
  EXPECT_EQ(LastLine(td.out).rfind("timedemo: 120 frames, ", 0), 0u) << td.out;
  EXPECT_NE(td.out.find("replay: 120 of "), std::string::npos) << td.out;
}

TEST_F(Replay, RefusesDemosOfOtherContentAndDamagedFiles) {
  fs::path demo = dir / "run.demo";
  ASSERT_EQ(Record(demo, dir / "r.json").status, 0);
  std::string text = Read(demo);
  size_t at = text.find("\"content\": \"");
  ASSERT_NE(at, std::string::npos);
  std::string other = text;
  other.replace(at + 12, 16, "0123456789abcdef");
  std::ofstream(dir / "other.demo") << other;
  RunResult r = Outbreak("--headless --replay " + (dir / "other.demo").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("recorded with other game content"), std::string::npos) << r.out;

  std::ofstream(dir / "cut.demo") << text.substr(0, text.size() / 2);
  r = Outbreak("--headless --replay " + (dir / "cut.demo").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("can't play the demo"), std::string::npos) << r.out;

  r = Outbreak("--headless --replay " + (dir / "missing.demo").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("can't open"), std::string::npos) << r.out;
}

TEST_F(Replay, WindowedReplayWithASoundDeviceMatchesTheHeadlessRecording) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  fs::path demo = dir / "run.demo", first = dir / "first.json", again = dir / "again.json";
  ASSERT_EQ(Outbreak("--headless --data-dir " + (dir / "data").string() +
                     " --scene ZombieNormal1 --level 3 --autoplay --frames 700 --record " + demo.string() +
                     " --report " + first.string())
                .status,
            0);
  // A sound device whose clock runs on real time, as on a player's machine.
  RunResult rep = Outbreak("--replay " + demo.string() + " --report " + again.string(),
                           std::string(kWindowEnv) + "SDL_AUDIODRIVER=dummy ");
  ASSERT_EQ(rep.status, 0) << rep.out;
  EXPECT_EQ(Read(again), Read(first));
  EXPECT_NE(rep.out.find("replay: the same run as recorded"), std::string::npos) << rep.out;
}
