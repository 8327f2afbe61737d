/*
 * Checks the game's small helpers: searching a hierarchy by name, delayed callbacks, dates as text
 * and as seconds, the same-day test and the minute display. Most tests share a fixture with an
 * empty world and a preference store in memory, as several helpers read or write stored values.
 * Time is advanced by hand in steps of 1/60 s, and the clock test sets the date itself, so those
 * results do not depend on the real time. Bad input is expected to give an empty or zero result
 * and not an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameUtility.h"
#include "game/core/DateTime.h"
#include "tests/support/GameWorld.h"

using namespace outbreak;

namespace {

// Carries no data; it only gives the typed search a component to find.
struct Marker : eng::Component {};

class Utility : public ::testing::Test {
 protected:
  // A new store for each test, so a date saved by one is absent in the next and nothing is written
  // to disk.
  void SetUp() override { eng::Prefs::Install(eng::KeyValueStore::OpenInMemory()); }

  eng::Transform* Child(eng::Transform* parent, const std::string& name) {
    return w.CreateObject(name, parent->gameObject())->transform();
  }

  eng::World w;
};

}  // namespace

// At each node the search looks at all direct children by name first, and only then goes into them
// one after the other. From Root, none of A, B and C is called X, so it enters A, whose children
// are A1 and X, and stops there before looking inside A1 or B.
TEST_F(Utility, FindDeepChildSearchOrder) {
  // Root
  //   A
  //     A1
  //       X  (a1x)
  //     X    (ax)   direct child of A beats A1's deeper one
  //   B
  //     X    (bx)   only after A's whole subtree
  //   C       (inactive)
  //     Y
  eng::Transform* root = w.CreateObject("Root")->transform();
  eng::Transform* a = Child(root, "A");
  eng::Transform* a1 = Child(a, "A1");
  eng::Transform* a1x = Child(a1, "X");
  eng::Transform* ax = Child(a, "X");
  eng::Transform* b = Child(root, "B");
  eng::Transform* bx = Child(b, "X");
  eng::Transform* c = Child(root, "C");
  eng::Transform* cy = Child(c, "Y");
  c->gameObject()->SetActive(false);

  EXPECT_EQ(GameUtility::FindDeepChild(root, "X"), ax);  // not a1x (plain depth-first), not bx (breadth-first)
  EXPECT_EQ(GameUtility::FindDeepChild(a1, "X"), a1x);
  EXPECT_EQ(GameUtility::FindDeepChild(b, "X"), bx);
  EXPECT_EQ(GameUtility::FindDeepChild(root, "A1"), a1);
  EXPECT_EQ(GameUtility::FindDeepChild(root, "Y"), cy);          // inactive objects are searched too
  EXPECT_EQ(GameUtility::FindDeepChild(root, "Root"), nullptr);  // descendants only
  EXPECT_EQ(GameUtility::FindDeepChild(root, "A/A1"), nullptr);  // a name, not a path
  EXPECT_EQ(GameUtility::FindDeepChild(nullptr, "X"), nullptr);

  auto* marker = bx->gameObject()->AddComponent<Marker>();
  EXPECT_EQ(GameUtility::FindDeepChild<Marker>(b, "X"), marker);
  // The typed form settles on the first object with that name and then asks it for the component.
  // It does not go on to B's X, which has one.
  EXPECT_EQ(GameUtility::FindDeepChild<Marker>(root, "X"), nullptr);  // ax has none
  EXPECT_EQ(GameUtility::FindDeepChild<Marker>(root, "Nope"), nullptr);
}

// Brackets the 0.5 s delay without tying it to an exact frame: 27 steps make 0.45 s and 33 make
// 0.55 s. The further second shows that the callback runs once.
TEST_F(Utility, DelayTimeCallsBackAfterItsTimeInFixedSteps) {
  auto* u = w.CreateObject("Utility")->AddComponent<GameUtility>();
  EXPECT_EQ(GameUtility::instance, u);
  int fired = 0;
  u->DelayTime(
      0.5f, [&] { ++fired; }, true);
  // The delay runs as a routine owned by the component, which is how it can be counted here.
  EXPECT_EQ(w.scheduler().RunningCount(u), 1);
  for (int i = 0; i < 27; ++i) w.Step(1 / 60.f);  // 0.45 s
  EXPECT_EQ(fired, 0);
  for (int i = 0; i < 6; ++i) w.Step(1 / 60.f);  // 0.55 s
  EXPECT_EQ(fired, 1);
  for (int i = 0; i < 60; ++i) w.Step(1 / 60.f);
  EXPECT_EQ(fired, 1);
  u->DelayTime(0.f, nullptr, true);  // no callback: nothing to call, nothing breaks
  w.Step(1 / 60.f);

  // Destroying the component clears the static pointer, so callers can test it for null.
  w.DestroyImmediate(u->gameObject());
  EXPECT_EQ(GameUtility::instance, nullptr);
}

// The last argument chooses the clock: true follows timeScale and stands still at 0, false keeps
// running. The 30 steps make 0.5 s, well past the 0.2 s delay, so only the in-game one is held
// back until the scale returns to 1.
TEST_F(Utility, InGameDelaysPauseWithTheGameOthersDoNot) {
  auto* u = w.CreateObject("Utility")->AddComponent<GameUtility>();
  bool inGame = false, menu = false;
  u->DelayTime(
      0.2f, [&] { inGame = true; }, true);
  u->DelayTime(
      0.2f, [&] { menu = true; }, false);
  w.clock().timeScale = 0.f;
  for (int i = 0; i < 30; ++i) w.Step(1 / 60.f);
  EXPECT_FALSE(inGame);
  EXPECT_TRUE(menu);
  w.clock().timeScale = 1.f;
  for (int i = 0; i < 30; ++i) w.Step(1 / 60.f);
  EXPECT_TRUE(inGame);
}

TEST_F(Utility, StopAllDelayTimeLeavesSkinChanges) {
  auto* u = w.CreateObject("Utility")->AddComponent<GameUtility>();
  int delays = 0, skins = 0;
  u->DelayTime(0.1f, [&] { ++delays; });
  u->DelayTime(
      0.3f, [&] { ++delays; }, false);
  u->DelayTimeChangeSkin(0.1f, [&] { ++skins; });
  u->stopAllDelayTime();
  for (int i = 0; i < 40; ++i) w.Step(1 / 60.f);
  EXPECT_EQ(delays, 0);
  EXPECT_EQ(skins, 1);
}

TEST(DateTimeText, RoundTripsThroughTheOneFixedForm) {
  // Includes a leap day and the first and last year the four digits can hold.
  const std::vector<DateTime> moments = {{2026, 12, 23, 14, 5, 9},
                                         {1970, 1, 1, 0, 0, 0},
                                         {2024, 2, 29, 23, 59, 59},
                                         {1, 1, 1, 0, 0, 0},
                                         {9999, 12, 31, 23, 59, 59}};
  for (const DateTime& d : moments) {
    const std::string text = d.ToString();
    auto back = DateTime::Parse(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, d) << text;
  }
  EXPECT_EQ((DateTime{2026, 12, 23, 14, 5, 9}).ToString(), "2026-12-23 14:05:09");
}

TEST(DateTimeText, UnreadableTextIsNothing) {
  // The whole text has to fit: blanks at either end, another separator or a missing part are
  // refused. So are well-formed dates that do not exist, such as 29 February 2026, which is not a
  // leap year.
  for (const char* text :
       {"", "2026-12-23", "2026-12-23 14:05", "2026-12-23T14:05:09", "2026/12/23 14:05:09", "23/12/2026 14:05:09",
        "2026-12-23 14:05:09 ", " 2026-12-23 14:05:09", "2026-13-01 00:00:00", "2026-02-29 00:00:00",
        "2026-04-31 00:00:00", "2026-12-00 00:00:00", "2026-12-23 24:00:00", "2026-12-23 14:60:00",
        "2026-12-23 14:05:60", "0000-01-01 00:00:00", "2026-1a-23 14:05:09", "12/23/2026 2:05:09 PM"})
    EXPECT_FALSE(DateTime::Parse(text)) << '"' << text << '"';
}

TEST_F(Utility, StoredDateTimeThatCannotBeReadCountsAsAbsent) {
  eng::LogCapture cap;
  EXPECT_FALSE(LoadDateTime("WatchMovieDayTime"));
  EXPECT_EQ(cap.lines().size(), 0u);  // simply absent: nothing to say

  StoreDateTime("WatchMovieDayTime", DateTime{2026, 12, 24, 8, 0, 0});
  EXPECT_EQ(eng::Prefs::GetString("WatchMovieDayTime"), "2026-12-24 08:00:00");
  ASSERT_TRUE(LoadDateTime("WatchMovieDayTime"));
  EXPECT_EQ(LoadDateTime("WatchMovieDayTime")->hour, 8);

  eng::Prefs::SetString("day7Time", "Thursday");
  // A number stored under the key is no date either, so a value of the wrong kind also counts as
  // absent.
  eng::Prefs::SetInt("day6Time", 12);
  EXPECT_FALSE(LoadDateTime("day7Time"));
  EXPECT_FALSE(LoadDateTime("day6Time"));
  EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "day7Time"));
}

// Both directions are checked on each row, without any shift for a time zone. One day and one
// second make 86400 + 1 = 86401, and a moment before 1970 is negative. 1 March 2000 is day 11017,
// which is right only if 29 February 2000 is counted.
TEST(DateTimeCalendar, SecondsSince1970OnTheLocalCalendar) {
  struct Row {
    DateTime d;
    int64_t seconds;
  };
  const std::vector<Row> rows = {
      {{1970, 1, 1, 0, 0, 0}, 0},         {{1970, 1, 2, 0, 0, 1}, 86401},
      {{1969, 12, 31, 23, 59, 59}, -1},   {{2026, 12, 23, 14, 5, 9}, 1798034709},
      {{2000, 3, 1, 0, 0, 0}, 951868800},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(GameUtility::ConvertDateTimeInt(r.d), r.seconds) << r.d.ToString();
    EXPECT_EQ(GameUtility::ConvertLongToDateTime(r.seconds), r.d) << r.seconds;
  }
  // The seventh field is milliseconds: the seconds times 1000, plus 250.
  DateTime withMs{2026, 12, 23, 14, 5, 9, 250};
  EXPECT_EQ(GameUtility::ConvertDateTimeInt_MillSeconds(withMs), 1798034709250);
  EXPECT_EQ((DateTime{2024, 2, 28, 12, 0, 0}).AddDays(1), (DateTime{2024, 2, 29, 12, 0, 0}));
  EXPECT_EQ((DateTime{2026, 12, 31, 23, 0, 0}).AddSeconds(3600), (DateTime{2027, 1, 1, 0, 0, 0}));
  EXPECT_EQ((DateTime{2024, 12, 31}).DayOfYear(), 366);
}

TEST_F(Utility, SameDayComparesOnlyTheDateOfTheRoughlyStoredMoment) {
  EXPECT_FALSE(GameUtility::isSameDay(DateTime{2026, 12, 23, 12, 0, 0}));  // nothing stored: 1970

  // Noon leaves hours on both sides, so the rounding of the stored value cannot carry it into
  // another day.
  const DateTime noon{2026, 12, 23, 12, 0, 0};
  // Besides returning the seconds, this call stores them under lastDay, which isSameDay reads.
  EXPECT_EQ(GameUtility::ConvertDateTimeToLong(noon), 1798027200);
  const float stored = eng::Prefs::GetFloat("lastDay", -1.f);
  EXPECT_EQ(stored, static_cast<float>(1798027200));
  EXPECT_LE(std::fabs(double(stored) - 1798027200.0), 128.0);  // a float: exact to about two minutes

  EXPECT_TRUE(GameUtility::isSameDay(DateTime{2026, 12, 23, 0, 0, 1}));
  EXPECT_TRUE(GameUtility::isSameDay(DateTime{2026, 12, 23, 23, 59, 59}));
  EXPECT_FALSE(GameUtility::isSameDay(DateTime{2026, 12, 24, 0, 0, 0}));
  // The same day and month a year earlier is a different date, so the year is compared as well.
  EXPECT_FALSE(GameUtility::isSameDay(DateTime{2025, 12, 23, 12, 0, 0}));

  eng::LogCapture cap;
  // Neither NaN nor a number far beyond the calendar can become a date. Both give false with one
  // warning, which makes the two counted below.
  eng::Prefs::SetFloat("lastDay", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(GameUtility::isSameDay(noon));
  eng::Prefs::SetFloat("lastDay", 3e38f);
  EXPECT_FALSE(GameUtility::isSameDay(noon));
  EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 2);
}

TEST_F(Utility, SameDayFollowsTheInstalledClock) {
  auto game = std::make_unique<testsupport::GameWorld>();
  // A reference into the installed clock: assigning to it changes what DateTime::Now() returns. It
  // is last used before the world that handed it out is reset.
  DateTime& now = game->now();
  now = DateTime{2026, 6, 1, 9, 30, 0};
  // Called for its side effect of saving the current moment as the last day.
  GameUtility::ConvertDateTimeToLong(DateTime::Now());
  EXPECT_TRUE(GameUtility::isSameDay());
  now = now.AddDays(1);
  EXPECT_FALSE(GameUtility::isSameDay());
  game.reset();  // the wall clock again
  EXPECT_TRUE(DateTime::Now().IsValid());
}

// Seconds are cut, not rounded, so 59.9 shows as 0:59. There is no hour part: 3725 = 62 * 60 + 5
// gives 62:05. Negative values and NaN show as 0:00.
TEST(SecondToMinute, MinutesAndTwoDigitSeconds) {
  const std::vector<std::pair<float, const char*>> rows = {
      {0.f, "0:00"},     {5.f, "0:05"},  {59.9f, "0:59"},
      {60.f, "1:00"},    {65.f, "1:05"}, {600.f, "10:00"},
      {3725.f, "62:05"}, {-3.f, "0:00"}, {std::numeric_limits<float>::quiet_NaN(), "0:00"},
  };
  for (auto& [t, text] : rows) EXPECT_EQ(GameUtility::SecondToMinute(t), text) << t;
}
