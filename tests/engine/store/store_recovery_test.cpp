/*
 * Damaged database files are put at a path, then KeyValueStore::Open is run on it to check what
 * becomes of the old bytes and what the caller gets back. Unreadable or foreign content is
 * expected to end up under a timestamped name while a fresh file store takes its place. Paths that
 * can't be opened, and a file locked by another connection, are expected to give a memory store
 * with nothing moved. The tests read the bad bytes before Open, since the original name holds a
 * new database afterwards.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>  // only to build damaged files for the store to find

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/TempDir.h"

using namespace eng;
using namespace store_test;

namespace {

// sqlite3_open creates a missing file, which the two damage cases built purely from SQL rely on. A
// failed ASSERT leaves just this helper, so the calling test carries on.
void Exec(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A real store with enough in it to span many pages, everything in the main file.
void WriteGoodStore(const std::string& file) {
  // Sixty values of 1000 bytes make about 60 KB, so cutting the file in half loses real content.
  // The store closes when this function returns, before a caller changes the bytes.
  auto store = KeyValueStore::Open(file);
  ASSERT_FALSE(store->inMemory());
  for (int i = 0; i < 60; ++i) store->SetString("k" + std::to_string(i), NoiseBytes(1000, i));
  store->SetInt("PlayerMoney", 500);
  store->Save();
}

// "<name>.corrupt-<YYYYmmdd-HHMMSS>" with an optional "-<n>".
bool IsAsideName(const std::string& file, const std::string& name) {
  const std::string prefix = name + ".corrupt-";
  if (file.compare(0, prefix.size(), prefix) != 0) return false;
  std::string rest = file.substr(prefix.size());
  // Checks the length first, so a short name gives false instead of reading past its end.
  auto digits = [&](size_t from, size_t n) {
    if (rest.size() < from + n) return false;
    for (size_t i = from; i < from + n; ++i)
      if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
    return true;
  };
  // Eight digits at 0 to 7, a dash at 8 and six digits at 9 to 14 make 15 characters.
  if (!digits(0, 8) || rest.size() < 15 || rest[8] != '-' || !digits(9, 6)) return false;
  if (rest.size() == 15) return true;
  // A counter of "-2" makes 17 characters and passes as digits(16, 1); a bare trailing dash stops
  // at 16 and fails. A moved "-wal" file fails too, because 'w' is no digit, so side files are not
  // counted as databases.
  return rest[15] == '-' && rest.size() > 16 && digits(16, rest.size() - 16);
}

// Files in `dir` moved aside from `name`.
std::vector<std::string> AsideFiles(const TempDir& dir, const std::string& name) {
  // Directory order is unspecified, so a caller expecting several files must not rely on their
  // positions.
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir.path()))
    if (IsAsideName(e.path().filename().string(), name)) out.push_back(e.path().string());
  return out;
}

// The name becomes the last part of the test name, so it must be unique and made of letters,
// digits or underscores. The function must leave a file that isn't empty.
struct DamageCase {
  const char* name;
  std::function<void(const std::string& file)> damage;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of DamageCase.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamage[] = {
    {"TruncatedToHalf",
     [](const std::string& f) {
       WriteGoodStore(f);
       fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"TruncatedToOneByte",  // SQLite alone would take this for an empty database and overwrite it
     [](const std::string& f) {
       WriteGoodStore(f);
       fs::resize_file(f, 1);
     }},
    {"GarbageBytes", [](const std::string& f) { WriteFile(f, NoiseBytes(8192, 3)); }},
    {"GarbageAfterAValidHeader",
     [](const std::string& f) {
       WriteGoodStore(f);
       std::string bytes = ReadFile(f);
       // A SQLite header takes the first 100 bytes. Those stay and the noise covers exactly the
       // rest, so the file keeps its length and still looks like a database at first.
       std::string noise = NoiseBytes(bytes.size() - 100, 5);
       bytes.replace(100, noise.size(), noise);
       WriteFile(f, bytes);
     }},
    {"SameTableOtherColumns",
     [](const std::string& f) { Exec(f, "CREATE TABLE kv(key TEXT, value TEXT); INSERT INTO kv VALUES('a','b');"); }},
    {"OtherTablesOnly", [](const std::string& f) { Exec(f, "CREATE TABLE scores(id INTEGER, name TEXT);"); }},
};

class DamagedStore : public ::testing::TestWithParam<DamageCase> {};

}  // namespace

TEST_P(DamagedStore, IsMovedAsideUnchangedAndTheGameStartsOnDefaults) {
  TempDir dir;
  std::string file = dir / "archive.db";
  GetParam().damage(file);
  const std::string damaged = ReadFile(file);
  // Also catches a damage function that failed halfway, and an empty file, which SQLite would
  // accept as a new database.
  ASSERT_FALSE(damaged.empty());

  LogCapture cap;
  auto store = KeyValueStore::Open(file);
  EXPECT_FALSE(store->inMemory());
  EXPECT_EQ(store->path(), file);

  auto aside = AsideFiles(dir, "archive.db");
  ASSERT_EQ(aside.size(), 1u);
  // Comparing inside EXPECT_TRUE keeps binary content out of the failure message.
  EXPECT_TRUE(ReadFile(aside[0]) == damaged) << "the moved file must be left as it was";
  EXPECT_EQ(cap.Count(LogLevel::Error), 1);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "\"" + file + "\""));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "\"" + aside[0] + "\""));

  EXPECT_FALSE(store->HasKey("PlayerMoney"));
  EXPECT_EQ(store->GetInt("PlayerMoney", 0), 0);
  EXPECT_TRUE(store->IntegrityOk());
  store->SetInt("PlayerMoney", 7);
  // Closes the first store so that the next Open reads what was really written to disk.
  store.reset();
  cap.Clear();
  store = KeyValueStore::Open(file);  // the fresh file is a good store now
  EXPECT_EQ(cap.Count(LogLevel::Error), 0);
  EXPECT_EQ(store->GetInt("PlayerMoney"), 7);
  EXPECT_EQ(AsideFiles(dir, "archive.db").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameterized tests register as "Kinds/DamagedStore", so this plain suite name doesn't clash
// with them.
TEST(DamagedStore, RepeatedDamageKeepsEveryMovedFile) {
  // Usually within one second, so the names need a counter to stay apart.
  TempDir dir;
  std::string file = dir / "archive.db";
  for (uint32_t i = 0; i < 3; ++i) {
    // Overwrites the fresh database from the previous round, whose store was closed at the end of
    // the loop body.
    WriteFile(file, NoiseBytes(4096, i));
    auto store = KeyValueStore::Open(file);
    EXPECT_FALSE(store->inMemory());
  }
  auto aside = AsideFiles(dir, "archive.db");
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (auto& a : aside) contents.push_back(ReadFile(a));
  // Matched by content because the listing has no fixed order. Three files with each noise found
  // once means no move replaced an earlier one.
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(std::count(contents.begin(), contents.end(), NoiseBytes(4096, i)), 1) << "garbage " << i;
}

TEST(DamagedStore, SideFilesMoveWithTheirDatabase) {
  // A killed game leaves its last commits in the -wal; moved with the file, they stay readable there.
  TempDir dir;
  std::string file = dir / "archive.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Closing the last connection normally copies the WAL into the main file and deletes it. This
    // switch leaves the -wal on disk, as a killed process would.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE kv(key TEXT, value TEXT); INSERT INTO kv VALUES('a','b');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ASSERT_TRUE(fs::exists(file + "-wal"));
  const std::string wal = ReadFile(file + "-wal");
  const std::string main = ReadFile(file);

  auto store = KeyValueStore::Open(file);
  auto aside = AsideFiles(dir, "archive.db");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadFile(aside[0]) == main);
  EXPECT_TRUE(ReadFile(aside[0] + "-wal") == wal);
  // The old row must not show through the new database, as it could if the old -wal were picked up
  // again.
  EXPECT_FALSE(store->HasKey("a"));
  store->SetInt("fresh", 1);
  EXPECT_EQ(store->GetInt("fresh"), 1);
  EXPECT_TRUE(store->IntegrityOk());
}

TEST(StoreOpen, CreatesMissingFolders) {
  TempDir dir;
  std::string file = dir / "a/b/c/archive.db";
  auto store = KeyValueStore::Open(file);
  EXPECT_FALSE(store->inMemory());
  store->SetInt("KillNum", 3);
  store.reset();
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(KeyValueStore::Open(file)->GetInt("KillNum"), 3);
}

TEST(StoreOpen, UnusablePathFallsBackToMemoryAndMovesNothing) {
  TempDir dir;
  fs::create_directory(dir / "folder.db");
  WriteFile(dir / "plain", "not a folder");
  // An empty path, a folder where the file should be, and a parent that is a plain file.
  const std::string paths[] = {"", dir / "folder.db", dir / "plain/archive.db"};
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    LogCapture cap;
    auto store = KeyValueStore::Open(path);
    EXPECT_TRUE(store->inMemory());
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "memory"));
    store->SetInt("PlayerMoney", 9);
    EXPECT_EQ(store->GetInt("PlayerMoney"), 9);
    EXPECT_TRUE(store->IntegrityOk());
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder.db"));
  EXPECT_EQ(ReadFile(dir / "plain"), "not a folder");
  EXPECT_TRUE(AsideFiles(dir, "folder.db").empty());
}

TEST(StoreOpen, FileLockedByAnotherProgramIsNotMovedAside) {
  TempDir dir;
  std::string file = dir / "archive.db";
  WriteGoodStore(file);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode shuts
  // readers out as well.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    LogCapture cap;
    auto store = KeyValueStore::Open(file);
    EXPECT_TRUE(store->inMemory());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "memory"));
    EXPECT_TRUE(AsideFiles(dir, "archive.db").empty());
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // With the lock gone the original value is back, so the failed Open did not harm the file.
  EXPECT_EQ(KeyValueStore::Open(file)->GetInt("PlayerMoney"), 500);
}
