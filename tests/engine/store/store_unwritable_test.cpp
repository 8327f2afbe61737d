// Stores that can be read but not written: a damaged header, a read-only data
// folder, a disk without room for SQLite's shared-memory file. The values must
// stay readable for the run, said once in the log, and nothing may abort.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>  // only to build the files the store is to find
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/TempDir.h"

using namespace eng;
using namespace store_test;

namespace {

// Runs `body` in a child process and returns its exit code (-signal when it
// was killed, so an abort shows as a failure, not as a dead test program).
int InChild(const std::function<int()>& body) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// A save as a killed game leaves it: PlayerMoney in the main file, KillNum only
// in the -wal (the child never closes the store).
void WriteKilledSave(const std::string& file) {
  ASSERT_EQ(InChild([&] {
              auto store = KeyValueStore::Open(file);
              if (store->inMemory()) return 2;
              store->SetInt("PlayerMoney", 500);
              store->SetString("SelfName", "Zed");
              store->Save();
              store->SetInt("KillNum", 42);
              _exit(0);
            }),
            0);
  ASSERT_TRUE(fs::exists(file + "-wal"));
}

// The same values, closed cleanly: everything in the main file, no side files.
void WriteClosedSave(const std::string& file) {
  auto store = KeyValueStore::Open(file);
  ASSERT_FALSE(store->inMemory());
  store->SetInt("PlayerMoney", 500);
  store->SetString("SelfName", "Zed");
  store->SetInt("KillNum", 42);
}

void SetByte(const std::string& file, size_t at, char value) {
  std::string bytes = ReadFile(file);
  ASSERT_GT(bytes.size(), at);
  bytes[at] = value;
  WriteFile(file, bytes);
}

// The values a store gives back; exit code of a child: 0 when all are there.
int CheckValues(KeyValueStore& store) {
  if (store.GetInt("PlayerMoney") != 500) return 10;
  if (store.GetString("SelfName") != "Zed") return 11;
  if (store.GetInt("KillNum") != 42) return 12;
  return 0;
}

std::vector<std::string> Entries(const TempDir& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> AsideMains(const TempDir& dir) {
  std::vector<std::string> out;
  for (auto& name : Entries(dir))
    if (name.rfind("archive.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      out.push_back(dir / name);
  return out;
}

}  // namespace

// Byte 18 is SQLite's write version; above 2 SQLite reads the file but refuses
// every write. Our files never carry such a byte, so it is damage: the values
// are carried into a fresh file and the damaged one is kept beside it.
TEST(UnwritableStore, DamagedWriteVersionKeepsTheValuesAndSavingGoesOn) {
  struct Case {
    const char* name;
    bool killed;  // values partly in the -wal
  };
  for (Case c : {Case{"closed save", false}, Case{"killed save", true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir / "archive.db";
    if (c.killed)
      WriteKilledSave(file);
    else
      WriteClosedSave(file);
    SetByte(file, 18, 3);
    const std::string damaged = ReadFile(file);
    const std::string wal = c.killed ? ReadFile(file + "-wal") : "";

    LogCapture cap;
    auto store = KeyValueStore::Open(file);
    EXPECT_EQ(CheckValues(*store), 0);
    EXPECT_FALSE(store->inMemory());
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    store->SetInt("PlayerMoney", 600);
    EXPECT_EQ(store->GetInt("PlayerMoney"), 600);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1) << "writes must work after the open";

    auto aside = AsideMains(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadFile(aside[0]) == damaged) << "the damaged file is kept as it was";
    if (c.killed) {
      EXPECT_TRUE(ReadFile(aside[0] + "-wal") == wal) << "with its log";
    }

    store.reset();
    cap.Clear();
    store = KeyValueStore::Open(file);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    EXPECT_EQ(store->GetInt("PlayerMoney"), 600) << "the fresh file keeps what was written";
    EXPECT_EQ(store->GetInt("KillNum"), 42);
    EXPECT_TRUE(store->IntegrityOk());
  }
}

TEST(UnwritableStore, DamagedWriteVersionInAStoreWithoutTablesDoesNotAbort) {
  TempDir dir;
  const std::string file = dir / "archive.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA user_version=1;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  SetByte(file, 18, 3);
  int code = InChild([&] {
    auto store = KeyValueStore::Open(file);
    store->SetInt("PlayerMoney", 7);
    if (store->GetInt("PlayerMoney") != 7) return 3;
    store.reset();
    return KeyValueStore::Open(file)->GetInt("PlayerMoney") == 7 ? 0 : 4;
  });
  EXPECT_EQ(code, 0);
}

// A data folder nothing can be written to, or a disk without room for the
// 32 KiB shared-memory file: the save is intact, so the player must see it.
TEST(UnwritableStore, ReadOnlyFolderOrNoRoomStillReadsTheSave) {
  struct Case {
    const char* name;
    bool killed;
    bool readOnlyFolder;  // else: no room for the -shm
    bool keepShm;
  };
  const Case cases[] = {
      {"read-only folder, closed save", false, true, false},
      {"read-only folder, killed save", true, true, true},
      {"read-only folder, killed save without its -shm", true, true, false},  // read from a copy
      {"no room for -shm, closed save", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir / "archive.db";
    if (c.killed)
      WriteKilledSave(file);
    else
      WriteClosedSave(file);
    if (!c.keepShm) fs::remove(file + "-shm");
    const auto before = Entries(dir);
    const std::string main = ReadFile(file);

    int code = InChild([&]() -> int {
      if (c.readOnlyFolder) {
        chmod(dir.path().c_str(), 0555);
        // root writes anywhere; the test drops to nobody to be refused like a player.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
      } else {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{16384, 16384};  // larger than the files, smaller than the -shm
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 21;
      }
      LogCapture cap;
      auto store = KeyValueStore::Open(file);
      if (int bad = CheckValues(*store)) return bad;
      if (!store->inMemory()) return 13;
      if (cap.Count(LogLevel::Error) != 1) return 14;
      store->SetInt("PlayerMoney", 600);  // kept for the run
      if (store->GetInt("PlayerMoney") != 600) return 15;
      return cap.Count(LogLevel::Error) == 1 ? 0 : 16;
    });
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(code, 0);
    for (auto& name : Entries(dir)) EXPECT_EQ(name.find("corrupt"), std::string::npos) << "nothing is moved aside";
    for (auto& name : before) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(ReadFile(file) == main) << "the save is left as it was";
    auto store = KeyValueStore::Open(file);
    EXPECT_EQ(CheckValues(*store), 0) << "and reads whole once the folder is writable again";
  }
}
