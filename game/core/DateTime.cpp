/*
 * Converts between calendar fields, second counts and the stored text form. All arithmetic goes
 * through a day number: DaysFromCivil turns a date into days since 1970, CivilFromDays turns it
 * back, and the time of day is added or split off as plain seconds. Parse and ToString are the two
 * ends of the text form, and the store functions build on them.
 */
#include "game/core/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Queries.h"

namespace outbreak {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days between 1970-01-01 and y-m-d in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March here, which puts the leap day at the very end of a year. January
  // and February thus belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, from 0. For 1 January 1970 the year is 1969, so era is 4, yoe
  // 369, doy (153 * 10 + 2) / 5 = 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives day 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Subtracting 146096 before dividing rounds negative day numbers down, so doe stays within 0 to
  // 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out the leap days before dividing by 365; the last one keeps the final
  // day of the 400-year era in year 399 instead of 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Rounds towards minus infinity, unlike plain division. For -1 second it gives day -1, which
// leaves 86399 seconds: 1969-12-31 23:59:59.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Does no bounds check: the caller must make sure that pos + n lies within s. Signs and spaces are
// refused like any other non-digit.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

DateTime DateTime::Now() {
  if (IWallClock* clock = Query<IWallClock>(eng::World::current())) return clock->Now();
  return LocalNow();
}

DateTime DateTime::LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  DateTime d;
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = std::min(local.tm_sec, 59);  // a leap second reads as :59
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Before 1970 the remainder is negative; adding 1000 brings it into 0-999, so -1 becomes 999.
  d.millisecond = static_cast<int>(((ms % 1000) + 1000) % 1000);
  return d;
}

DateTime DateTime::FromSecondsSince1970(int64_t seconds) {
  DateTime d;
  const int64_t days = FloorDiv(seconds, 86400);
  int64_t rest = seconds - days * 86400;
  CivilFromDays(days, d.year, d.month, d.day);
  d.hour = static_cast<int>(rest / 3600);
  rest %= 3600;
  d.minute = static_cast<int>(rest / 60);
  d.second = static_cast<int>(rest % 60);
  return d;
}

int64_t DateTime::SecondsSince1970() const {
  return DaysFromCivil(year, month, day) * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
}

int64_t DateTime::MillisecondsSince1970() const { return SecondsSince1970() * 1000 + millisecond; }

DateTime DateTime::AddSeconds(int64_t seconds) const {
  DateTime d = FromSecondsSince1970(SecondsSince1970() + seconds);
  // The conversion works in whole seconds and would otherwise drop the milliseconds.
  d.millisecond = millisecond;
  return d;
}

int DateTime::DayOfYear() const {
  return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

bool DateTime::IsValid() const {
  // The month has to be checked before DaysInMonth, which uses it as an array index.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && millisecond >= 0 &&
         millisecond <= 999;
}

std::string DateTime::ToString() const {
  char buf[48];
  // The zero padding gives exactly 19 characters for a valid date, the length Parse insists on.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view s) {
  // YYYY-MM-DD HH:MM:SS
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return {};
  DateTime d;
  // The length check above keeps all these positions inside the text.
  if (!Digits(s, 0, 4, d.year) || !Digits(s, 5, 2, d.month) || !Digits(s, 8, 2, d.day) || !Digits(s, 11, 2, d.hour) ||
      !Digits(s, 14, 2, d.minute) || !Digits(s, 17, 2, d.second))
    return {};
  // Digits alone would let through dates such as 2023-02-29.
  if (!d.IsValid()) return {};
  return d;
}

void StoreDateTime(const std::string& key, const DateTime& value) { eng::Prefs::SetString(key, value.ToString()); }

std::optional<DateTime> LoadDateTime(const std::string& key) {
  if (!eng::Prefs::HasKey(key)) return {};
  const std::string text = eng::Prefs::GetString(key);
  auto d = DateTime::Parse(text);
  if (!d)
    eng::Log::Warning(
        eng::Format("Stored date-time \"{0}\" = \"{1}\" cannot be read; it counts as not set.", key, text));
  return d;
}

}  // namespace outbreak
