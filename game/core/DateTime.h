#pragma once
// Local calendar moments and the one text form every stored date-time uses:
// "YYYY-MM-DD HH:MM:SS", local time (e.g. "2026-12-23 14:05:09").
//
// Arithmetic is on the plain local calendar: "seconds since 1970" means the
// seconds between 1 January 1970 00:00 and the moment, both read off a local
// wall clock, so a day is always 86400 seconds and no time zone is involved.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace outbreak {

struct DateTime {
  int year = 1970;
  int month = 1;   // 1-12
  int day = 1;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-59
  int millisecond = 0;

  // The running World's IWallClock, else the local wall clock.
  static DateTime Now();
  // The local wall clock itself.
  static DateTime LocalNow();

  // 1 January 1970 00:00 plus `seconds` (negative goes back).
  static DateTime FromSecondsSince1970(int64_t seconds);
  int64_t SecondsSince1970() const;
  int64_t MillisecondsSince1970() const;

  DateTime AddSeconds(int64_t seconds) const;
  DateTime AddDays(int days) const { return AddSeconds(int64_t{days} * 86400); }

  bool SameDate(const DateTime& o) const { return year == o.year && month == o.month && day == o.day; }
  int DayOfYear() const;  // 1-366
  // True when every field is in range for its month and year (year 1-9999).
  bool IsValid() const;

  // "YYYY-MM-DD HH:MM:SS"; milliseconds are not written.
  std::string ToString() const;
  // Exactly the form ToString writes; anything else (or an impossible date)
  // gives nothing.
  static std::optional<DateTime> Parse(std::string_view text);

  auto operator<=>(const DateTime&) const = default;
};

// Stores a date-time under a key of the key-value store, in the text form.
void StoreDateTime(const std::string& key, const DateTime& value);
// Reads one back. An absent key gives nothing; so does a text that cannot be
// read, which is logged as a warning (the caller then acts as if it were absent).
std::optional<DateTime> LoadDateTime(const std::string& key);

// A clock published on a World (see game/core/Queries.h) stands in for the
// wall clock there: tests, or a run that must see a given day.
class IWallClock {
 public:
  virtual ~IWallClock() = default;
  virtual DateTime Now() const = 0;
};

}  // namespace outbreak
