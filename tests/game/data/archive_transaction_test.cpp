// A change of several archive keys (a match payment, a reward) is one change
// of the store: a game killed in the middle of it finds all of it or nothing,
// and the archive's events are heard once it has landed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>

#include "engine/random/Random.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/data/ArchiveData.h"
#include "game/match/FinishRewards.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "tests/engine/store/TempDir.h"

using namespace outbreak;
using eng::KeyValueStore;
using eng::Prefs;

namespace {

// A real store that kills the game right after its n-th write has returned.
class KillAfterWrites final : public KeyValueStore {
 public:
  KillAfterWrites(std::unique_ptr<KeyValueStore> inner, int n) : inner_(std::move(inner)), left_(n) {}
  // The comma operator runs the real write first and counts it after, so a kill always finds the
  // n-th write already handed to the inner store.
  void SetInt(const std::string& k, int32_t v) override { inner_->SetInt(k, v), Wrote(); }
  int32_t GetInt(const std::string& k, int32_t d) const override { return inner_->GetInt(k, d); }
  void SetFloat(const std::string& k, float v) override { inner_->SetFloat(k, v), Wrote(); }
  float GetFloat(const std::string& k, float d) const override { return inner_->GetFloat(k, d); }
  void SetString(const std::string& k, const std::string& v) override { inner_->SetString(k, v), Wrote(); }
  std::string GetString(const std::string& k, const std::string& d) const override { return inner_->GetString(k, d); }
  bool HasKey(const std::string& k) const override { return inner_->HasKey(k); }
  void DeleteKey(const std::string& k) override { inner_->DeleteKey(k), Wrote(); }
  void DeleteAll() override { inner_->DeleteAll(), Wrote(); }
  void Save() override { inner_->Save(); }
  bool IntegrityOk() const override { return inner_->IntegrityOk(); }
  const std::string& path() const override { return inner_->path(); }
  bool inMemory() const override { return inner_->inMemory(); }
  // Opening and closing a transaction are passed on without being counted. The kill after a
  // change's last write therefore falls before the commit that follows it, which is the point
  // where a half-landed change would be easiest to miss.
  void BeginTransaction() override { inner_->BeginTransaction(); }
  bool EndTransaction(bool keep) override { return inner_->EndTransaction(keep); }
  int transactionDepth() const override { return inner_->transactionDepth(); }

 private:
  // SIGKILL can't be caught, so no destructor, rollback or flush gets to run, and the file keeps
  // just what the store had put there by itself. With n = 1 the first write is the last; once
  // below zero the counter never fires again.
  void Wrote() {
    if (--left_ == 0) kill(getpid(), SIGKILL);
  }
  std::unique_ptr<KeyValueStore> inner_;
  int left_;
};

// The keys the changes below touch.
using Snapshot = std::array<int, 7>;
// Goes through the archive's getters to whichever store is installed at the time, so the same call
// reads the reference store, the file after a kill, or the state an event handler sees. The order
// is fixed, which lets two snapshots be compared as a whole.
Snapshot Read() {
  ArchiveData& a = ArchiveData::GetInstance();
  return {a.GetKillNum(),    a.GetHeadshotNum(), a.GetPlayerMoney(),      a.GetPlayerTickets(),
          a.GetGrenadeNum(), a.GetHealthNum(),   a.GetLocalSavedVersion()};
}

// Gives each key of the snapshot a known value other than zero, so that a lost key shows up as
// well as a changed one.
void Start() {
  ArchiveData& a = ArchiveData::GetInstance();
  a.SetKillNum(1);
  a.SetHeadshotNum(1);
  a.SetPlayerMoney(100);
  a.SetPlayerTickets(1);
  a.SetGrenadeNum(1);
  a.SetHealthNum(1);
  a.SetLocalSavedVersion(5);
}

struct Change {
  const char* name;
  std::function<void()> run;
};

const Change kChanges[] = {
    {"match payment", [] { PayMatchReward(10, 3, 250, 2); }},
    {"free coins for a video", [] { MapChoosePlane::OnWatchVideoFinished(true); }},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Change.
// Failure messages then show the name.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class MultiKeyChange : public ::testing::TestWithParam<Change> {};

}  // namespace

// First runs the change undisturbed in memory to learn both permitted outcomes, then repeats it on
// a file in a forked child that dies one write later each round, and reads that file back in the
// parent.
TEST_P(MultiKeyChange, AKillAtAnyWriteLeavesAllOrNothing) {
  // What the change gives when nothing stops it.
  Prefs::Install(KeyValueStore::OpenInMemory());
  Events().Clear();
  Start();
  const Snapshot before = Read();
  // The child uses the same seed, so anything the change draws at random comes out as it did here
  // and `after` stays comparable.
  eng::Random::InitState(7);
  GetParam().run();
  const Snapshot after = Read();
  // If the change altered none of these keys, the check for one of the two snapshots would pass
  // whatever the kill left behind.
  ASSERT_NE(before, after);

  // The loop is meant to end by the break below; the limit has to stay above the number of writes
  // in the longest change for every kill point to be reached.
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(::testing::Message() << "killed after write " << n);
    store_test::TempDir dir;
    const std::string file = dir / "archive.db";
    {
      Prefs::Install(KeyValueStore::Open(file));
      Start();
      // The store is taken out before the fork, so parent and child each open the file for
      // themselves and share no open store.
      Prefs::Install(nullptr);
    }
    // Pending stdio output would be copied into the child and could be printed twice.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      Prefs::Install(std::make_unique<KillAfterWrites>(KeyValueStore::Open(file), n));
      Events().Clear();
      eng::Random::InitState(7);
      GetParam().run();
      // Reached only when the change made fewer than n writes. _exit skips the exit handlers and
      // static destructors inherited from the parent's test run.
      _exit(0);
    }
    int status = 0;
    // The child must be gone before its file is opened again.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    Prefs::Install(KeyValueStore::Open(file));
    const Snapshot found = Read();
    Prefs::Install(nullptr);
    EXPECT_TRUE(found == before || found == after) << "a part of the change landed";
    // True for the _exit above, false for a death by signal. A child that got through the whole
    // change must have left all of it in the file.
    if (WIFEXITED(status)) {
      EXPECT_TRUE(found == after);
      break;  // fewer writes than n: every point has been tried
    }
  }
}

// gtest wants plain alphanumeric test names, so spaces are dropped: "match payment" becomes
// "matchpayment". Two changes must not end up with the same name.
INSTANTIATE_TEST_SUITE_P(Game, MultiKeyChange, ::testing::ValuesIn(kChanges), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
});

TEST(ArchiveTransaction, EventsAreHeardOnceThePaymentHasLanded) {
  Prefs::Install(KeyValueStore::OpenInMemory());
  Events().Clear();
  Start();
  std::vector<Snapshot> atMoney, atTickets;
  std::vector<int> depth;
  Events().AddEventListener("ON_MONEYNUM_CHANGED", [&](int) {
    atMoney.push_back(Read());
    depth.push_back(Prefs::Get().transactionDepth());
  });
  Events().AddEventListener("ON_TICKETS_CHANGED", [&] {
    atTickets.push_back(Read());
    depth.push_back(Prefs::Get().transactionDepth());
  });
  PayMatchReward(10, 3, 250, 2);
  const Snapshot paid = Read();
  // Asserted, not expected, because element 0 is read below.
  ASSERT_EQ(atMoney.size(), 1u);
  ASSERT_EQ(atTickets.size(), 1u);
  EXPECT_TRUE(atMoney[0] == paid) << "the money event saw a payment in part";
  EXPECT_TRUE(atTickets[0] == paid) << "the tickets event saw a payment in part";
  for (int d : depth) EXPECT_EQ(d, 0) << "heard before the commit";
  // The handlers hold references to this test's locals, so they have to go before it returns.
  Events().Clear();
  Prefs::Install(nullptr);
}

// The balance runs 100, 70, 50 inside the inner transaction, back to 70 when that is cancelled,
// then 60.
TEST(ArchiveTransaction, NestedChangesHoldTheirEventsUntilTheOutermostCommit) {
  Prefs::Install(KeyValueStore::OpenInMemory());
  Events().Clear();
  ArchiveData& a = ArchiveData::GetInstance();
  a.SetPlayerMoney(100);
  std::vector<int> money;
  int tickets = 0;
  Events().AddEventListener("ON_MONEYNUM_CHANGED", [&](int before) { money.push_back(before); });
  Events().AddEventListener("ON_TICKETS_CHANGED", [&] { ++tickets; });
  {
    ArchiveData::Transaction purchase;
    a.UseMoney(30);
    {
      ArchiveData::Transaction inner;
      a.UseMoney(20);
      a.UseTickets(-1);
      inner.Cancel();  // drops its writes and its events
    }
    a.UseMoney(10);
    EXPECT_TRUE(money.empty()) << "nothing is heard before the commit";
    // Reads inside an open transaction already see its own writes, and the cancelled 20 is back.
    EXPECT_EQ(a.GetPlayerMoney(), 60);
  }
  EXPECT_EQ(money, std::vector<int>{100}) << "one event, with the balance from before the change";
  EXPECT_EQ(tickets, 0);
  EXPECT_EQ(a.GetPlayerMoney(), 60);
  EXPECT_EQ(a.GetPlayerTickets(), 0);
  {
    ArchiveData::Transaction cancelled;
    a.UseMoney(-500);
    a.UseTickets(-5);
    cancelled.Cancel();
  }
  // The one entry is still the event of the purchase above.
  EXPECT_EQ(money.size(), 1u) << "a change that didn't land raises nothing";
  EXPECT_EQ(tickets, 0);
  EXPECT_EQ(a.GetPlayerMoney(), 60);
  a.UseTickets(-2);  // outside a transaction: heard at once, as before
  EXPECT_EQ(tickets, 1);
  Events().Clear();
  Prefs::Install(nullptr);
}
