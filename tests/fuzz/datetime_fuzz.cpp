// Date-time texts: the input is a stored date-time ("YYYY-MM-DD HH:MM:SS"),
// read by DateTime::Parse directly and through the store the way the archive
// reads one (LoadDateTime), then used as the game uses it (day arithmetic).
//
// Beyond not crashing: a text that is accepted is written back unchanged,
// and the arithmetic on it agrees with itself.
#include <cstdint>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "game/core/DateTime.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<outbreak::DateTime> d = outbreak::DateTime::Parse(text);

  eng::Prefs::SetString("FuzzTime", text);
  std::optional<outbreak::DateTime> stored = outbreak::LoadDateTime("FuzzTime");
  FUZZ_CHECK(stored == d, "the store reads a date-time other than Parse does");
  if (!d) return 0;

  FUZZ_CHECK(d->IsValid(), "an impossible date-time was accepted");
  FUZZ_CHECK(d->ToString() == text, "an accepted text is written back differently");
  const int64_t s = d->SecondsSince1970();
  FUZZ_CHECK(outbreak::DateTime::FromSecondsSince1970(s) == *d, "seconds since 1970 do not lead back");
  const outbreak::DateTime next = d->AddDays(1);
  FUZZ_CHECK(next.SecondsSince1970() - s == 86400, "a day is not 86400 seconds");
  FUZZ_CHECK(!next.SameDate(*d), "the next day has the same date");
  FUZZ_CHECK(d->DayOfYear() >= 1 && d->DayOfYear() <= 366, "day of the year out of range");
  FUZZ_CHECK(d->AddSeconds(-1) < *d && *d < d->AddSeconds(1), "a second earlier or later does not order");
  return 0;
}
