// Character ownership: the first run, stored strings of every shape, the
// starters always owned, writing on disable, the cloud hook, and a second
// manager that must not overwrite the first one's changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/ui/characters/CharacterManager.h"
#include "tests/support/GameHooks.h"
#include "game/core/EventStringEnum.h"

namespace {

using namespace eng;
using namespace outbreak;

// Checks how character ownership travels between a stored string of one digit per character and
// the CharacterManager's list. Each test starts with an empty in-memory store, and a manager reads
// the string when it is created, so a prepared string must be stored before Make is called.
// Changes are made on the found characters and then followed back into the store through Save2File
// or by disabling the object.
class CharacterManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::SetRoot("");
    Prefs::Install(KeyValueStore::OpenInMemory());
  }

  CharacterManager* Make(World& w, const char* name = "Manager") {
    return w.CreateObject(name)->AddComponent<CharacterManager>();
  }
  static std::string Owned(const CharacterManager* m) { return m->OwnershipString(); }
  static std::string Stored() { return Prefs::GetString(CharacterManager::kStoreKey, "<none>"); }
};

TEST_F(CharacterManagerTest, TheFirstRunWritesTheStringAndTheStartersAreOwned) {
  World w;
  CharacterManager* m = Make(w);
  ASSERT_EQ(CharacterManager::Instance.get(), m);
  ASSERT_EQ(m->characters.size(), 8u) << "the content list";
  // The string and the list differ at first: the fourth character, index 3, is owned in memory but
  // is not yet written as such.
  EXPECT_EQ(Stored(), "10000000") << "written at once, only the first owned";
  EXPECT_EQ(Owned(m), "10010000") << "the fourth is a starter as well";
  EXPECT_EQ(m->Find(3)->displayName, "Sergeant");
}

TEST_F(CharacterManagerTest, AStoredStringGivesOwnershipByPosition) {
  struct Case {
    const char* stored;
    const char* owned;
  };
  // In "01100010" the digits give 1, 2 and 6, and the starters add 0 and 3. The third row has
  // eight zeros, and its five extra digits are ignored.
  const Case cases[] = {
      {"01100010", "11110010"},  // starters owned whatever the string says
      {"011", "11110000"},       // shorter than the list: the rest not owned
      {"0000000011111", "10010000"},
      {"1x000000", "11010000"},  // not "0" counts as owned (logged)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Prefs::SetString(CharacterManager::kStoreKey, c.stored);
    // A new world for each case removes the previous manager, which would otherwise leave the new
    // one passive.
    World w;
    CharacterManager* m = Make(w);
    EXPECT_EQ(Owned(m), c.owned);
    EXPECT_EQ(Stored(), c.stored) << "reading writes nothing";
  }
}

TEST_F(CharacterManagerTest, ChangesAreWrittenOnSaveAndOnDisableAndOnlySaveUploads) {
  int uploads = 0;
  testsupport::ScopedListener upload(EventStringEnum::OnUploadToCloud, [&] { ++uploads; });
  World w;
  CharacterManager* m = Make(w);
  m->Find(5)->owned = true;
  m->Save2File(false);
  // Index 5 was just granted, and the starter at index 3 now reaches the store as well.
  EXPECT_EQ(Stored(), "10010100");
  EXPECT_EQ(uploads, 0);
  m->Find(6)->owned = true;
  m->Save2File(true);
  EXPECT_EQ(Stored(), "10010110");
  EXPECT_EQ(uploads, 1);
  m->Find(7)->owned = true;
  // Disabling saves the last grant but must not raise the upload event, so the count stays at 1.
  m->gameObject()->SetActive(false);
  EXPECT_EQ(Stored(), "10010111");
  EXPECT_EQ(uploads, 1);
}

TEST_F(CharacterManagerTest, ASecondManagerStaysPassiveSoItCannotUndoTheFirstOnesChanges) {
  World w;
  CharacterManager* first = Make(w, "First");
  LogCapture log;
  CharacterManager* second = Make(w, "Second");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "another manager"));
  EXPECT_EQ(CharacterManager::Instance.get(), first);
  EXPECT_EQ(CharacterManager::GetOrCreate(w), first);
  first->Find(2)->owned = true;
  first->Save2File(true);
  // The second manager was made before index 2 was granted. Had it written its own list, that 1
  // would have been lost.
  second->Save2File(true);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Stored(), "10110000");

  // Once the first is gone, a new one takes over and reads what it wrote.
  w.DestroyImmediate(first->gameObject());
  // The instance must be empty by now, or GetOrCreate would return the old manager instead of
  // making one.
  EXPECT_FALSE(CharacterManager::Instance);
  CharacterManager* third = CharacterManager::GetOrCreate(w);
  EXPECT_EQ(CharacterManager::Instance.get(), third);
  EXPECT_EQ(Owned(third), "10110000");
  EXPECT_EQ(third->gameObject()->sceneId(), World::kPersistentScene);
}

}  // namespace
