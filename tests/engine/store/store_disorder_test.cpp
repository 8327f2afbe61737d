// A save whose rows lie out of key order: every page reads and SQLite's quick
// check passes, but a lookup misses rows that are there, so each value written
// in the run seems lost when it is read back. Such a file is damaged.
#include <gtest/gtest.h>
#include <sqlite3.h>  // only to build the damaged file

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/TempDir.h"

using namespace eng;
using namespace store_test;

namespace {

std::vector<std::string> Rows(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> out;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  while (st && sqlite3_step(st) == SQLITE_ROW)
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// A played save whose table is then laid out in descending key order while
// its schema still says ascending.
void WriteSaveWithRowsOutOfOrder(const std::string& file) {
  {
    auto store = KeyValueStore::Open(file);
    ASSERT_FALSE(store->inMemory());
    store->SetInt("PlayerMoney", 5200);
    store->SetFloat("MusicVolume", 0.25f);
    store->SetString("weapon", "11000");
    for (int i = 0; i < 40; ++i) store->SetInt("Level_" + std::to_string(i), i);
    store->Save();
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const char* sql =
      "PRAGMA journal_mode=DELETE;"
      "CREATE TABLE kv2(key TEXT NOT NULL, kind INTEGER NOT NULL, value BLOB, PRIMARY KEY(key DESC)) WITHOUT ROWID;"
      "INSERT INTO kv2 SELECT key, kind, value FROM kv; DROP TABLE kv; ALTER TABLE kv2 RENAME TO kv;"
      "PRAGMA writable_schema=ON;"
      "UPDATE sqlite_schema SET sql = 'CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value "
      "BLOB) WITHOUT ROWID' WHERE name = 'kv';"
      "PRAGMA writable_schema=OFF;";
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

}  // namespace

TEST(DisorderedStore, RowsOutOfKeyOrderAreDamageTheValuesReadOnAndWritesLast) {
  TempDir dir;
  const std::string file = dir / "archive.db";
  WriteSaveWithRowsOutOfOrder(file);
  ASSERT_EQ(Rows(file, "PRAGMA quick_check"), std::vector<std::string>{"ok"}) << "the damage quick_check misses";
  ASSERT_NE(Rows(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  const std::string damaged = ReadFile(file);
  {
    LogCapture cap;
    auto store = KeyValueStore::Open(file);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "is damaged"));
    EXPECT_FALSE(store->inMemory());
    EXPECT_EQ(store->GetInt("PlayerMoney", 0), 5200);
    EXPECT_FLOAT_EQ(store->GetFloat("MusicVolume", 1.f), 0.25f);
    EXPECT_EQ(store->GetString("weapon", ""), "11000");
    for (int i = 0; i < 40; ++i) EXPECT_EQ(store->GetInt("Level_" + std::to_string(i), -1), i);
    store->SetInt("PlayerMoney", 6100);
    store->SetFloat("MusicVolume", 0.5f);
    EXPECT_EQ(store->GetInt("PlayerMoney", 0), 6100);
    EXPECT_FLOAT_EQ(store->GetFloat("MusicVolume", 1.f), 0.5f);
    EXPECT_TRUE(store->IntegrityOk());
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
  }
  // The damaged file is kept beside the fresh one as it was.
  std::vector<std::string> aside;
  for (auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("archive.db.corrupt-", 0) == 0 &&
        e.path().filename().string().find("-wal") == std::string::npos &&
        e.path().filename().string().find("-shm") == std::string::npos)
      aside.push_back(e.path().string());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadFile(aside[0]) == damaged);

  LogCapture cap;
  auto store = KeyValueStore::Open(file);
  EXPECT_EQ(cap.Count(LogLevel::Error), 0) << "the fresh file is sound";
  EXPECT_EQ(store->GetInt("PlayerMoney", 0), 6100);
  EXPECT_FLOAT_EQ(store->GetFloat("MusicVolume", 1.f), 0.5f);
  EXPECT_EQ(store->GetInt("Level_39", -1), 39);
}
