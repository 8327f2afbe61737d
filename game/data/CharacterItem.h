#pragma once
// The playable soldiers: one record per character, in a fixed list whose
// order is the characters' ids. The list is content ("data/Characters.json");
// ownership is kept in the store by the character manager, not here.
#include <string>
#include <vector>

namespace outbreak {

struct CharacterItem {
  int id = 0;                 // index in the list; the equipped index refers to it
  int shopType = 0;           // 1: special quality
  std::string displayName;    // also names its match model "PlayerInGame/<displayName>"
  std::string shopGunSprite;  // portrait in the menus and reward notices
  std::string gameSprite;     // picture in matches (the partner panel)
  bool owned = false;
  int price = 100;      // coins; 0 or less: not for sale
  int rewardTimes = 0;  // videos that get it free; 0: not offered
  int bullet = 0;       // extra ammunition
  int power = 0;        // extra damage
  float fireRate = 0;   // seconds taken off the fire interval
  int stars = 1;        // 1 to 3

  bool isBulletAdd() const { return bullet > 0; }
  bool isPoweAdd() const { return power > 0; }
  bool isFirerateAdd() const { return fireRate > 0; }
  bool operator==(const CharacterItem&) const = default;
};

// The default list file below the content root.
constexpr const char* kCharacterListFile = "data/Characters.json";

// Reads the character list (a JSON array of records, comments allowed; the
// format is in content/README.md). A missing or unreadable file, or a list
// that is not an array, logs an error and gives an empty list. A field of the
// wrong kind is logged and keeps its default (a record is never dropped, so
// ids stay positions; an entry that is not an object becomes a default
// record); a record whose id is missing or does not match its position is
// logged and given its position. Also logged, record kept: unknown fields,
// negative rewardTimes or bonuses (0 used), stars outside 1..3 (clamped), a
// displayName that is empty, can't be a file name or repeats an earlier one.
std::vector<CharacterItem> LoadCharacterList(const std::string& relativeFile = kCharacterListFile);

}  // namespace outbreak
