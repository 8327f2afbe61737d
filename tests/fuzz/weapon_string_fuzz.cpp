// The weapon string: the input is the text stored under "weapon", read by
// WeaponManager::InitWeapon against the real catalogue (content/data).
//
// Beyond not crashing: every entry comes out not owned or owned at 1 to 4,
// the first two always owned; a valid level in the string is taken as it
// stands; and the string written back reads to the same records.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/Content.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/WeaponManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const std::vector<outbreak::WeaponItem>& Catalogue() {
  static const std::vector<outbreak::WeaponItem> list = [] {
    auto read =
        outbreak::WeaponManager::ReadCatalogue(eng::Content::ResolveFile(outbreak::WeaponManager::kCatalogueFile));
    FUZZ_CHECK(read && read->size() > 2, "the weapon catalogue of the repository does not load");
    return *read;
  }();
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  eng::Content::SetRoot(fuzz::SourceContent().string());
  Catalogue();
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string stored(reinterpret_cast<const char*>(data), size);
  eng::Prefs::DeleteAll();
  eng::Prefs::SetString(outbreak::WeaponManager::kWeaponStringKey, stored);

  outbreak::WeaponManager m;
  m.weapons = Catalogue();
  m.InitWeapon();
  for (size_t i = 0; i < m.weapons.size(); ++i) {
    const outbreak::WeaponItem& w = m.weapons[i];
    FUZZ_CHECK(w.stars >= 0 && w.stars <= 4, "a level outside 0..4");
    FUZZ_CHECK(w.owned == (w.stars > 0), "owned and level disagree");
    if (i < 2) FUZZ_CHECK(w.owned, "one of the first two weapons is not owned");
    if (i >= 2 && i < stored.size() && stored[i] >= '0' && stored[i] <= '4')
      FUZZ_CHECK(w.stars == stored[i] - '0', "a valid level was not read as it stands");
  }

  const std::string written = m.WeaponString();
  FUZZ_CHECK(written.size() == m.weapons.size(), "the weapon string has not one character per weapon");
  for (char c : written) FUZZ_CHECK(c >= '0' && c <= '4', "the weapon string holds something other than a level");
  m.Save2File(false);
  FUZZ_CHECK(eng::Prefs::GetString(outbreak::WeaponManager::kWeaponStringKey) == written, "the saved string differs");

  outbreak::WeaponManager again;
  again.weapons = Catalogue();
  again.InitWeapon();
  for (size_t i = 0; i < m.weapons.size(); ++i)
    FUZZ_CHECK(again.weapons[i].owned == m.weapons[i].owned && again.weapons[i].stars == m.weapons[i].stars,
               "the string written back reads to other records");
  return 0;
}
