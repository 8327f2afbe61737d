// The saved-game record and the merge by version.
#include <climits>
#include <random>

#include "cloud_fixture.h"
#include "engine/log/Log.h"

namespace cloud_test {

using eng::LogCapture;
using eng::LogLevel;

// Checks the saved-game record and its merge into the archive, with no service involved. A text is
// parsed into a CloudRecord, then its version is compared with the archive's: a newer record is
// adopted whole, an equal one changes nothing, an older one asks for an upload, and an invalid one
// is refused. Synced sets up an archive at a given version for which that comparison counts, since
// an installation that never read the slot takes the cloud copy regardless. RecordKeys snapshots
// before and after show whether a merge touched the archive.
TEST_F(CloudTest, ANewerCloudCopyIsAdoptedWholeThenTheThreeEventsInOrder) {
  Synced(3);
  archive().SetPlayerMoney(50);
  // Created after the setup, so the list holds only what the merge itself triggers and can be
  // compared exactly, order included.
  EventLog events;
  LogCapture log;
  EXPECT_EQ(GamePlayData::DealCloudData(FullRecord(7)), CloudMergeResult::Adopted);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "DealPlayFabSavedData localVersion 3   savedVersion  7"));
  EXPECT_EQ(archive().GetPlayerMoney(), 1200);
  EXPECT_EQ(archive().GetLocalSavedVersion(), 7);
  EXPECT_EQ(Prefs::GetString("weapon"), "2130100");
  EXPECT_EQ(Prefs::GetString("character"), "1101");
  // The record holds the levels as one text, "3,5,0,0,0", where the position picks the map: the
  // first part is NormalMap0, the second NormalMap1.
  EXPECT_EQ(archive().GetMapLevel("NormalMap0"), 3);
  EXPECT_EQ(archive().GetMapLevel("NormalMap1"), 5);
  EXPECT_EQ(archive().GetMapLevel("TeamMode"), 4);
  EXPECT_EQ(archive().GetHeadshotNum(), 40);
  EXPECT_EQ(archive().GetKillNum(), 310);
  EXPECT_EQ(archive().GetGrenadeNum(), 3);
  EXPECT_EQ(archive().GetHealthNum(), 2);
  EXPECT_EQ(archive().GetRewardTimes(), 6);
  EXPECT_EQ(archive().GetSelfName(), "Hawk");
  EXPECT_EQ(archive().GetSelfHeadSpriteIndex(), 4);
  EXPECT_EQ(archive().GetPlayerTickets(), 9);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"self", "unlock", "money:0"}));

  // A negative cloud balance is stored as 0.
  Synced(3);
  GamePlayData::DealCloudData(FullRecord(8, -40));
  EXPECT_EQ(archive().GetPlayerMoney(), 0);
}

TEST_F(CloudTest, EqualVersionsChangeNothingAndAnOlderCopyAsksForAnUploadOfTheNextVersion) {
  Synced(7);
  archive().SetPlayerMoney(10);
  const auto before = RecordKeys();
  EventLog events;
  EXPECT_EQ(GamePlayData::DealCloudData(FullRecord(7)), CloudMergeResult::Same);
  EXPECT_EQ(RecordKeys(), before);
  EXPECT_TRUE(events.seen.empty());

  Synced(9);
  const auto older = RecordKeys();
  EXPECT_EQ(GamePlayData::DealCloudData(FullRecord(7)), CloudMergeResult::Upload);
  // The merge only reports that an upload is due. Raising the version is left to GetUploadString,
  // which takes 9 to 10 below.
  EXPECT_EQ(RecordKeys(), older);
  // The upload that follows carries version 10, and so does the archive.
  auto sent = CloudRecord::Parse(GamePlayData::GetUploadString());
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->savedDataVersion, 10);
  EXPECT_EQ(archive().GetLocalSavedVersion(), 10);
}

TEST_F(CloudTest, AnEmptySlotAsksForAnUpload) {
  Synced(2);
  // Empty text is not treated as damaged: there is nothing to lose in the slot, so the answer is
  // Upload and not Refused.
  EXPECT_EQ(GamePlayData::DealCloudData(""), CloudMergeResult::Upload);
  EXPECT_EQ(archive().GetLocalSavedVersion(), 2);
}

TEST_F(CloudTest, AbsentOptionalFieldsLeaveTheLocalValues) {
  Synced(1);
  archive().SetPlayerTickets(13);
  archive().SetSelfName("Local");
  Prefs::SetString("character", "1001");
  archive().SetMapLevel("NormalMap2", 6);
  archive().SetMapLevel("TeamMode", 2);
  archive().SetRewardTimes(5);
  // Only the eight required fields. Tickets, name, character, map levels and reward times are
  // absent, and each local value set above must survive the adoption.
  const std::string minimal =
      "{\"SavedDataVersion\":4,\"Weapon\":\"11\",\"PlayerMoney\":300,\"HeadshotNum\":1,\"KillNum\":2,"
      "\"Grenade\":1,\"Health\":1,\"HeadIndex\":2}";
  EXPECT_EQ(GamePlayData::DealCloudData(minimal), CloudMergeResult::Adopted);
  EXPECT_EQ(archive().GetPlayerMoney(), 300);
  EXPECT_EQ(archive().GetPlayerTickets(), 13);
  EXPECT_EQ(archive().GetSelfName(), "Local");
  EXPECT_EQ(Prefs::GetString("character"), "1001");
  EXPECT_EQ(archive().GetMapLevel("NormalMap2"), 6);
  EXPECT_EQ(archive().GetMapLevel("TeamMode"), 2);
  EXPECT_EQ(archive().GetRewardTimes(), 5);
}

TEST_F(CloudTest, AMapLevelPartThatIsNoNumberKeepsItsPlace) {
  struct Case {
    const char* text;
    std::vector<int> expected;  // NormalMap0..4 after the merge
  } cases[] = {
      {"3,5,0,0,0", {3, 5, 0, 0, 0}},   {"3,x,5", {3, 9, 5, 9, 9}},  // the second map keeps its own 9
      {"3,,5,1.5,7", {3, 9, 5, 9, 7}},  {"4", {4, 9, 9, 9, 9}},
      {"1,2,3,4,5,6", {1, 2, 3, 4, 5}},  // maps the game doesn't have are left out
  };
  for (const Case& c : cases) {
    // A new store for each case, so that levels merged by the case before can't pass for kept
    // ones.
    Prefs::Install(eng::KeyValueStore::OpenInMemory());
    Synced(1);
    // None of the texts contains a 9, so a 9 after the merge can only be the local level that was
    // kept. "3,x,5" gives 3, 9, 5, then 9, 9 for the parts that are missing.
    for (int k = 0; k < 5; ++k) archive().SetMapLevel("NormalMap" + std::to_string(k), 9);
    std::string rec = FullRecord(5);
    rec.replace(rec.find("3,5,0,0,0"), 9, c.text);
    ASSERT_EQ(GamePlayData::DealCloudData(rec), CloudMergeResult::Adopted) << c.text;
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(archive().GetMapLevel("NormalMap" + std::to_string(k)), c.expected[static_cast<size_t>(k)])
          << c.text << " map " << k;
  }
}

TEST_F(CloudTest, NamesWithQuotesAndOddTextComeBackFromTheRecord) {
  for (const std::string name : {"Al \"The Hawk\" \\o/", "\xE5\xB0\x8F\xE7\x8B\xBC", "tab\there"}) {
    archive().SetSelfName(name);
    const std::string text = CloudRecord::FromArchive(3).ToJson();
    auto back = CloudRecord::Parse(text);
    ASSERT_TRUE(back) << text;
    // The name must come back byte for byte, so quotes, backslashes and the tab have to be escaped
    // on writing and unescaped on reading.
    EXPECT_EQ(back->displayName, name);
  }
  // Bytes that are not UTF-8 still give a valid record.
  archive().SetSelfName("bad\xFF\xFEname");
  auto back = CloudRecord::Parse(CloudRecord::FromArchive(3).ToJson());
  ASSERT_TRUE(back);
  // Each of the two invalid bytes becomes its own U+FFFD replacement character (EF BF BD in
  // UTF-8), and the text around them stays.
  EXPECT_EQ(back->displayName, "bad\xEF\xBF\xBD\xEF\xBF\xBDname");
}

// The "Character" token: left out rather than making the record invalid, and
// read back digit for digit however long it is.
TEST_F(CloudTest, TheCharacterTokenIsWrittenOnlyWhenItIsANumberAndReadBackDigitForDigit) {
  // The token is written as a bare JSON number, and JSON allows no leading zero, letter or space
  // there. So "0110" is left out while a single "0" is written.
  struct Case {
    const char* stored;  // nullptr: key absent
    bool written;
  } cases[] = {{nullptr, false}, {"", false}, {"10a1", false}, {"0110", false},
               {" 11", false},   {"0", true}, {"1101", true}};
  for (const Case& c : cases) {
    Prefs::Install(eng::KeyValueStore::OpenInMemory());
    if (c.stored) Prefs::SetString("character", c.stored);
    const std::string text = CloudRecord::FromArchive(2).ToJson();
    auto back = CloudRecord::Parse(text);
    // Leaving the token out must still give a readable record, or one odd local value would block
    // uploads of everything else.
    ASSERT_TRUE(back) << "stored \"" << (c.stored ? c.stored : "<absent>") << "\": " << text;
    EXPECT_EQ(back->character.has_value(), c.written) << text;
    if (c.written) {
      EXPECT_EQ(*back->character, c.stored);
    }
  }
  // Forty digits fit neither a 64-bit integer nor the precision of a double, so the token has to
  // be carried as text all the way.
  const std::string digits = "1101100111010011011101100101110111011001";  // 40 digits
  Prefs::SetString("character", digits);
  auto back = CloudRecord::Parse(CloudRecord::FromArchive(2).ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back->character, digits);
  Synced(1);
  std::string rec = FullRecord(6);
  // The digits go in without quotes, as the record's own number token, and this time pass through
  // the merge into the archive.
  rec.replace(rec.find("1101"), 4, digits);
  ASSERT_EQ(GamePlayData::DealCloudData(rec), CloudMergeResult::Adopted);
  EXPECT_EQ(Prefs::GetString("character"), digits);
}

// Damaged records: each is refused whole, with a log line, and nothing of it
// reaches the archive.
TEST_F(CloudTest, ADamagedRecordIsRefusedWholeAndNothingIsApplied) {
  const std::string full = FullRecord(9);
  // Swaps the first match only. If the FullRecord text changes and a pattern is no longer found,
  // replace throws, so a case can't silently test an undamaged record.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = full;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Some cases are valid JSON and fail on the record's own rules: 4294967296 is 2^32 and does not
  // fit 32 bits, 11e3 is a number but not plain digits, and a repeated PlayerMoney leaves open
  // which value counts.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not JSON", "SavedDataVersion=9"},
      {"cut short", full.substr(0, full.size() / 2)},
      {"an array", "[" + full + "]"},
      {"text after the end", full + "x"},
      {"missing required KillNum", with(",\"KillNum\":310", "")},
      {"missing the version", with("\"SavedDataVersion\":9,", "")},
      {"money as a string", with("\"PlayerMoney\":1200", "\"PlayerMoney\":\"1200\"")},
      {"money with a fraction", with("\"PlayerMoney\":1200", "\"PlayerMoney\":1200.5")},
      {"money past 32 bits", with("\"PlayerMoney\":1200", "\"PlayerMoney\":4294967296")},
      {"version as null", with("\"SavedDataVersion\":9", "\"SavedDataVersion\":null")},
      {"weapon as a number", with("\"Weapon\":\"2130100\"", "\"Weapon\":2130100")},
      {"weapon with a 7", with("\"Weapon\":\"2130100\"", "\"Weapon\":\"2170100\"")},
      {"character quoted", with("\"Character\":1101", "\"Character\":\"1101\"")},
      {"character negative", with("\"Character\":1101", "\"Character\":-1101")},
      {"character with an exponent", with("\"Character\":1101", "\"Character\":11e3")},
      {"character with a leading zero", with("\"Character\":1101", "\"Character\":0110")},
      {"map levels as a number", with("\"PlayerMapLevel\":\"3,5,0,0,0\"", "\"PlayerMapLevel\":35000")},
      {"name as an object", with("\"DisplayName\":\"Hawk\"", "\"DisplayName\":{\"a\":1}")},
      {"a field twice", with("\"Tickets\":9", "\"Tickets\":9,\"PlayerMoney\":5")},
      {"lone surrogate", with("Hawk", "H\\ud83d")},
      {"not UTF-8", with("Hawk", "H\xC3")},
      {"raw control character", with("Hawk", "H\x01k")},
      {"trailing comma", with("\"Tickets\":9}", "\"Tickets\":9,}")},
  };
  for (const auto& [what, text] : cases) {
    Prefs::Install(eng::KeyValueStore::OpenInMemory());
    // Local version 2 is below the record's 9, so a record that slipped through would be adopted
    // and show up in the keys.
    Synced(2);
    archive().SetPlayerMoney(77);
    archive().SetSelfName("Mine");
    Prefs::SetString("weapon", "11");
    const auto before = RecordKeys();
    EventLog events;
    LogCapture log;
    EXPECT_EQ(GamePlayData::DealCloudData(text), CloudMergeResult::Refused) << what;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "can't be merged")) << what;
    EXPECT_EQ(RecordKeys(), before) << what;
    // Events would make other parts of the game reload values that have not changed, so a refusal
    // stays silent apart from its log line.
    EXPECT_TRUE(events.seen.empty()) << what;
  }
}

TEST_F(CloudTest, AnEmptyWeaponStringKeepsTheLocalWeapons) {
  Synced(1);
  Prefs::SetString("weapon", "1120");
  std::string rec = FullRecord(4);
  // Nine characters are replaced: the seven digits and their two quotes. The field stays present
  // with an empty string, unlike a missing Weapon.
  rec.replace(rec.find("\"2130100\""), 9, "\"\"");
  EXPECT_EQ(GamePlayData::DealCloudData(rec), CloudMergeResult::Adopted);
  EXPECT_EQ(Prefs::GetString("weapon"), "1120");
  // Only the weapons are kept; the rest of the same record is applied as usual.
  EXPECT_EQ(archive().GetPlayerMoney(), 1200);
}

TEST_F(CloudTest, UnknownFieldsOfALaterVersionAreAllowed) {
  Synced(1);
  std::string rec = FullRecord(4);
  // Inserted right after the opening brace. The nested array, the object and the null must be read
  // past correctly for the known fields behind them to be found.
  rec.insert(1, "\"Pets\":[{\"id\":1,\"name\":\"Rex\"}],\"Season\":null,");
  EXPECT_EQ(GamePlayData::DealCloudData(rec), CloudMergeResult::Adopted);
  EXPECT_EQ(archive().GetPlayerMoney(), 1200);
}

TEST_F(CloudTest, AnInstallationThatNeverReadTheSlotTakesTheCloudCopyWhateverTheVersions) {
  // Played offline before the first sign-in: version 9 against a richer copy of 7.
  archive().SetLocalSavedVersion(9);
  archive().SetPlayerMoney(300);
  // By version alone 9 beats 7 and an upload would replace 25000 coins with 300. Without an
  // earlier read the cloud copy wins.
  EXPECT_EQ(GamePlayData::DealCloudData(FullRecord(7, 25000)), CloudMergeResult::Adopted);
  EXPECT_EQ(archive().GetPlayerMoney(), 25000);
  // The local version goes down from 9 to 7 here, so it is in step with the slot it came from.
  EXPECT_EQ(archive().GetLocalSavedVersion(), 7);
  EXPECT_TRUE(GamePlayData::HasReadCloudSlot());
  // From then on the version rule decides.
  archive().SetLocalSavedVersion(9);
  // The same record and the same versions as above, but the adoption marked the slot as read, so
  // now 9 against 7 means Upload.
  EXPECT_EQ(GamePlayData::DealCloudData(FullRecord(7, 25000)), CloudMergeResult::Upload);
  // An installation that wrote the slot before this rule existed counts as having read it.
  Prefs::Install(eng::KeyValueStore::OpenInMemory());
  // Only the mark of an earlier successful commit is set, with no read recorded, and that alone
  // must be enough for the version rule.
  Prefs::SetInt("SavedPlayerData", 1);
  archive().SetLocalSavedVersion(9);
  EXPECT_EQ(GamePlayData::DealCloudData(FullRecord(7)), CloudMergeResult::Upload);
}

TEST_F(CloudTest, DisplayNamesAreCutAt24UnitsWithoutSplittingACharacter) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  const std::string cjk = "\xE7\x8B\xBC";        // one unit, three bytes
  // Names under three units get three spaces appended, not padding to a fixed width: "A" becomes
  // four units, "Al" five. "Ace" is long enough and stays as it is.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", "Player"},
      {"Al", "Al   "},
      {"A", "A   "},
      {"Ace", "Ace"},
      {std::string(30, 'x'), std::string(24, 'x')},
      {std::string(23, 'x') + emoji, std::string(23, 'x')},                // the pair would be split: it goes
      {std::string(22, 'x') + emoji + "y", std::string(22, 'x') + emoji},  // 24 units exactly
      {std::string(24, 'x') + cjk, std::string(24, 'x')},
      {std::string(23, 'x') + cjk + cjk, std::string(23, 'x') + cjk},
      {"new\nline", "newline"},
      {emoji, emoji + "   "},  // two units: short, padded
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeDisplayName(c.in), c.out) << c.in;
    // The limit counts UTF-16 units, not bytes: 23 letters and one CJK character are 24 units but
    // 26 bytes. With an emoji instead they would be 25, so the whole emoji goes.
    EXPECT_LE(Utf16Length(NormalizeDisplayName(c.in)), 24u);
  }
  // A too long name in a cloud record is cut the same way.
  Synced(1);
  std::string rec = FullRecord(3);
  rec.replace(rec.find("Hawk"), 4, std::string(23, 'n') + emoji);
  ASSERT_EQ(GamePlayData::DealCloudData(rec), CloudMergeResult::Adopted);
  EXPECT_EQ(archive().GetSelfName(), std::string(23, 'n'));
}

// Random damage to a full record: no crash, and either the whole record or
// nothing of it is applied.
TEST_F(CloudTest, RandomlyDamagedRecordsAreAppliedWholeOrNotAtAll) {
  const std::string base = FullRecord(9);
  // A fixed seed gives the same sequence of random numbers on every run, so a failure can be
  // repeated.
  std::mt19937 rng(1234);
  // JSON punctuation, digits, the letters of escapes, and bytes that are or may become invalid
  // UTF-8, so that many edits stay close to valid JSON.
  const std::string alphabet = "{}[]\",:0123456789-.eE \\utfnrl\xC3\xA9\xFF";
  const int kRuns = 20000;
  int adopted = 0, refused = 0;
  // Refusals log a warning, which over 20000 runs would flood the output; the level is set back to
  // Info after the loop.
  eng::Log::SetPrintLevel(eng::LogLevel::Error);
  for (int run = 0; run < kRuns; ++run) {
    std::string s = base;
    const int edits = 1 + static_cast<int>(rng() % 4);
    // An edit can empty the string, and the next one would then take a remainder by a size of
    // zero.
    for (int e = 0; e < edits && !s.empty(); ++e) {
      const size_t at = rng() % s.size();
      switch (rng() % 5) {
        case 0: s[at] = alphabet[rng() % alphabet.size()]; break;
        case 1: s.erase(at, 1 + rng() % 6); break;
        case 2: s.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
        // Copies 1 to 12 characters of the record to another place, which can repeat parts of
        // fields or numbers.
        case 3: s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 12)); break;
        case 4: s.resize(at); break;
      }
    }
    Prefs::Install(eng::KeyValueStore::OpenInMemory());
    Synced(3);
    archive().SetPlayerMoney(77);
    Prefs::SetString("weapon", "11");
    const auto before = RecordKeys();
    const CloudMergeResult r = GamePlayData::DealCloudData(s);
    const auto after = RecordKeys();
    // Parsed a second time on its own, to tell what the merge should have done with this text.
    const auto parsed = CloudRecord::Parse(s);
    if (r == CloudMergeResult::Adopted) {
      ++adopted;
      ASSERT_TRUE(parsed) << s;
      // Keys from different parts of the record are compared, so a merge that stopped halfway
      // would show.
      EXPECT_EQ(after.at("SavedDataVersion"), std::to_string(parsed->savedDataVersion)) << s;
      EXPECT_EQ(after.at("weapon"), parsed->weapon) << s;
      EXPECT_EQ(after.at("KillNum"), std::to_string(parsed->killNum)) << s;
      EXPECT_EQ(after.at("SelfHeadIndex"), std::to_string(parsed->headIndex)) << s;
    } else {
      refused += r == CloudMergeResult::Refused;
      // Empty text is answered with Upload without being a record, so the link between parsing and
      // refusal doesn't hold for it.
      if (!s.empty()) {
        EXPECT_EQ(parsed.has_value(), r != CloudMergeResult::Refused) << s;
      }
      // Covers Same and Upload as well as Refused: an edit may lower the version to 3 or less and
      // leave a valid record that still must not be applied.
      ASSERT_EQ(after, before) << s;
    }
  }
  eng::Log::SetPrintLevel(eng::LogLevel::Info);
  // Both outcomes happen, or the damage never reached the reader.
  EXPECT_GT(adopted, 100);
  // More than 10000 of the 20000 runs must be refused; fewer would mean that the edits do too
  // little damage.
  EXPECT_GT(refused, kRuns / 2);
  std::printf("random damage: %d runs, %d adopted, %d refused\n", kRuns, adopted, refused);
}

}  // namespace cloud_test
