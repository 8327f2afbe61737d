// Fuzz target: a downloaded cloud record merged into the archive.
// Invariants: no crash; a record is applied whole or not at all (the
// archive either keeps every value it had, or holds the record's version and
// fields); a record the reader accepts survives being written out again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/ArchiveData.h"
#include "game/data/CloudRecord.h"
#include "game/data/GamePlayData.h"

namespace {

// The do/while (0) shell makes the macro a single statement, so it can stand unbraced before an
// else. The abort ends the process, which libFuzzer reports as a crash on the current input.
#define CLOUD_FUZZ_CHECK(cond, what)                                                 \
  do {                                                                               \
    if (!(cond)) {                                                                   \
      std::fprintf(stderr, "check failed at %s:%d: %s\n", __FILE__, __LINE__, what); \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)

using outbreak::ArchiveData;
using outbreak::CloudMergeResult;
using outbreak::CloudRecord;
using outbreak::GamePlayData;

std::string Keys() {
  std::string s;
  for (const char* k : {"weapon", "character", "SelfName"}) s += eng::Prefs::GetString(k, "<none>") + "|";
  for (const char* k : {"PlayerMoney", "PlayerTickets", "KillNum", "HeadshotNum", "SelfHeadIndex", "CsShootGrenadeNum",
                        "CsShootHealthNum", "RewardTimes", "TeamMode", "SavedDataVersion", "NormalMap0", "NormalMap1",
                        "NormalMap2", "NormalMap3", "NormalMap4"})
    s += std::to_string(eng::Prefs::GetInt(k, -12345)) + "|";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static initialiser runs on the first input only, so the print level is set once per
  // process.
  static const bool quiet = [] {
    eng::Log::SetPrintLevel(static_cast<eng::LogLevel>(3));
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);

  // A new store for each input keeps stored values from carrying over. It has to be in place
  // before the values below are set and Keys() reads them.
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  ArchiveData& a = ArchiveData::GetInstance();
  a.SetLocalSavedVersion(3);
  GamePlayData::MarkCloudSlotRead();
  a.SetPlayerMoney(77);
  a.SetSelfName("Mine");
  eng::Prefs::SetString("weapon", "11");
  // Taken after the last setter, so a later difference can only come from the merge.
  const std::string before = Keys();

  const auto parsed = CloudRecord::Parse(text);
  const CloudMergeResult r = GamePlayData::DealCloudData(text);
  if (r == CloudMergeResult::Adopted) {
    // Must come first, since the next two checks dereference parsed.
    CLOUD_FUZZ_CHECK(parsed.has_value(), "adopted a record the reader refuses");
    CLOUD_FUZZ_CHECK(a.GetLocalSavedVersion() == parsed->savedDataVersion, "version of an adopted record");
    CLOUD_FUZZ_CHECK(a.GetKillNum() == parsed->killNum, "kills of an adopted record");
  } else {
    CLOUD_FUZZ_CHECK(Keys() == before, "a record that was not adopted changed the archive");
    // A text that parses must not be Refused, and one that does not parse must be. Empty text is
    // exempt.
    CLOUD_FUZZ_CHECK(text.empty() || parsed.has_value() == (r != CloudMergeResult::Refused),
                     "merge and reader disagree");
  }
  if (parsed) {
    const auto again = CloudRecord::Parse(parsed->ToJson());
    CLOUD_FUZZ_CHECK(again.has_value(), "a written record does not read back");
    // Compares two written forms, not the input, whose spacing may differ.
    CLOUD_FUZZ_CHECK(again->ToJson() == parsed->ToJson(), "a record changes when written again");
  }
  return 0;
}
