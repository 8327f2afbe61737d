// Moving a damaged save aside is several renames; a kill between two of them
// must never part the main file from its -wal, where a killed game's last
// commits are.
#include <gtest/gtest.h>
#include <sqlite3.h>  // only to build the damaged save and read the moved one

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
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE kv(key TEXT, value TEXT);"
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
  size_t renames = 0;
  {
    TempDir dir;
    WriteDamagedSaveWithLog(dir / "archive.db");
    renames = AsideRenames(dir / "archive.db", dir / ("archive.db" + stamp)).size();
  }
  ASSERT_EQ(renames, 3u);  // -wal, -shm, main
  // A kill after each rename but the last: the next start finds what is left.
  for (size_t done = 1; done < renames; ++done) {
    SCOPED_TRACE(::testing::Message() << "killed after " << done << " rename(s)");
    TempDir dir;
    const std::string file = dir / "archive.db";
    const std::string aside = file + stamp;
    WriteDamagedSaveWithLog(file);
    const std::string wal = ReadFile(file + "-wal");
    auto steps = AsideRenames(file, aside);
    for (size_t i = 0; i < done; ++i) fs::rename(steps[i].first, steps[i].second);

    LogCapture cap;
    auto store = KeyValueStore::Open(file);
    EXPECT_FALSE(store->inMemory());
    EXPECT_FALSE(store->HasKey("PlayerMoney"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, aside));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_TRUE(ReadFile(aside + "-wal") == wal) << "the log stays beside its file";
    EXPECT_EQ(MovedValue(aside), "500") << "and the moved file still reads with it";
    store->SetInt("PlayerMoney", 7);
    store.reset();
    EXPECT_EQ(KeyValueStore::Open(file)->GetInt("PlayerMoney"), 7);
  }
}
