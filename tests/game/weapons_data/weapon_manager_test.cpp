/*
 * Checks how WeaponManager packs ownership and level into a string with one character per
 * catalogue entry, kept under the "weapon" preference, and how it reads the catalogue from
 * data/Weapons.json. The first group fills `weapons` in code and calls InitWeapon and Save2File by
 * hand. The later groups mostly add the manager to a world, where creating it loads the catalogue
 * and the string, and disabling it saves. The preference store is what links one manager to the
 * next, so a test sets the stored string before the manager that should read it loads.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "tests/support/GameHooks.h"
#include "game/core/EventStringEnum.h"
#include "tests/support/GameWorld.h"

using namespace outbreak;
using eng::LogCapture;
using eng::LogLevel;
using eng::Prefs;

namespace {

// A manager outside any scene with a five-entry catalogue made in code, so the
// string rules are seen without the content file.
class WeaponString : public ::testing::Test {
 protected:
  // A new in-memory store for each test, so no string saved by one test is seen by another.
  void SetUp() override {
    Prefs::Install(eng::KeyValueStore::OpenInMemory());
    m.weapons = Catalogue(5);
  }

  // Ids count from 1 and positions from 0, so weapons[3] has id 4.
  static std::vector<WeaponItem> Catalogue(int n) {
    std::vector<WeaponItem> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      out[static_cast<size_t>(i)].id = i + 1;
      out[static_cast<size_t>(i)].displayName = "W" + std::to_string(i + 1);
    }
    return out;
  }
  // Folds ownership and level into one number per entry. An owned entry gives its level; one not
  // owned but with a leftover level 2 gives -102, which differs from N and so fails the
  // comparison.
  std::vector<int> Stars() const {
    std::vector<int> s;
    for (const WeaponItem& w : m.weapons) s.push_back(w.owned ? w.stars : -w.stars - 100);
    return s;  // a not-owned entry with stars 0 reads -100
  }
  static std::string Stored() { return Prefs::GetString("weapon", "<none>"); }

  WeaponManager m;
};

constexpr int N = -100;  // not owned, level 0

}  // namespace

TEST_F(WeaponString, FreshStoreOwnsTheFirstTwoAndStoresZeros) {
  m.InitWeapon();
  EXPECT_EQ(Stars(), (std::vector<int>{1, 1, N, N, N}));
  EXPECT_EQ(Stored(), "00000");  // the forced two are not saved until the next save
  m.Save2File(false);
  EXPECT_EQ(Stored(), "11000");
}

// The character at a position belongs to the entry at that position: '0' is not owned, '1' to '4'
// is owned at that level. The first two entries end up owned with at least level 1 whatever is
// stored, so "00002" loads as 1, 1, N, N, 2.
TEST_F(WeaponString, StoredStringsLoadAsLevels) {
  struct Row {
    const char* stored;
    std::vector<int> stars;
  };
  const std::vector<Row> rows = {
      {"0", {1, 1, N, N, N}},           // short string: the first two forced, the rest not owned
      {"14", {1, 4, N, N, N}},          //
      {"11030", {1, 1, N, 3, N}},       //
      {"4321401234", {4, 3, 2, 1, 4}},  // beyond the catalogue: ignored
      {"00002", {1, 1, N, N, 2}},       //
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    Prefs::SetString("weapon", r.stored);
    // The same manager is used for every row, so loading must also clear what the row before left
    // behind: after "4321401234", the string "00002" has to take entries 2 and 3 away again.
    m.InitWeapon();
    EXPECT_EQ(Stars(), r.stars);
  }
}

TEST_F(WeaponString, SaveAndLoadRoundTrip) {
  m.InitWeapon();
  m.weapons[1].stars = 4;
  m.weapons[3].owned = true;
  m.weapons[3].stars = 2;
  m.Save2File(false);
  EXPECT_EQ(Stored(), "14020");
  EXPECT_EQ(m.WeaponString(), "14020");

  WeaponManager next;  // the manager of the next scene
  next.weapons = Catalogue(5);
  // Nothing is passed between the managers directly; `next` sees only the "14020" that `m` stored.
  next.InitWeapon();
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(next.weapons[i].owned, m.weapons[i].owned);
    EXPECT_EQ(next.weapons[i].stars, m.weapons[i].stars);
  }
  // A catalogue that grew keeps the old entries and adds new ones not owned.
  WeaponManager grown;
  grown.weapons = Catalogue(7);
  // Seven entries meet a string of five characters, and the two without a character load as not
  // owned.
  grown.InitWeapon();
  EXPECT_EQ(grown.WeaponString(), "1402000");
}

TEST_F(WeaponString, DamagedCharactersReadAsNotOwnedAndAreLoggedOnce) {
  struct Row {
    std::string stored;
    std::vector<int> stars;
  };
  // A bad character costs only its own entry and the ones after it still load: in "2195" the 9 and
  // the 5 are above the top level 4, while 2 and 1 are kept. The explicit length 4 keeps the zero
  // byte inside the std::string, so the "3" lands at position 4.
  const std::vector<Row> rows = {
      {"1x3", {1, 1, 3, N, N}},  // position 1 forced back to owned with level 1
      {"2195", {2, 1, N, N, N}},  {"11-2", {1, 1, N, 2, N}},
      {"11 4A", {1, 1, N, 4, N}}, {std::string("11\xff\x00", 4) + "3", {1, 1, N, N, 3}},
      {"11555", {1, 1, N, N, N}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    Prefs::SetString("weapon", r.stored);
    // Created per row, so the count below covers this row's two loads and nothing earlier.
    LogCapture log;
    m.InitWeapon();
    m.InitWeapon();  // the next scene's manager sees the same damaged string
    EXPECT_EQ(Stars(), r.stars);
    for (const WeaponItem& w : m.weapons) {
      EXPECT_GE(w.stars, 0);
      EXPECT_LE(w.stars, 4);
    }
    int lines = 0;
    // One line is expected for the whole string, even with several bad characters as in "11555".
    // Bytes outside printable ASCII must not reach the log as they are, which the 0xff and zero
    // bytes of one row put to the test.
    for (const auto& l : log.lines()) {
      if (l.text.find("Weapon string") == std::string::npos) continue;
      ++lines;
      for (unsigned char ch : l.text) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte in the log: " << int(ch);
    }
    EXPECT_EQ(lines, 1);
    // Saving writes a clean string of the catalogue's length.
    m.Save2File(false);
    EXPECT_EQ(Stored().size(), 5u);
    EXPECT_EQ(Stored().find_first_not_of("01234"), std::string::npos) << Stored();
  }
}

// Position is the only link between a character and its weapon, so each level must fit in one
// digit. For owned entries the level is brought into 1 to 4 on writing: 0 becomes 1, because a "0"
// would load as not owned, 12 becomes 4 and -1 becomes 1.
TEST_F(WeaponString, EveryEntryTakesExactlyOneCharacter) {
  m.InitWeapon();
  m.weapons[2].owned = true;
  m.weapons[2].stars = 0;  // owned but never given a level: keep it owned
  m.weapons[3].owned = true;
  m.weapons[3].stars = 12;  // would shift every later entry
  m.weapons[4].owned = true;
  m.weapons[4].stars = -1;
  LogCapture log;
  EXPECT_EQ(m.WeaponString(), "11141");
  // One warning for each of the three levels that had to be changed.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  // Not owned always writes "0", whatever the level says.
  m.weapons[3].owned = false;
  EXPECT_EQ(m.WeaponString(), "11101");
}

TEST_F(WeaponString, OnlyAnUploadAsksForTheCloudSave) {
  int uploads = 0;
  testsupport::ScopedListener upload(EventStringEnum::OnUploadToCloud, [&] { ++uploads; });
  m.InitWeapon();
  m.Save2File(false);
  EXPECT_EQ(uploads, 0);
  m.weapons[4].owned = true;
  m.weapons[4].stars = 1;
  m.Save2File(true);
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(Stored(), "11001");  // stored before the upload is asked for
  upload.Reset();
  m.Save2File(true);  // no games service: still stored, nothing else
  EXPECT_EQ(Stored(), "11001");
}

TEST_F(WeaponString, AnEmptyCatalogueNeverWipesTheStoredString) {
  Prefs::SetString("weapon", "14300");
  // With no entries the packed string would be empty, and storing it would lose every weapon the
  // player owns. Both the load and the save have to leave the stored text alone.
  WeaponManager empty;
  LogCapture log;
  empty.InitWeapon();
  empty.Save2File(true);
  EXPECT_EQ(Stored(), "14300");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not saved"));
}

TEST_F(WeaponString, TrialWeaponNameIsKeptAsGiven) {
  m.SetTryWeaponName("AWP");
  EXPECT_EQ(m.TryWeaponName(), "AWP");
  // The word "null" is ordinary text here, not a sign for no weapon.
  m.SetTryWeaponName("null");
  EXPECT_EQ(m.TryWeaponName(), "null");
}

// Managers as scene components, on the shipped catalogue.
class WeaponManagerInScene : public ::testing::Test {
 protected:
  // The manager has loaded by the time this returns, with no world step needed, so preferences and
  // the trial weapon name must be set before the call.
  WeaponManager* Add(const char* name) { return world.CreateObject(name)->AddComponent<WeaponManager>(); }

  // Must stay declared before `world`: members are initialised in this order, and the reference is
  // taken from `game`.
  testsupport::GameWorld game;
  eng::World& world = game.world();
};

TEST_F(WeaponManagerInScene, CreationLoadsTheCatalogueTheStringAndTheTrialWeapon) {
  // The single 1 is at position 5, so weapons[5] is owned at level 1 and weapons[6] is not.
  // Entries 0 and 1 are owned despite their zeros.
  Prefs::SetString("weapon", "00000100");
  ArchiveData::GetInstance().SetPlayerTryWeaponName("SG553");
  WeaponManager* m = Add("Weapons");
  ASSERT_EQ(WeaponManager::Instance, m);
  ASSERT_GE(m->weapons.size(), 8u);
  EXPECT_TRUE(m->weapons[0].owned && m->weapons[1].owned);
  EXPECT_TRUE(m->weapons[5].owned);
  EXPECT_EQ(m->weapons[5].stars, 1);
  EXPECT_FALSE(m->weapons[6].owned);
  EXPECT_EQ(m->TryWeaponName(), "SG553");
}

TEST_F(WeaponManagerInScene, FirstLiveManagerStaysRegisteredUntilDestroyed) {
  WeaponManager* a = Add("FrontEnd");
  WeaponManager* b = Add("Second");
  EXPECT_EQ(WeaponManager::Instance, a);
  world.Destroy(a->gameObject());
  // The check on Instance comes after a step, which lets the destruction run its course.
  world.Step(1 / 60.f);
  EXPECT_EQ(WeaponManager::Instance, nullptr);  // b was created while a lived
  WeaponManager* c = Add("Match");
  EXPECT_EQ(WeaponManager::Instance, c);
  (void)b;
}

TEST_F(WeaponManagerInScene, DisablingSavesOnlyTheRegisteredManager) {
  WeaponManager* a = Add("FrontEnd");
  WeaponManager* b = Add("Second");
  const std::string fresh = Prefs::GetString("weapon", "");
  ASSERT_EQ(fresh.find_first_not_of('0'), std::string::npos);  // zeros, as long as the catalogue

  a->weapons[4].owned = true;  // bought in the shop through Instance
  a->weapons[4].stars = 1;
  a->Save2File(true);
  const std::string bought = Prefs::GetString("weapon", "");
  EXPECT_EQ(bought.substr(0, 5), "11001");

  // `b` loaded before the purchase and has entry 4 as not owned. If disabling it saved, "11001"
  // would be overwritten and the purchase lost.
  b->gameObject()->SetActive(false);  // b still holds the old state
  EXPECT_EQ(Prefs::GetString("weapon", ""), bought);

  a->weapons[5].owned = true;
  a->weapons[5].stars = 2;
  // No Save2File here: disabling the registered manager is what writes level 2 at position 5.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Prefs::GetString("weapon", "").substr(0, 6), "110012");
}

TEST_F(WeaponManagerInScene, LoadingTheMenuAgainSeesWhatTheMatchSaved) {
  WeaponManager* menu = Add("Menu");
  menu->weapons[6].owned = true;
  menu->weapons[6].stars = 1;
  menu->Save2File(true);
  world.Destroy(menu->gameObject());
  // The menu's manager has to be gone before the match's is added, since a manager created while
  // another is registered does not take over Instance.
  world.Step(1 / 60.f);

  WeaponManager* match = Add("Match");
  EXPECT_TRUE(match->weapons[6].owned);
  match->weapons[6].stars = 3;         // a reward card in the match
  world.Destroy(match->gameObject());  // leaving the scene saves on disable
  world.Step(1 / 60.f);

  WeaponManager* again = Add("Menu");
  // The level 3 was never saved explicitly; it can only come from the save made while the match's
  // manager was being destroyed.
  EXPECT_EQ(again->weapons[6].stars, 3);
}

// A catalogue file written to a temporary content root.
class DamagedCatalogue : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running at the same time out of each other's
  // files. The root is set before any test body runs, so managers read this directory.
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("weapons_catalogue_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "data");
    eng::Content::SetRoot(root.string());
  }
  void TearDown() override {
    eng::Content::SetRoot("");
    std::filesystem::remove_all(root);
  }
  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before the next line reads it.
  void Write(const std::string& text) { std::ofstream(root / "data" / "Weapons.json") << text; }

  std::filesystem::path root;
  testsupport::GameWorld game;
  eng::World& world = game.world();
};

TEST_F(DamagedCatalogue, UnusableFileLeavesNoWeaponsAndKeepsTheStoredString) {
  // Each text fails at a different stage: broken syntax, "weapons" of the wrong type, a top level
  // that is not an object, and nothing to parse.
  const std::vector<std::pair<const char*, std::string>> files = {
      {"not JSON", "{ \"weapons\": [ {\"id\": 1,, } ]"},
      {"no weapons array", R"({"weapons": {"id": 1}})"},
      {"a bare array", R"([{"id": 1}])"},
      {"empty file", ""},
  };
  for (const auto& [what, text] : files) {
    SCOPED_TRACE(what);
    Write(text);
    Prefs::SetString("weapon", "1430");
    LogCapture log;
    WeaponManager* m = world.CreateObject("Weapons")->AddComponent<WeaponManager>();
    EXPECT_TRUE(m->weapons.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "data/Weapons.json"));
    world.Destroy(m->gameObject());
    world.Step(1 / 60.f);  // disabling would save: it must not
    EXPECT_EQ(Prefs::GetString("weapon", ""), "1430");
  }
  std::filesystem::remove(root / "data" / "Weapons.json");
  LogCapture log;
  // Not part of a scene, so LoadCatalogue is called directly and its return value can be checked
  // as well as the log.
  WeaponManager missing;
  EXPECT_FALSE(missing.LoadCatalogue());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no such file"));
}

TEST_F(DamagedCatalogue, DamagedRecordsKeepTheirDefaultsAndTheirPlace) {
  Write(R"(// comments are fine
  { "weapons": [
    { "id": 1, "displayName": "USP", "price": 0, "power": 26 },
    "not a record",
    { "displayName": "Broken", "price": "cheap", "power": 2.5, "shopType": 7,
      "updateAddPro": [0.1, "x", 3], "updateAddCost": [1, 2], "fireRate": -1,
      "pwer": 3, "bulletNum": 40, "weaponBehavior": 5 },
    { "id": 9, "displayName": "Late", "isGun": "yes", "stars": 4, "owned": true }
  ] })");
  LogCapture log;
  std::optional<std::vector<WeaponItem>> c =
      WeaponManager::ReadCatalogue(eng::Content::ResolveFile("data/Weapons.json"));
  ASSERT_TRUE(c.has_value());
  ASSERT_EQ(c->size(), 4u);
  const WeaponItem defaults;

  EXPECT_EQ((*c)[0].power, 26);
  EXPECT_EQ((*c)[0].price, 0);

  // A record that is not an object still takes up its place, filled with defaults and an id of
  // position + 1. Dropping it would shift every later weapon against the stored string.
  EXPECT_EQ((*c)[1].id, 2);  // position keeps the numbering
  EXPECT_EQ((*c)[1].displayName, "");

  const WeaponItem& b = (*c)[2];
  // This record has no id, so it gets 3 from position 2.
  EXPECT_EQ(b.id, 3);
  EXPECT_EQ(b.displayName, "Broken");
  EXPECT_EQ(b.bulletNum, 40);  // the good fields of a damaged record are read
  EXPECT_EQ(b.price, defaults.price);
  // 2.5 is refused rather than rounded to a whole number.
  EXPECT_EQ(b.power, defaults.power);
  EXPECT_EQ(b.shopType, defaults.shopType);
  // One bad element discards the whole array: the valid 0.1 and 3 around "x" are not kept either.
  EXPECT_EQ(b.updateAddPro, defaults.updateAddPro);  // never half-read
  EXPECT_EQ(b.updateAddCost, defaults.updateAddCost);
  EXPECT_EQ(b.fireRate, defaults.fireRate);

  // An id that disagrees with the position is kept and only reported. "yes" is not a boolean, so
  // isGun stays at its default, which is true.
  EXPECT_EQ((*c)[3].id, 9);
  EXPECT_TRUE((*c)[3].isGun);

  // The messages count positions and array elements from 0: "weapon 1" is the second record and
  // "element 1" is the "x".
  for (const char* fragment :
       {"weapon 1: expected an object", "(\"Broken\"), field \"price\"", "field \"power\"", "field \"shopType\"",
        "field \"updateAddPro\": element 1", "field \"updateAddCost\"", "field \"fireRate\"", "unknown field \"pwer\"",
        "field \"weaponBehavior\"", "no \"id\"", "id 9 at position 3", "(\"Late\"), field \"isGun\""}) {
    EXPECT_TRUE(log.Contains(LogLevel::Warning, fragment)) << fragment;
  }
  // Damage inside records gives warnings only, since the catalogue as a whole was still usable.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(DamagedCatalogue, DuplicateNamesAreReported) {
  Write(R"({ "weapons": [ { "id": 1, "displayName": "AK47" }, { "id": 2, "displayName": "AK47" } ] })");
  LogCapture log;
  WeaponManager m;
  // A repeated name does not fail the load or drop an entry; both stay, and the warning names the
  // earlier one by its position.
  EXPECT_TRUE(m.LoadCatalogue());
  EXPECT_EQ(m.weapons.size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"AK47\" is also weapon 0"));
}
