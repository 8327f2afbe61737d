// A child process that crashes on purpose: the backtrace lands in its log
// file, the console gets one line naming the log, and the saved game is whole.
#include "engine/platform/CrashHandler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/log/LogFile.h"
#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;

// Outside any namespace and not static, so the backtrace can name them.
__attribute__((noinline)) void OutbreakTestCrashBySegfault() {
  volatile int* nowhere = nullptr;
  *nowhere = 42;
}
__attribute__((noinline)) void OutbreakTestCrashByException() { throw std::runtime_error("the zombies got in"); }
__attribute__((noinline)) void OutbreakTestCrashByAbort() { std::abort(); }

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(CrashHandler, ACrashLeavesABacktraceInTheLogAndTheSaveUnharmed) {
  struct Case {
    const char* name;
    void (*crash)();
    int signal;
    const char* what;
  } cases[] = {
      {"segfault", OutbreakTestCrashBySegfault, SIGSEGV, "SIGSEGV"},
      {"exception", OutbreakTestCrashByException, SIGABRT, "std::runtime_error: the zombies got in"},
      {"abort", OutbreakTestCrashByAbort, SIGABRT, "SIGABRT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer takes a segfault for itself and reports it its own way.
    if (c.signal == SIGSEGV) continue;
#endif
    fs::path dir = fs::temp_directory_path() / ("crash_" + std::to_string(::getpid()) + "_" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path console = dir / "console.txt";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDERR_FILENO);
      std::string log = eng::StartLogFile(dir.string());
      eng::CrashHandler::Install(log);
      eng::Prefs::Install(eng::KeyValueStore::Open((dir / "archive.db").string()));
      eng::Prefs::SetInt("Coins", 1234);
      eng::Prefs::SetString("Name", "Survivor");
      eng::Log::Info("About to crash");
      // As the game's main loop would: nothing above catches what it throws.
      [&]() noexcept { c.crash(); }();
      _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);

    std::string log = Slurp(eng::LogFilePath(dir.string()));
    EXPECT_NE(log.find("About to crash"), std::string::npos) << log;
    EXPECT_NE(log.find(c.what), std::string::npos) << log;
    EXPECT_NE(log.find("Backtrace"), std::string::npos) << log;
    // The frame that crashed, by name.
    std::string fn = c.crash == OutbreakTestCrashBySegfault    ? "OutbreakTestCrashBySegfault"
                     : c.crash == OutbreakTestCrashByException ? "OutbreakTestCrashByException"
                                                               : "OutbreakTestCrashByAbort";
    EXPECT_NE(log.find(fn), std::string::npos) << log;

    std::string out = Slurp(console);
    EXPECT_NE(out.find("outbreak: crashed"), std::string::npos) << out;
    EXPECT_NE(out.find(eng::LogFilePath(dir.string())), std::string::npos) << out;

    // The save opens as it was: no moving aside, every value kept.
    auto store = eng::KeyValueStore::Open((dir / "archive.db").string());
    EXPECT_EQ(store->GetInt("Coins"), 1234);
    EXPECT_EQ(store->GetString("Name"), "Survivor");
    for (auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    store.reset();
    fs::remove_all(dir);
  }
}

}  // namespace
