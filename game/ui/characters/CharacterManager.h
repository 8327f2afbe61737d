#pragma once
// Which soldiers the player owns. One manager per run, on an object kept
// across scenes; it reads the character list and the ownership string when it
// is created and writes the string on every change and when it is disabled.
//
// The string lives under the store key "character": one digit per list entry,
// "1" owned, "0" not ("1001": the first and fourth of four owned). Characters
// 0 and 3 are always owned.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/CharacterItem.h"

namespace eng {
class World;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class CharacterManager : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr const char* kStoreKey = "character";

  // The first manager created; a later one stays passive (it neither reads
  // nor writes the store) so two lists can never overwrite each other.
  static eng::Ref<CharacterManager> Instance;
  // Asks the games service to save to the cloud after a change; empty = skipped.

  // The character list, in id order.
  std::vector<CharacterItem> characters;
  // Where the list is read from, below the content root.
  std::string listFile = kCharacterListFile;

  // The live manager, or a new one on a kept object when there is none.
  static CharacterManager* GetOrCreate(eng::World& world);

  // Writes the ownership string; with isUpload also asks for a cloud save.
  void Save2File(bool isUpload);
  // The ownership string of `characters` as it would be written.
  std::string OwnershipString() const;
  // The character with this id, or null.
  CharacterItem* Find(int id);
  const CharacterItem* Find(int id) const;

  void Awake() override;
  void OnDisable() override;

 private:
  void LoadOwnership();
  bool _loaded = false;
};

}  // namespace outbreak
