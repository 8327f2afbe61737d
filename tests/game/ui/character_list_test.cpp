// The character list file: a sound file reads back field for field; damaged
// files give an empty list with an error; damaged records are kept, with
// their defaults, and every damage is logged.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "game/data/CharacterItem.h"

using namespace eng;
using namespace outbreak;

namespace {

namespace fs = std::filesystem;

// A record with its id and name, changed by `tweak`.
CharacterItem Item(int id, std::string name, const std::function<void(CharacterItem&)>& tweak = {}) {
  // Starts from a default-built record, so every field that `tweak` leaves alone holds the class's
  // own default. An expected value therefore names just the fields that should differ.
  CharacterItem c;
  c.id = id;
  c.displayName = std::move(name);
  if (tweak) tweak(c);
  return c;
}

// A fresh content root per test, with the list file written into it.
class CharacterListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX inside the buffer it is given, so the template has to be a
    // writable string. Afterwards `tmpl` holds the name of the folder that was made.
    std::string tmpl = (fs::temp_directory_path() / "outbreak-characters-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root / "data");
    Content::SetRoot(root.string());
  }
  void TearDown() override {
    // The root is process-wide and outlives the fixture, so it is reset before the folder goes;
    // otherwise it would go on naming a deleted folder.
    Content::SetRoot("");
    // With an error code, remove_all reports a failed removal here instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write(const std::string& text, const std::string& file = kCharacterListFile) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the loader runs. Opening it truncates, so a second Write in one test replaces the first.
    std::ofstream(root / file, std::ios::binary) << text;
  }

  fs::path root;
};

TEST_F(CharacterListTest, ReadsEveryFieldOfEveryRecordInOrder) {
  // Between them the records show both comment styles, a price written as 250.0 that must read as
  // the whole number 250, and a record with nothing but id and name.
  Write(R"([
    // comments are allowed, as in every content file
    {"id": 0, "shopType": 0, "displayName": "Alpha", "shopGunSprite": "P/Alpha", "gameSprite": "G/Alpha",
     "owned": true, "price": 0, "rewardTimes": 0, "bullet": 5, "power": 0, "fireRate": 0, "stars": 1},
    {"id": 1, "shopType": 1, "displayName": "Bravo", "shopGunSprite": "P/Bravo", "gameSprite": "G/Bravo",
     "owned": false, "price": 250.0, "rewardTimes": 3, "bullet": 0, "power": 4, "fireRate": 0.015, "stars": 3},
    /* fields left out keep their defaults */
    {"id": 2, "displayName": "Charlie"}
  ])");
  LogCapture log;
  std::vector<CharacterItem> list = LoadCharacterList();
  const std::vector<CharacterItem> want = {
      Item(0, "Alpha",
           [](CharacterItem& c) {
             c.shopGunSprite = "P/Alpha";
             c.gameSprite = "G/Alpha";
             c.owned = true;
             c.price = 0;
             c.bullet = 5;
           }),
      Item(1, "Bravo",
           [](CharacterItem& c) {
             c.shopType = 1;
             c.shopGunSprite = "P/Bravo";
             c.gameSprite = "G/Bravo";
             c.price = 250;
             c.rewardTimes = 3;
             c.power = 4;
             c.fireRate = 0.015f;
             c.stars = 3;
           }),
      Item(2, "Charlie"),
  };
  EXPECT_EQ(list, want);
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
  // The comparison above can't catch a changed default, because Item(2, "Charlie") takes its
  // values from the same class. These two lines pin the defaults as numbers.
  EXPECT_EQ(list[2].price, 100);
  EXPECT_EQ(list[2].stars, 1);
  // Alpha has bullet 5 and power 0, Bravo has fireRate 0.015, so the helpers must answer true for
  // a value above zero and false for zero.
  EXPECT_TRUE(list[0].isBulletAdd());
  EXPECT_FALSE(list[0].isPoweAdd());
  EXPECT_TRUE(list[1].isFirerateAdd());
}

TEST_F(CharacterListTest, ABadFileGivesNoCharactersAndAnError) {
  struct Case {
    const char* name;
    // An empty string is a different case from nullptr: it writes a file of zero bytes, which can
    // be read but not parsed.
    const char* text;  // nullptr: no file at all
    const char* why;   // in the error line
  };
  // One case fails at reading, two at parsing, and three are valid JSON whose outermost value is
  // not an array.
  const Case cases[] = {
      {"missing", nullptr, "can't read"},
      {"empty", "", "JSON error"},
      {"truncated", R"([{"id": 0, "displayName": "A"},)", "JSON error"},
      {"object", R"({"id": 0, "displayName": "A"})", "must be an array, got object"},
      {"string", R"("Rookie")", "must be an array, got string"},
      {"null", "null", "must be an array, got null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Clears the previous case's file, so a null text means a missing file wherever the case
    // stands in the table.
    fs::remove(root / kCharacterListFile, ec);
    if (c.text) Write(c.text);
    // Made anew for each case, so the count of one below belongs to this case alone.
    LogCapture log;
    EXPECT_TRUE(LoadCharacterList().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.why));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "data/Characters.json"));
  }
}

TEST_F(CharacterListTest, APathOutsideTheRootIsRefused) {
  // The file is sound and exists at the path asked for, since ../Outside.json seen from `inner` is
  // the file written into `root`. An empty list can then come from the refusal alone, not from a
  // missing or damaged file.
  fs::create_directories(root / "inner");
  Write(R"([{"id": 0, "displayName": "A"}])", "Outside.json");
  Content::SetRoot((root / "inner").string());
  LogCapture log;
  EXPECT_TRUE(LoadCharacterList("../Outside.json").empty());
  EXPECT_GE(log.Count(LogLevel::Error), 1);
}

// One damaged record among sound ones: the record stays at its place with its
// other fields read, the damaged field keeps its default, and one warning says
// what and where.
TEST_F(CharacterListTest, ADamagedRecordIsKeptWithItsDefaultsAndLogged) {
  struct Case {
    const char* name;
    const char* record;  // becomes character 1 of three
    CharacterItem want;  // every field not set is the default
    const char* warning;
  };
  // Three outcomes are mixed here. A wrong type keeps the default: price "500" or 12.5 leaves 100,
  // as does 3000000000, which is above the int limit 2147483647. A number out of range moves to
  // the nearest limit: bullet -20 gives 0, stars 9 gives 3. A doubtful name, such as "../B" or a
  // second "A", is kept and only warned about.
  const Case cases[] = {
      {"price as text", R"({"id": 1, "displayName": "B", "price": "500"})", Item(1, "B"),
       R"(field "price": expected a whole number, got string "500")"},
      {"price with a fraction", R"({"id": 1, "displayName": "B", "price": 12.5})", Item(1, "B"),
       R"(field "price": expected a whole number)"},
      {"price beyond int", R"({"id": 1, "displayName": "B", "price": 3000000000})", Item(1, "B"),
       R"(field "price": expected a whole number)"},
      {"owned as a number", R"({"id": 1, "displayName": "B", "owned": 1, "bullet": 7})",
       Item(1, "B", [](CharacterItem& c) { c.bullet = 7; }), R"(field "owned": expected true or false)"},
      {"name as a number", R"({"id": 1, "displayName": 42, "power": 3})",
       Item(1, "", [](CharacterItem& c) { c.power = 3; }), R"(field "displayName": expected a string, got integer 42)"},
      {"fire rate as text", R"({"id": 1, "displayName": "B", "fireRate": "fast", "stars": 2})",
       Item(1, "B", [](CharacterItem& c) { c.stars = 2; }), R"(field "fireRate": expected a number)"},
      {"id out of place", R"({"id": 5, "displayName": "B"})", Item(1, "B"), R"("id" 5 is not its position; given 1)"},
      {"id as text", R"({"id": "1", "displayName": "B"})", Item(1, "B"), R"(field "id": expected a whole number)"},
      {"no id", R"({"displayName": "B", "price": 300})", Item(1, "B", [](CharacterItem& c) { c.price = 300; }),
       R"(has no "id"; given its position 1)"},
      {"not an object", R"(["B", 300])", Item(1, ""), "expected an object, got array"},
      {"unknown field", R"({"id": 1, "displayName": "B", "prise": 300})", Item(1, "B"), R"(unknown field "prise")"},
      {"negative bullets", R"({"id": 1, "displayName": "B", "bullet": -20})", Item(1, "B"),
       R"(field "bullet": -20 is below 0; using 0)"},
      {"negative fire rate", R"({"id": 1, "displayName": "B", "fireRate": -0.5})", Item(1, "B"),
       R"(field "fireRate": -0.5 is below 0)"},
      {"too many stars", R"({"id": 1, "displayName": "B", "stars": 9})",
       Item(1, "B", [](CharacterItem& c) { c.stars = 3; }), R"(field "stars": 9 is outside 1 to 3; using 3)"},
      {"no stars", R"({"id": 1, "displayName": "B", "stars": 0})", Item(1, "B", [](CharacterItem& c) { c.stars = 1; }),
       R"(field "stars": 0 is outside 1 to 3; using 1)"},
      {"no name", R"({"id": 1, "price": 300})", Item(1, "", [](CharacterItem& c) { c.price = 300; }),
       R"(has no "displayName")"},
      {"name with a folder", R"({"id": 1, "displayName": "../B"})", Item(1, "../B"),
       R"("displayName" "../B" can't name a file)"},
      {"name of another", R"({"id": 1, "displayName": "A"})", Item(1, "A"),
       R"("displayName" "A" is also character 0's)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The neighbours' prices, 0 and 900, both differ from the default 100, so damage that spilled
    // over into them would show.
    Write(std::string(R"([{"id": 0, "displayName": "A", "price": 0}, )") + c.record +
          R"(, {"id": 2, "displayName": "C", "price": 900}])");
    LogCapture log;
    std::vector<CharacterItem> list = LoadCharacterList();
    // Fatal, because the lines below index the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], Item(0, "A", [](CharacterItem& c) { c.price = 0; }));
    EXPECT_EQ(list[1], c.want);
    EXPECT_EQ(list[2], Item(2, "C", [](CharacterItem& c) { c.price = 900; }));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Exactly one: a second warning would mean that one fault is reported twice or that a sound
    // neighbour is blamed.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << log.lines()[0].text;
    // The number is the position counted from 0, not the id read, so it is 1 even for the record
    // with id 5.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "data/Characters.json: character 1, ")) << log.lines()[0].text;
  }
}

TEST_F(CharacterListTest, AnEmptyListIsAWarningNotAnError) {
  // A sound file with nothing in it returns the same empty list as a broken one, so the log level
  // is what tells the two apart.
  Write("[]");
  LogCapture log;
  EXPECT_TRUE(LoadCharacterList().empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "empty"));
}

}  // namespace
