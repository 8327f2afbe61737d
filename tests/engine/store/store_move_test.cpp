// Moving a damaged save aside is several renames; a kill between two of them
// must never part the main file from its -wal, where a killed game's last
// commits are.
#include <gtest/gtest.h>
#include <sqlite3.h>  // only to build the damaged save and read the moved one
#include <sys/wait.h>
#include <unistd.h>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreFiles.h"
#include "tests/engine/store/TempDir.h"

using namespace eng;
using namespace store_test;

namespace {

// Not our schema (so it is moved aside), with its only row in the -wal.
void WriteDamagedSaveWithLog(const std::string& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; CREATE TABLE kv(key TEXT, value TEXT);"
                         "INSERT INTO kv VALUES('PlayerMoney','500');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(fs::exists(file + "-wal"));
  ASSERT_TRUE(fs::exists(file + "-shm"));
}

// What a moved file and its log give back together.
std::string MovedValue(const std::string& aside) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(aside.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'PlayerMoney'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace

TEST(DamagedStore, AMoveAsideCutShortByAKillKeepsTheLogWithItsFile) {
  const std::string stamp = ".corrupt-20270101-120000";
  size_t steps = 0;
  {
    TempDir dir;
    WriteDamagedSaveWithLog(dir / "archive.db");
    steps = MoveAsideStepCount(dir / "archive.db");
  }
  ASSERT_EQ(steps, 5u);  // record, -wal, -shm, main, record removed
  // A kill after each step but the last: the next start finds what is left.
  for (size_t done = 0; done < steps; ++done) {
    SCOPED_TRACE(::testing::Message() << "killed after " << done << " step(s)");
    TempDir dir;
    const std::string file = dir / "archive.db";
    const std::string aside = file + stamp;
    WriteDamagedSaveWithLog(file);
    const std::string wal = ReadFile(file + "-wal");
    std::string error;
    ASSERT_TRUE(MoveAsideSteps(file, aside, done, &error)) << error;

    LogCapture cap;
    auto store = KeyValueStore::Open(file);
    EXPECT_FALSE(store->inMemory());
    EXPECT_FALSE(store->HasKey("PlayerMoney"));
    if (done > 0) {
      EXPECT_TRUE(cap.Contains(LogLevel::Error, aside));
      ASSERT_TRUE(fs::exists(aside));
      EXPECT_TRUE(ReadFile(aside + "-wal") == wal) << "the log stays beside its file";
      EXPECT_EQ(MovedValue(aside), "500") << "and the moved file still reads with it";
    }
    EXPECT_FALSE(fs::exists(file + ".moving"));
    store->SetInt("PlayerMoney", 7);
    store.reset();
    EXPECT_EQ(KeyValueStore::Open(file)->GetInt("PlayerMoney"), 7);
  }
}

// The same cut in the move of a file SQLite won't write: its values, part of
// them in the log, still reach the fresh file.
TEST(DamagedStore, ACutShortMoveOfAnUnwritableSaveStillCarriesItsValues) {
  TempDir dir;
  const std::string file = dir / "archive.db";
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {  // a killed game: KillNum only in the -wal
    auto store = KeyValueStore::Open(file);
    store->SetInt("PlayerMoney", 500);
    store->Save();
    store->SetInt("KillNum", 42);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::string bytes = ReadFile(file);
  bytes[18] = 3;
  WriteFile(file, bytes);
  const std::string aside = file + ".corrupt-20270101-120000";
  std::string error;
  ASSERT_TRUE(MoveAsideSteps(file, aside, 2, &error)) << error;  // recorded, the -wal went, then the kill

  auto store = KeyValueStore::Open(file);
  EXPECT_FALSE(store->inMemory());
  EXPECT_EQ(store->GetInt("PlayerMoney"), 500);
  EXPECT_EQ(store->GetInt("KillNum"), 42);
  EXPECT_TRUE(fs::exists(aside));
  store->SetInt("KillNum", 43);
  store.reset();
  EXPECT_EQ(KeyValueStore::Open(file)->GetInt("KillNum"), 43);
}

// A stray moved side file (its file deleted by hand) never moves a sound save.
TEST(DamagedStore, AStraySideFileLeavesASoundSaveAlone) {
  TempDir dir;
  const std::string file = dir / "archive.db";
  KeyValueStore::Open(file)->SetInt("PlayerMoney", 500);
  WriteFile(file + ".corrupt-20270101-120000-wal", "");
  auto store = KeyValueStore::Open(file);
  EXPECT_EQ(store->GetInt("PlayerMoney"), 500);
  EXPECT_FALSE(fs::exists(file + ".corrupt-20270101-120000"));
}
