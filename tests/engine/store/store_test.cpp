#include <gtest/gtest.h>
#include <sqlite3.h>  // only to hold a lock and damage rows from a second connection

#include <bit>
#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/TempDir.h"

using namespace eng;
using namespace store_test;

namespace {

// A store on a real file that can be closed and opened again.
class StoreFile : public ::testing::Test {
 protected:
  void SetUp() override { store = KeyValueStore::Open(file); }
  void Reopen() {
    store.reset();
    store = KeyValueStore::Open(file);
    ASSERT_FALSE(store->inMemory());
  }

  TempDir dir;
  std::string file = dir / "archive.db";
  std::unique_ptr<KeyValueStore> store;
};

// Runs SQL on the file from a second connection.
void Exec(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

}  // namespace

TEST_F(StoreFile, IntsAndFloatsComeBackExactlyAfterReopen) {
  const int32_t ints[] = {0, 1, -1, 4, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  const float floats[] = {0.6f,
                          -0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::infinity(),
                          std::bit_cast<float>(0x7fc01234u),  // NaN with a payload: SQLite would store NULL for a REAL
                          1.0f / 3.0f};
  for (size_t i = 0; i < std::size(ints); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same store" : "reopened");
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store->GetInt("i" + std::to_string(i), 99), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i)
      EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f" + std::to_string(i), 99.f)),
                std::bit_cast<uint32_t>(floats[i]))
          << "float " << i;
    Reopen();
  }
}

TEST_F(StoreFile, TextsKeepEveryByteAfterReopen) {
  const std::string texts[] = {
      "",
      "Player4711",
      std::string("nul\0inside\0", 11),
      "\xff\xfe\xfd",                      // never valid UTF-8
      "\xc0\xaf",                          // overlong slash
      "\xed\xa0\x80",                      // lone surrogate
      "cut short \xe2\x82",                // sequence missing its last byte
      "\xd0\xb8\xd0\xb3\xd1\x80\xd0\xb0",  // valid Cyrillic
      NoiseBytes(4 << 20, 7),              // 4 MiB of every byte value
  };
  for (size_t i = 0; i < std::size(texts); ++i) store->SetString("t" + std::to_string(i), texts[i]);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < std::size(texts); ++i) {
      std::string got = store->GetString("t" + std::to_string(i), "default");
      EXPECT_EQ(got.size(), texts[i].size()) << "text " << i << (pass ? " reopened" : "");
      EXPECT_TRUE(got == texts[i]) << "text " << i << (pass ? " reopened" : "");
    }
    Reopen();
  }
  EXPECT_TRUE(store->IntegrityOk());
}

TEST_F(StoreFile, KeysAreExactBytes) {
  store->SetInt("a", 1);
  store->SetInt(std::string("a\0b", 3), 2);
  store->SetInt("", 3);
  store->SetInt("\xff key", 4);
  store->SetInt("A", 5);
  Reopen();
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_EQ(store->GetInt(std::string("a\0b", 3)), 2);
  EXPECT_EQ(store->GetInt(""), 3);
  EXPECT_EQ(store->GetInt("\xff key"), 4);
  EXPECT_EQ(store->GetInt("A"), 5);
}

TEST(Store, MissingKeyOrOtherKindReadsTheDefault) {
  auto store = KeyValueStore::OpenInMemory();
  EXPECT_EQ(store->GetInt("TeamWinsRewardIndex", -1), -1);
  EXPECT_EQ(store->GetString("TryWeaponString", "null"), "null");
  EXPECT_EQ(store->GetFloat("Sensivity", 0.6f), 0.6f);

  store->SetInt("n", 7);
  store->SetFloat("f", 2.5f);
  store->SetString("s", "7");
  EXPECT_EQ(store->GetFloat("n", -1.f), -1.f);
  EXPECT_EQ(store->GetString("n", "d"), "d");
  EXPECT_EQ(store->GetInt("f", -1), -1);
  EXPECT_EQ(store->GetString("f", "d"), "d");
  EXPECT_EQ(store->GetInt("s", -1), -1);  // no conversion of "7"
  EXPECT_EQ(store->GetFloat("s", -1.f), -1.f);
  EXPECT_TRUE(store->HasKey("n") && store->HasKey("f") && store->HasKey("s"));

  // Writing another kind replaces the value and its kind.
  store->SetString("n", "seven");
  EXPECT_EQ(store->GetInt("n", -1), -1);
  EXPECT_EQ(store->GetString("n"), "seven");
  // An empty text is a stored value, not a missing one.
  store->SetString("empty", "");
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "d"), "");
}

TEST_F(StoreFile, HasDeleteAndDeleteAllLast) {
  store->SetInt("TeamWinsReward", 0);
  store->SetString("TeamTimeLimit", "x");
  store->SetFloat("lastDay", 1.f);
  EXPECT_TRUE(store->HasKey("TeamWinsReward"));  // a zero is still present
  EXPECT_FALSE(store->HasKey("TeamWins"));
  store->DeleteKey("TeamWinsReward");
  store->DeleteKey("never there");
  EXPECT_FALSE(store->HasKey("TeamWinsReward"));
  EXPECT_EQ(store->GetInt("TeamWinsReward", -3), -3);
  Reopen();
  EXPECT_FALSE(store->HasKey("TeamWinsReward"));
  EXPECT_TRUE(store->HasKey("TeamTimeLimit"));
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("TeamTimeLimit") || store->HasKey("lastDay"));
  Reopen();
  EXPECT_FALSE(store->HasKey("TeamTimeLimit") || store->HasKey("lastDay"));
  store->SetInt("after", 1);  // still writable after a wipe
  EXPECT_EQ(store->GetInt("after"), 1);
}

TEST_F(StoreFile, SaveLeavesEverythingInTheMainFile) {
  // Enough writes that the background copy is likely running when Save comes.
  for (int i = 0; i < 2000; ++i) store->SetInt("k" + std::to_string(i % 50), i % 50);
  LogCapture cap;
  store->Save();
  EXPECT_EQ(cap.Count(LogLevel::Error), 0);
  EXPECT_EQ(fs::exists(file + "-wal") ? fs::file_size(file + "-wal") : 0u, 0u);
  // The main file alone, as a copy taken now would be, holds every value.
  std::string copy = dir / "copy.db";
  fs::copy_file(file, copy);
  auto other = KeyValueStore::Open(copy);
  ASSERT_FALSE(other->inMemory());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(other->GetInt("k" + std::to_string(i), -1), i);
  EXPECT_TRUE(other->IntegrityOk());
}

TEST_F(StoreFile, WalStaysBoundedUnderBackToBackWrites) {
  // Checkpoints run beside the writes, and back-to-back writes never let the
  // WAL start over on its own; the store has to bound it.
  const int n = 12000;
  for (int i = 0; i < n; ++i) store->SetInt("k" + std::to_string(i % 64), i);
  EXPECT_LT(fs::file_size(file + "-wal"), 20u << 20);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(store->GetInt("k" + std::to_string(k), -1), (n - 1 - k) / 64 * 64 + k);
  EXPECT_TRUE(store->IntegrityOk());
}

TEST_F(StoreFile, WriteFailuresAreLoggedOnceAndReadsGoOn) {
  store->SetInt("PlayerMoney", 10);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);  // holds the write lock
  {
    LogCapture cap;
    for (int i = 0; i < 3; ++i) store->SetInt("PlayerMoney", 20 + i);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "PlayerMoney"));
    EXPECT_EQ(store->GetInt("PlayerMoney"), 10);  // the last value that was committed
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store->SetInt("PlayerMoney", 30);
  EXPECT_EQ(store->GetInt("PlayerMoney"), 30);
}

TEST_F(StoreFile, DamagedRowsReadAsDefault) {
  store->SetInt("big", 1);
  store->SetInt("wrongType", 1);
  store->SetFloat("hugeFloat", 1.f);
  store.reset();
  Exec(file,
       "UPDATE kv SET value = 4294967296 WHERE key = 'big';"
       "UPDATE kv SET value = 'text' WHERE key = 'wrongType';"
       "UPDATE kv SET value = -5 WHERE key = 'hugeFloat';");
  Reopen();
  LogCapture cap;
  EXPECT_EQ(store->GetInt("big", -1), -1);
  EXPECT_EQ(store->GetInt("wrongType", -1), -1);
  EXPECT_EQ(store->GetFloat("hugeFloat", -1.f), -1.f);
  EXPECT_EQ(cap.Count(LogLevel::Warning), 1);
}

TEST(Prefs, AnswersFromMemoryUntilAStoreIsInstalled) {
  TempDir dir;
  Prefs::Install(nullptr);
  Prefs::SetInt("PlayerMoney", 5);
  EXPECT_EQ(Prefs::GetInt("PlayerMoney"), 5);
  EXPECT_TRUE(Prefs::Get().inMemory());

  {
    auto file = KeyValueStore::Open(dir / "archive.db");
    file->SetString("SelfName", "Zed");
    Prefs::Install(std::move(file));
  }
  EXPECT_FALSE(Prefs::Get().inMemory());
  EXPECT_EQ(Prefs::GetString("SelfName"), "Zed");
  EXPECT_FALSE(Prefs::HasKey("PlayerMoney"));  // the memory store's values were not carried over
  Prefs::SetFloat("Sensivity", 0.25f);
  Prefs::Save();

  Prefs::Install(KeyValueStore::Open(dir / "archive.db"));
  EXPECT_EQ(Prefs::GetFloat("Sensivity"), 0.25f);
  Prefs::DeleteKey("SelfName");
  EXPECT_EQ(Prefs::GetString("SelfName", "none"), "none");
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("Sensivity"));
  Prefs::Install(nullptr);
}
