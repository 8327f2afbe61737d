#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/TempDir.h"

using namespace eng;
using namespace store_test;

namespace {

std::string TextFor(int32_t i) { return std::string(static_cast<size_t>(i % 5000), static_cast<char>('a' + i % 26)); }

// The child writes key_i = i (and a text of varying length, so commits span
// pages) and reports each i once both calls have returned. Never returns.
[[noreturn]] void WriteUntilKilled(const std::string& file, int reportFd) {
  auto store = KeyValueStore::Open(file);
  if (store->inMemory()) _exit(2);
  for (int32_t i = 0;; ++i) {
    store->SetInt("key_" + std::to_string(i), i);
    store->SetString("text_" + std::to_string(i), TextFor(i));
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);  // parent gone
  }
}

}  // namespace

TEST(StoreKill, EveryReturnedWriteSurvivesSigkill) {
  TempDir dir;
  const std::string file = dir / "archive.db";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    WriteUntilKilled(file, fds[1]);
  }
  close(fds[1]);

  std::set<int32_t> reported;
  auto readOne = [&] {
    int32_t i;
    if (read(fds[0], &i, sizeof i) != sizeof i) return false;
    reported.insert(i);
    return true;
  };
  while (reported.size() < 400 && readOne()) {}
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own, status " << status;
  while (readOne()) {  // reports written before the kill landed
  }
  close(fds[0]);
  ASSERT_GE(reported.size(), 400u);
  const int32_t last = *reported.rbegin();
  ASSERT_EQ(static_cast<size_t>(last) + 1, reported.size()) << "reports arrive in order, none lost";

  LogCapture cap;
  auto store = KeyValueStore::Open(file);
  ASSERT_FALSE(store->inMemory());
  EXPECT_EQ(cap.Count(LogLevel::Error), 0);
  EXPECT_TRUE(store->IntegrityOk());
  int missing = 0;
  for (int32_t i : reported) {
    if (store->GetInt("key_" + std::to_string(i), -1) != i ||
        store->GetString("text_" + std::to_string(i), "-") != TextFor(i))
      ++missing;
  }
  EXPECT_EQ(missing, 0) << "of " << reported.size() << " reported writes";
  // The write in flight when the kill landed is either whole or absent, never garbage.
  const std::string next = std::to_string(last + 1);
  EXPECT_EQ(store->GetInt("key_" + next, last + 1), last + 1);
  EXPECT_EQ(store->GetString("text_" + next, TextFor(last + 1)), TextFor(last + 1));
  EXPECT_FALSE(store->HasKey("key_" + std::to_string(last + 2)));
}
