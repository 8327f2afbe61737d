// Runs the real outbreak executable headless.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out;
};

Result RunOutbreak(const std::string& args) {
  Result r;
  std::string cmd = std::string(OUTBREAK_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string Slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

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
  Result r = RunOutbreak("--headless --data-dir " + (dir / "data").string() + " --frames 10 --fixed-dt 0.0166667 --report " +
                 report.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("coins 0"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "data" / "archive.db"));
  std::string json = Slurp(report);
  EXPECT_NE(json.find("\"frames\": 10"), std::string::npos) << json;
  EXPECT_NE(json.find("\"archive_before\": {\"coins\": 0, \"tickets\": 0}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"errors\": 0"), std::string::npos) << json;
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
