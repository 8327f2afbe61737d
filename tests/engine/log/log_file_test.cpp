// The log file of each run, rotated; the console level; other libraries' stderr.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/log/LogFile.h"
#include "engine/log/StderrCapture.h"
#include "engine/platform/Version.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(LogFile, EachRunStartsAFreshFileAndOnlyTheLastFewAreKept) {
  fs::path dir = fs::temp_directory_path() / ("logfile_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (int run = 1; run <= 7; ++run) {
    std::string path = StartLogFile(dir.string(), 5);
    ASSERT_EQ(path, LogFilePath(dir.string()));
    Log::Info(Str("run ", run));
  }
  Log::SetFile("");
  // outbreak.log is run 7, outbreak.1.log run 6 ... outbreak.4.log run 3; runs 1 and 2 are gone.
  for (int g = 0; g < 5; ++g) {
    std::string text = Slurp(LogFilePath(dir.string(), g));
    EXPECT_NE(text.find(Str("run ", 7 - g, "\n")), std::string::npos) << g << ": " << text;
    EXPECT_EQ(text.find(Str("run ", 6 - g, "\n")), std::string::npos) << g << ": " << text;
    EXPECT_EQ(text.rfind(Str("Outbreak ", GameVersion(), ", started "), 0), 0u) << text;
  }
  EXPECT_FALSE(fs::exists(LogFilePath(dir.string(), 5)));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5);
  fs::remove_all(dir);
}

// -q keeps the console to errors and -v shows debug lines; the file gets
// everything either way, and the game's own level switch can't undo the choice.
TEST(LogFile, TheConsoleLevelIsThePlayersAndTheFileGetsEverything) {
  fs::path dir = fs::temp_directory_path() / ("loglevel_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  StartLogFile(dir.string());
  Log::LockPrintLevel(LogLevel::Error);
  Log::SetPrintLevel(LogLevel::Info);  // a scene's flag, as LoadingOnces sets it
  EXPECT_EQ(Log::printLevel(), LogLevel::Error);
  std::vector<std::string> console = CaptureStderr([] {
    Log::Debug("chatter");
    Log::Info("an info line");
    Log::Error("an error line");
  });
  Log::UnlockPrintLevel();
  Log::SetPrintLevel(LogLevel::Info);
  ASSERT_EQ(console.size(), 1u);
  EXPECT_EQ(console[0], "[error] an error line");
  std::string file = Slurp(LogFilePath(dir.string()));
  for (const char* line : {"[debug] chatter", "[info] an info line", "[error] an error line"})
    EXPECT_NE(file.find(line), std::string::npos) << file;
  Log::SetFile("");
  fs::remove_all(dir);
}

TEST(StderrCapture, ALibrarysLinesBecomeDebugLines) {
  LogCapture log;
  std::vector<std::string> shown = CaptureStderr([] {
    RunQuietly("audio: ", [] {
      std::fprintf(stderr, "ALSA lib confmisc.c:855: cannot find card '0'\n");
      std::fprintf(stderr, "ALSA lib pcm.c:2664: Unknown PCM default");  // no newline at the end
    });
  });
  EXPECT_TRUE(shown.empty()) << shown.front();  // the default level hides debug lines
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Debug);
  EXPECT_EQ(log.lines()[0].text, "audio: ALSA lib confmisc.c:855: cannot find card '0'");
  EXPECT_EQ(log.lines()[1].text, "audio: ALSA lib pcm.c:2664: Unknown PCM default");
}

}  // namespace
