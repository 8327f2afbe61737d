// Several writes as one change: all of them land or none does, also when a
// write fails half-way or the game is killed before the commit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>  // only to hold the file's write lock from a second connection
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/TempDir.h"

using namespace eng;
using namespace store_test;

namespace {

class Transactions : public ::testing::TestWithParam<bool> {  // on a file, or in memory
 protected:
  void SetUp() override { Reopen(); }
  void Reopen() {
    store.reset();
    store = GetParam() ? KeyValueStore::Open(file) : KeyValueStore::OpenInMemory();
  }
  TempDir dir;
  std::string file = dir / "archive.db";
  std::unique_ptr<KeyValueStore> store;
};

}  // namespace

TEST_P(Transactions, CommitKeepsAllCancelKeepsNoneAndNestingJoins) {
  store->SetInt("coins", 100);
  {
    Prefs::Transaction t(*store);
    store->SetInt("coins", 150);
    store->SetString("name", "Zed");
    EXPECT_EQ(store->GetInt("coins"), 150) << "reads inside see the writes so far";
    EXPECT_TRUE(t.Commit());
  }
  EXPECT_EQ(store->GetInt("coins"), 150);
  {
    Prefs::Transaction t(*store);
    store->SetInt("coins", 0);
    store->DeleteKey("name");
    t.Cancel();
  }
  EXPECT_EQ(store->GetInt("coins"), 150);
  EXPECT_EQ(store->GetString("name"), "Zed");
  {
    Prefs::Transaction outer(*store);
    store->SetInt("kills", 3);
    {
      Prefs::Transaction inner(*store);
      store->SetInt("tickets", 9);
      inner.Cancel();  // undoes only its own writes
    }
    {
      Prefs::Transaction inner(*store);
      store->SetInt("version", 2);
      EXPECT_EQ(store->transactionDepth(), 2);
    }  // commits into the outer one
    EXPECT_FALSE(store->HasKey("tickets"));
  }  // the destructor commits
  EXPECT_EQ(store->transactionDepth(), 0);
  try {
    Prefs::Transaction t(*store);
    store->SetInt("kills", 99);
    throw std::runtime_error("cut");
  } catch (const std::runtime_error&) {}
  if (GetParam()) Reopen();
  EXPECT_EQ(store->GetInt("kills"), 3) << "an exception unwinding cancels";
  EXPECT_EQ(store->GetInt("version"), 2);
  EXPECT_FALSE(store->HasKey("tickets"));
  EXPECT_EQ(store->GetInt("coins"), 150);
  EXPECT_TRUE(store->IntegrityOk());
}

INSTANTIATE_TEST_SUITE_P(Store, Transactions, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "File" : "Memory"); });

// The first write fails (another program holds the lock); once the lock is
// gone the next would succeed on its own, and would land without the first.
TEST(Transaction, AFailedWriteDropsTheWholeChange) {
  TempDir dir;
  const std::string file = dir / "archive.db";
  auto store = KeyValueStore::Open(file);
  store->SetInt("coins", 100);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture cap;
  {
    Prefs::Transaction t(*store);
    store->SetInt("kills", 5);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    store->SetInt("coins", 200);
    EXPECT_FALSE(t.Commit());
  }
  sqlite3_close(other);
  EXPECT_GE(cap.Count(LogLevel::Error), 1);
  store.reset();
  store = KeyValueStore::Open(file);
  EXPECT_EQ(store->GetInt("coins"), 100);
  EXPECT_FALSE(store->HasKey("kills"));
  {
    Prefs::Transaction t(*store);  // the next change goes through again
    store->SetInt("coins", 300);
    EXPECT_TRUE(t.Commit());
  }
  EXPECT_EQ(store->GetInt("coins"), 300);
}

TEST(Transaction, AKillBeforeTheCommitLeavesNothingAfterItLeavesAll) {
  for (bool commitFirst : {false, true}) {
    SCOPED_TRACE(commitFirst ? "killed after the commit" : "killed before the commit");
    TempDir dir;
    const std::string file = dir / "archive.db";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      auto store = KeyValueStore::Open(file);
      store->SetInt("coins", 100);
      Prefs::Transaction t(*store);
      store->SetInt("kills", 5);
      store->SetInt("coins", 200);
      store->SetString("text", std::string(20000, 'x'));  // spans pages
      if (commitFirst) t.Commit();
      kill(getpid(), SIGKILL);
      _exit(9);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetInt("coins"), commitFirst ? 200 : 100);
    EXPECT_EQ(store->HasKey("kills"), commitFirst);
    EXPECT_EQ(store->HasKey("text"), commitFirst);
    EXPECT_TRUE(store->IntegrityOk());
  }
}
