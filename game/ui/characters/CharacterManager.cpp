/*
 * Loads the character list once, marks the owned entries from a string of digits in the
 * preferences and writes that string back. Awake claims Instance, then reads the list, then the
 * ownership, because the digits are applied by position in that list. Other code sets the owned
 * flags directly in characters, so a change is stored only once Save2File runs.
 */
#include "game/ui/characters/CharacterManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<CharacterManager> CharacterManager::Instance;

namespace {
// The first and fourth soldiers are the free starters.
constexpr int kAlwaysOwned[] = {0, 3};
}  // namespace

CharacterManager* CharacterManager::GetOrCreate(eng::World& world) {
  if (CharacterManager* m = Instance.get()) return m;
  eng::GameObject* obj = world.CreateObject("CharacterManager");
  world.DontDestroyOnLoad(obj);
  return obj->AddComponent<CharacterManager>();
}

void CharacterManager::Awake() {
  if (Instance) {
    eng::Log::Warning("CharacterManager: another manager is already running; this one stays passive.");
    return;
  }
  Instance = eng::Ref<CharacterManager>(this);
  characters = LoadCharacterList(listFile);
  LoadOwnership();
  _loaded = true;
}

// Digits are matched by list position, not by id. A string shorter than the list leaves the rest
// unowned: "01" with four characters reads as 0100, and the starters below turn that into 1101.
void CharacterManager::LoadOwnership() {
  const std::string stored = eng::Prefs::GetString(kStoreKey, "");
  if (stored.empty()) {
    // First run: only the first soldier, and the string written at once.
    for (size_t i = 0; i < characters.size(); ++i) characters[i].owned = i == 0;
    Save2File(false);
  } else {
    bool odd = false;
    for (size_t i = 0; i < characters.size(); ++i) {
      characters[i].owned = i < stored.size() && stored[i] != '0';
      if (i < stored.size() && stored[i] != '0' && stored[i] != '1') odd = true;
    }
    if (odd)
      eng::Log::Warning("CharacterManager: the stored ownership \"" + stored +
                        "\" holds digits other than 0 and 1; they count as owned.");
  }
  // Runs after the stored digits so that they cannot take a starter away; the bound check covers
  // lists of fewer than four entries.
  for (int i : kAlwaysOwned)
    if (i < static_cast<int>(characters.size())) characters[static_cast<size_t>(i)].owned = true;
}

std::string CharacterManager::OwnershipString() const {
  std::string s;
  s.reserve(characters.size());
  for (const CharacterItem& c : characters) s += c.owned ? '1' : '0';
  return s;
}

void CharacterManager::Save2File(bool isUpload) {
  // A passive manager has loaded no list, so its empty string would wipe the stored ownership.
  if (Instance.get() != this) return;
  eng::Prefs::SetString(kStoreKey, OwnershipString());
  if (isUpload) Events().TriggerEvent(EventStringEnum::OnUploadToCloud);
}

CharacterItem* CharacterManager::Find(int id) {
  for (CharacterItem& c : characters)
    if (c.id == id) return &c;
  return nullptr;
}

const CharacterItem* CharacterManager::Find(int id) const {
  for (const CharacterItem& c : characters)
    if (c.id == id) return &c;
  return nullptr;
}

void CharacterManager::OnDisable() {
  // _loaded is set last in Awake, so a manager disabled before that writes nothing.
  if (_loaded && Instance.get() == this) Save2File(false);
}

void CharacterManager::Reflect(eng::ComponentRegistry& r) {
  r.Register<CharacterManager>("CharacterManager").Field("listFile", &CharacterManager::listFile);
}

}  // namespace outbreak
