/*
 * Checks the saved-game archive against a key-value store that each test gets fresh and empty.
 * Calls go through the shared ArchiveData object, while Prefs reads and writes the same keys
 * underneath it, so the tests pin exact key names, defaults and stored values as well as what the
 * getters return. Paying and spending are also watched through the event dispatcher, which ties
 * together the new balance, the event and the save version. The last test swaps, edits and removes
 * the store itself to show that values kept between reads do not go stale.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/data/ArchiveData.h"
#include "game/data/GamePlayData.h"
#include "tests/engine/store/TempDir.h"

using namespace outbreak;
using eng::Prefs;

namespace {

// ArchiveData is one object for the whole process, so tests are kept apart by replacing the store
// beneath it and dropping the listeners, not by building a new archive.
class Archive : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::Install(eng::KeyValueStore::OpenInMemory());
    Events().Clear();
  }
  // An EventLog is a local of the test body and is already destroyed by now. Its listeners still
  // hold its address, so they must go before anything else triggers an event.
  void TearDown() override { Events().Clear(); }

  // The same object in every test; whatever it keeps in memory outlives the store that SetUp
  // replaces.
  ArchiveData& a = ArchiveData::GetInstance();
};

// Records what the two currency events carry.
struct EventLog {
  std::vector<int> money;  // argument of each "ON_MONEYNUM_CHANGED"
  // The balance read back from inside the listener, which shows whether the store was written
  // before the event was raised.
  std::vector<int> moneyStoredAtEvent;
  int tickets = 0;
  // The listeners capture this, so a log must not be copied or moved, and must outlive any trigger
  // until the fixture clears the dispatcher.
  EventLog() {
    Events().AddEventListener("ON_MONEYNUM_CHANGED", [this](int before) {
      money.push_back(before);
      moneyStoredAtEvent.push_back(ArchiveData::GetInstance().GetPlayerMoney());
    });
    Events().AddEventListener("ON_TICKETS_CHANGED", [this] { ++tickets; });
  }
};

}  // namespace

// Every getter runs before the first key is looked up, so one that stored its default while
// reading would be caught by the loops at the end.
TEST_F(Archive, FreshInstallReadsDefaultsAndWritesNothing) {
  struct Row {
    const char* key;
    std::function<int()> read;
    // Switches and presence checks are cast to int so that they fit the same table.
    int expected;
  };
  const std::vector<Row> rows = {
      {"PlayerMoney", [&] { return a.GetPlayerMoney(); }, 0},
      {"PlayerTickets", [&] { return a.GetPlayerTickets(); }, 0},
      {"KillNum", [&] { return a.GetKillNum(); }, 0},
      {"HeadshotNum", [&] { return a.GetHeadshotNum(); }, 0},
      {"SelfHeadIndex", [&] { return a.GetSelfHeadSpriteIndex(); }, -1},
      {"CsShootGrenadeNum", [&] { return a.GetGrenadeNum(); }, 1},
      {"CsShootHealthNum", [&] { return a.GetHealthNum(); }, 1},
      {"FirstWeapon", [&] { return a.GetFirstWeaponIndex(); }, 4},
      {"FirstCharacter", [&] { return a.GetFirstCharacterIndex(); }, 0},
      {"ChooseType", [&] { return a.GetChooseType(); }, 0},
      {"NormalMap0", [&] { return a.GetMapLevel("NormalMap0"); }, 0},
      {"NormalMap4", [&] { return a.GetMapLevel("NormalMap4"); }, 0},
      {"TeamMode", [&] { return a.GetMapLevel("TeamMode"); }, 0},
      {"SoloMode", [&] { return a.GetMapLevel("SoloMode"); }, 0},
      {"IsCostMapss_level3", [&] { return a.GetIsUnLockedNum("level3"); }, 0},
      {"IsMusicOn", [&] { return int(a.GetMusicIsOn()); }, 1},
      {"IsSoundOn", [&] { return int(a.GetSoundIsOn()); }, 1},
      {"IsShootOn", [&] { return int(a.GetAutoShootIsOn()); }, 1},
      {"IsAimOn", [&] { return int(a.GetAutoAimIsOn()); }, 1},
      {"BloodColor", [&] { return a.GetBloodColor(); }, 0},
      {"HasCustomButtonSize", [&] { return a.GetHasCustomButtonSize(); }, 0},
      {"FirstPlayGame", [&] { return a.GetFirstPlayGame(); }, 0},
      {"FirstUpdateWeapon", [&] { return a.GetFirstUpdateWeapon(); }, 0},
      {"FirstTimeTicketsSpin", [&] { return a.GetFirstTimeTicketsSpin(); }, 0},
      {"HasTicketsSpin", [&] { return a.GetHasTicketsSpin(); }, 0},
      {"ShowNoBullet", [&] { return a.GetIsShowNoBullet(); }, 0},
      {"ShowNoTime", [&] { return a.GetIsShowNoTime(); }, 0},
      {"isRated", [&] { return a.GetIsRateUsFiveStars(); }, 0},
      {"RewardTimes", [&] { return a.GetRewardTimes(); }, 0},
      {"TeamWins", [&] { return a.GetTeamWins(); }, 0},
      {"TeamWinsRewardIndex", [&] { return a.GetTeamWinsRewardIndex(); }, -1},
      {"FreeLuckDrawDay", [&] { return a.GetLastFreeLuckDrawDay(); }, -1},
      {"FreeWatchMovieLuckDrawDay", [&] { return a.GetLastWatchMovieLuckDrawDay(); }, -1},
      {"FreeWatchMovieTimes", [&] { return a.GetLastWatchMovieTimes(); }, 3},
      {"SavedDataVersion", [&] { return a.GetLocalSavedVersion(); }, 0},
      {"TeamWinsReward", [&] { return int(a.HasWinsRewardSet()); }, 0},
      {"TeamTimeLimit", [&] { return int(a.HasTeamRewardTimeSet()); }, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(r.read(), r.expected) << r.key;
  EXPECT_FLOAT_EQ(a.GetSensivityValue(), 0.6f);
  EXPECT_EQ(a.GetCustomButtonSize(3, "PX"), 0.f);
  EXPECT_EQ(a.GetChooseMapName(), "");
  EXPECT_EQ(a.GetChooseNormalMapName(), "");
  EXPECT_EQ(a.GetTeamTimeLimit(), "");
  EXPECT_EQ(a.GetPlayerTryWeaponName(), "null");
  // The default name ends in a random number, so only its prefix is compared; rfind from position
  // 0 matches at the start or not at all.
  EXPECT_EQ(a.GetSelfName().rfind("Player", 0), 0u);

  for (const Row& r : rows) EXPECT_FALSE(Prefs::HasKey(r.key)) << r.key << " was written back";
  for (const char* k : {"Sensivity", "Custom3PX", "ChooseMapName", "TryWeaponString", "SelfName"})
    EXPECT_FALSE(Prefs::HasKey(k)) << k << " was written back";
}

// A value is not converted between kinds: the text "500" does not become 500 coins, and the whole
// number 1 under "Sensivity" does not become 1.0 but gives the default 0.6.
TEST_F(Archive, ValueOfAnotherKindReadsAsDefault) {
  Prefs::SetString("PlayerMoney", "500");
  Prefs::SetFloat("CsShootGrenadeNum", 3.f);
  Prefs::SetInt("Sensivity", 1);
  Prefs::SetInt("TryWeaponString", 7);
  Prefs::SetString("FreeWatchMovieTimes", "9");
  Prefs::SetString("Custom12Scale", "2");
  Prefs::SetInt("SelfName", 5);
  EXPECT_EQ(a.GetPlayerMoney(), 0);
  EXPECT_EQ(a.GetGrenadeNum(), 1);
  EXPECT_FLOAT_EQ(a.GetSensivityValue(), 0.6f);
  EXPECT_EQ(a.GetPlayerTryWeaponName(), "null");
  EXPECT_EQ(a.GetLastWatchMovieTimes(), 3);
  EXPECT_EQ(a.GetCustomButtonSize(12, "Scale"), 0.f);
  EXPECT_EQ(a.GetSelfName().rfind("Player", 0), 0u);
}

TEST_F(Archive, OnlyAStoredOneSwitchesTheFourSwitchesOn) {
  // 2 is neither off nor on as written by the setters; a plain non-zero test would take it for on.
  Prefs::SetInt("IsMusicOn", 2);
  Prefs::SetInt("IsSoundOn", 0);
  Prefs::SetInt("FirstPlayGame", 2);  // other flags hand back the raw number
  EXPECT_FALSE(a.GetMusicIsOn());
  EXPECT_FALSE(a.GetSoundIsOn());
  EXPECT_EQ(a.GetFirstPlayGame(), 2);
  a.SetAutoAimIsOn(false);
  a.SetAutoShootIsOn(true);
  // The fallback -9 is a value no setter here writes, so a missing key cannot pass for a stored 0.
  EXPECT_EQ(Prefs::GetInt("IsAimOn", -9), 0);
  EXPECT_EQ(Prefs::GetInt("IsShootOn", -9), 1);
}

TEST_F(Archive, NoArgumentSettersStoreOne) {
  const std::vector<std::pair<const char*, std::function<void()>>> rows = {
      {"HasCustomButtonSize", [&] { a.SetHasCustomButtonSize(); }},
      {"FirstPlayGame", [&] { a.SetFirstPlayGame(); }},
      {"FirstUpdateWeapon", [&] { a.SetFirstUpdateWeapon(); }},
      {"FirstTimeTicketsSpin", [&] { a.SetFirstTimeTicketsSpin(); }},
      {"HasTicketsSpin", [&] { a.SetHasTicketsSpin(); }},
  };
  for (auto& [key, set] : rows) {
    // Starts from 5 so that the setter has to overwrite an existing value, not merely fill in an
    // absent one.
    Prefs::SetInt(key, 5);
    set();
    EXPECT_EQ(Prefs::GetInt(key, -1), 1) << key;
  }
}

// The amount is what is spent, so a negative one pays in: 100 - (-500) = 600. The event carries
// the 100 from before.
TEST_F(Archive, PayingInCoinsRaisesEventWithPreviousBalanceAndVersion) {
  EventLog log;
  a.SetPlayerMoney(100);
  a.UseMoney(-500);
  EXPECT_EQ(a.GetPlayerMoney(), 600);
  EXPECT_EQ(log.money, std::vector<int>{100});
  // Counters count from the argument to the balance already stored.
  EXPECT_EQ(log.moneyStoredAtEvent, std::vector<int>{600});
  // One step for UseMoney alone; the direct SetPlayerMoney above leaves both the version and the
  // event log untouched.
  EXPECT_EQ(a.GetLocalSavedVersion(), 1);

  a.UseMoney(700);  // more than the balance: the caller should have checked
  // 600 - 700 would be -100 and is held at 0. The event and the version step still happen, even
  // though the full price was not covered.
  EXPECT_EQ(a.GetPlayerMoney(), 0);
  EXPECT_EQ(log.money, (std::vector<int>{100, 600}));
  EXPECT_EQ(a.GetLocalSavedVersion(), 2);
  EXPECT_EQ(log.tickets, 0);
}

// These setters overwrite the balance, with negatives stored as 0, but raise no event and leave
// the save version alone. Code that needs listeners told must go through UseMoney or UseTickets.
TEST_F(Archive, DirectBalanceSettersClampAndStayQuiet) {
  EventLog log;
  a.SetPlayerMoney(-5);
  a.SetPlayerTickets(-1);
  a.SetGrenadeNum(-2);
  a.SetHealthNum(-3);
  EXPECT_EQ(Prefs::GetInt("PlayerMoney", -9), 0);
  EXPECT_EQ(Prefs::GetInt("PlayerTickets", -9), 0);
  EXPECT_EQ(Prefs::GetInt("CsShootGrenadeNum", -9), 0);
  EXPECT_EQ(Prefs::GetInt("CsShootHealthNum", -9), 0);
  a.SetPlayerTickets(a.GetPlayerTickets() + 4);  // the crediting path some windows use
  EXPECT_EQ(a.GetPlayerTickets(), 4);
  EXPECT_TRUE(log.money.empty());
  EXPECT_EQ(log.tickets, 0);
  EXPECT_EQ(a.GetLocalSavedVersion(), 0);
}

// The ticket event has no argument, so it is only counted. Spending 25 out of 10 ends at 0 and
// still counts as a change.
TEST_F(Archive, TicketsPayInAndSpendWithEventAndVersion) {
  EventLog log;
  a.UseTickets(-10);
  EXPECT_EQ(a.GetPlayerTickets(), 10);
  EXPECT_EQ(log.tickets, 1);
  EXPECT_EQ(a.GetLocalSavedVersion(), 1);
  a.UseTickets(25);
  EXPECT_EQ(a.GetPlayerTickets(), 0);
  EXPECT_EQ(log.tickets, 2);
  EXPECT_EQ(a.GetLocalSavedVersion(), 2);
  EXPECT_TRUE(log.money.empty());
}

// INT_MAX - 10 plus 100 is 90 past the largest int. Wrapped, it would turn negative and the clamp
// would wipe the balance to 0.
TEST_F(Archive, HugePayInSaturatesInsteadOfWrappingToZero) {
  a.SetPlayerMoney(INT_MAX - 10);
  a.UseMoney(-100);
  EXPECT_EQ(a.GetPlayerMoney(), INT_MAX);
  a.SetPlayerTickets(5);
  // INT_MIN + 1 is the lowest amount whose negation still fits an int: it pays in INT_MAX on top
  // of 5, which must stop at INT_MAX.
  a.UseTickets(INT_MIN + 1);
  EXPECT_EQ(a.GetPlayerTickets(), INT_MAX);
}

TEST_F(Archive, SaveVersionStepsByOne) {
  GamePlayData::AddLocalDataVersion();
  EXPECT_EQ(Prefs::GetInt("SavedDataVersion", -1), 1);
  a.SetLocalSavedVersion(41);
  GamePlayData::AddLocalDataVersion();
  EXPECT_EQ(a.GetLocalSavedVersion(), 42);
  // At the top of the range the version stays where it is instead of wrapping to a negative
  // number.
  a.SetLocalSavedVersion(INT_MAX);
  GamePlayData::AddLocalDataVersion();
  EXPECT_EQ(a.GetLocalSavedVersion(), INT_MAX);
}

TEST_F(Archive, DefaultNameIsDrawnOnceForTheRunUntilOneIsStored) {
  // The checks below accept any number in the range, not one tied to this seed.
  eng::Random::InitState(11);
  std::set<std::string> names;
  for (int i = 0; i < 200; ++i) {
    const std::string n = a.GetSelfName();
    // Six letters and four digits. This is an ASSERT because the substr and stoi calls below rely
    // on that shape, and stoi throws on text without digits.
    ASSERT_EQ(n.size(), 10u) << n;
    ASSERT_EQ(n.substr(0, 6), "Player");
    const int r = std::stoi(n.substr(6));
    EXPECT_GE(r, 1000);
    EXPECT_LE(r, 9998);
    names.insert(n);
  }
  // The hub, the profile and the cloud record must agree on one name.
  EXPECT_EQ(names.size(), 1u);
  EXPECT_FALSE(Prefs::HasKey("SelfName"));

  a.SetSelfName("Zed");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.GetSelfName(), "Zed");
}

// Progress uses the map name as its whole key, with no prefix, while the unlock number of "level3"
// is kept under "IsCostMapss_level3". A map name must therefore not match another setting's key.
TEST_F(Archive, MapProgressLivesUnderTheMapNameItself) {
  EXPECT_EQ(a.GetMapLevel("NormalMap3"), 0);
  a.SetMapLevel("NormalMap3", 6);
  EXPECT_EQ(Prefs::GetInt("NormalMap3", -1), 6);
  a.SetMapLevel("NormalMap3", 2);  // no check that it grows
  EXPECT_EQ(a.GetMapLevel("NormalMap3"), 2);
  EXPECT_EQ(a.GetMapLevel("NormalMap2"), 0);

  a.SetMapLevel("TeamMode", a.GetMapLevel("TeamMode") + 1);
  EXPECT_EQ(a.GetMapLevel("TeamMode"), 1);
  EXPECT_EQ(a.GetTeamWins(), 0);  // a separate key

  a.SetIsUnLockedNum("level3", 1);
  EXPECT_EQ(Prefs::GetInt("IsCostMapss_level3", -1), 1);
  EXPECT_EQ(a.GetIsUnLockedNum("level4"), 0);
}

// The parts are joined without separators: id 12 and part "Scale" give "Custom12Scale". A part
// that was not stored reads as 0 even when its neighbour is, as PY does beside PX.
TEST_F(Archive, CustomButtonKeyIsCustomThenIdThenPart) {
  EXPECT_EQ(a.GetCustomButtonSize(12, "Scale"), 0.f);
  Prefs::SetFloat("Custom12Scale", 1.25f);
  EXPECT_FLOAT_EQ(a.GetCustomButtonSize(12, "Scale"), 1.25f);
  a.SetCustomButtonSize(3, "PX", -140.5f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Custom3PX", 0.f), -140.5f);
  EXPECT_EQ(a.GetCustomButtonSize(3, "PY"), 0.f);
}

TEST_F(Archive, TeamPeriodLimitIsADateTimeAndUnreadableTextCountsAsAbsent) {
  EXPECT_FALSE(a.HasTeamRewardTimeSet());
  EXPECT_FALSE(a.GetTeamTimeLimitDate());

  const DateTime limit{2026, 12, 23, 14, 5, 9};
  a.SetTeamTimeLimitDate(limit);
  EXPECT_EQ(a.GetTeamTimeLimit(), "2026-12-23 14:05:09");
  EXPECT_TRUE(a.HasTeamRewardTimeSet());
  // An ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(a.GetTeamTimeLimitDate());
  EXPECT_EQ(*a.GetTeamTimeLimitDate(), limit);

  // Capturing has to start before the reads below, or the warning about the unreadable text would
  // be missed. The key does exist here, yet the limit counts as not set.
  eng::LogCapture cap;
  a.SetTeamTimeLimit("23/12/2026 2:05:09 PM");
  EXPECT_FALSE(a.HasTeamRewardTimeSet());
  EXPECT_FALSE(a.GetTeamTimeLimitDate());
  EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "TeamTimeLimit"));
}

// A stored 0 still counts as set, so presence cannot be judged from the number.
TEST_F(Archive, WinsRewardPresenceIsTheKeyNotItsValue) {
  EXPECT_FALSE(a.HasWinsRewardSet());
  a.SetTeamWinsReward(0);
  EXPECT_TRUE(a.HasWinsRewardSet());
}

// Auto-shoot and the grenade count are asked for every frame and kept between
// reads; every way the stored value can change must still be seen at once.
TEST_F(Archive, ValuesReadEveryFrameFollowEveryChangeOfTheStore) {
  store_test::TempDir dir;
  const std::string kept = dir / "kept.db";
  Prefs::Install(eng::KeyValueStore::Open(kept));
  // 4 and off both differ from the defaults of 1 and on, so when a later step reopens this file,
  // getting them back proves that they came from it.
  a.SetGrenadeNum(4);
  a.SetAutoShootIsOn(false);
  struct Step {
    const char* what;
    std::function<void()> change;
    int grenades;
    bool autoShoot;
  };
  // The steps run in order and build on each other: the cancelled write expects 5 and on because
  // the step before it left them. The defaults 1 and on return wherever a key or the whole store
  // is gone.
  const std::vector<Step> steps = {
      {"setters", [&] { a.SetGrenadeNum(3), a.SetAutoShootIsOn(false); }, 3, false},
      {"the store itself", [] { Prefs::Get().SetInt("CsShootGrenadeNum", 5), Prefs::Get().SetInt("IsShootOn", 1); }, 5,
       true},
      {"a write cancelled",
       [&] {
         // The read inside the transaction sees 9 and may be kept. After Cancel the store holds 5
         // again, so a getter that trusted the kept 9 would fail this step.
         Prefs::Transaction t;
         a.SetGrenadeNum(9);
         EXPECT_EQ(a.GetGrenadeNum(), 9) << "read inside the transaction";
         t.Cancel();
       },
       5, true},
      {"a key deleted", [] { Prefs::DeleteKey("CsShootGrenadeNum"), Prefs::Get().SetInt("IsShootOn", 0); }, 1, false},
      {"all deleted", [] { Prefs::Get().SetInt("CsShootGrenadeNum", 7), Prefs::DeleteAll(); }, 1, true},
      {"another store",
       [] { Prefs::Install(eng::KeyValueStore::OpenInMemory()), Prefs::SetInt("CsShootGrenadeNum", 2); }, 2, true},
      {"a saved game opened", [&] { Prefs::Install(eng::KeyValueStore::Open(kept)); }, 4, false},
      {"none installed", [] { Prefs::Install(nullptr); }, 1, true},
  };
  // The same steps run on both kinds of store. None of them writes to kept.db, so the second round
  // finds the same 4 and off in it.
  for (const bool file : {false, true}) {
    SCOPED_TRACE(file ? "on a file" : "in memory");
    Prefs::Install(file ? eng::KeyValueStore::Open(dir / "scratch.db") : eng::KeyValueStore::OpenInMemory());
    for (const Step& s : steps) {
      // Without these reads there might be no kept value to go stale, and the step would prove
      // nothing.
      a.GetGrenadeNum();  // read (and kept) before the change
      a.GetAutoShootIsOn();
      s.change();
      EXPECT_EQ(a.GetGrenadeNum(), s.grenades) << s.what;
      EXPECT_EQ(a.GetAutoShootIsOn(), s.autoShoot) << s.what;
    }
  }
  // The last step leaves no store installed, so an empty one is put back before the test ends.
  Prefs::Install(eng::KeyValueStore::OpenInMemory());
}
