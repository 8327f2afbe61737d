#pragma once
// The weapon catalogue and the player's weapons: which entries are owned and
// how far each is upgraded. One manager lives in the front-end and one in each
// match scene; the first one alive publishes itself in `Instance` and later
// ones leave it be. Each loads the catalogue (content/data/Weapons.json) and
// the weapon string when it is created, so a change saved in one scene is seen
// in the next.
//
// Weapon string, store key "weapon": one character per catalogue entry in
// catalogue order, "0" not owned, "1".."4" the entry's `stars`. A character
// that is anything else is read as not owned (and logged once), so a damaged
// string can never give a level outside 0..4.
//
// Callers that change `owned` or `stars` (shop, rewards, lucky draw, reward
// cards) change the records in place and then call Save2File(true).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/data/WeaponItem.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class WeaponManager : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr const char* kWeaponStringKey = "weapon";
  // Below the content root.
  static constexpr const char* kCatalogueFile = "data/Weapons.json";

  // The registered manager, or null; cleared when it is destroyed.
  static WeaponManager* Instance;

  // Catalogue order is the weapon string's order; the record with `id` n sits
  // at position n - 1.
  std::vector<WeaponItem> weapons;
  // Display name of the weapon lent for this match ("null" = none), copied
  // from the archive when the manager is created.
  std::string tryWeaponName;

  ~WeaponManager() override;
  // Registers, loads the catalogue, copies the trial weapon and runs
  // InitWeapon, all before any Start, so every reader finds the records ready.
  void Awake() override;
  // Saves without upload; only the registered manager does, so a second
  // manager's stale copy can never overwrite what the first one saved.
  void OnDisable() override;
  void OnDestroy() override;

  // Ownership and levels from the weapon string; an empty string stores a
  // string of zeros. Entries 0 and 1 always end up owned (not saved here).
  void InitWeapon();
  // One character per entry: the entry's level when owned (kept to 1..4),
  // else "0".
  std::string WeaponString() const;
  // Every entry not owned, level 0.
  void InitWeaponSavedString();
  // Stores WeaponString() under "weapon"; with isUpload also raises
  // "On_Upload_To_Cloud" for the cloud save. Refused (logged) while the catalogue is empty: writing an empty
  // string would read back as a fresh install and lose every weapon.
  void Save2File(bool isUpload);
  const std::string& TryWeaponName() const { return tryWeaponName; }
  void SetTryWeaponName(const std::string& name) { tryWeaponName = name; }

  // Replaces `weapons` with the catalogue file's records. A file that can't be
  // read or isn't a catalogue leaves the catalogue empty (logged) and returns
  // false; a damaged record or field is logged and keeps its defaults.
  bool LoadCatalogue();
  // The same on any file / text; `source` names it in log lines.
  static std::optional<std::vector<WeaponItem>> ReadCatalogue(const std::string& file);
  static std::optional<std::vector<WeaponItem>> ParseCatalogue(std::string_view text, const std::string& source);

 private:
  // The last damaged weapon string reported, so one fault is logged once.
  static std::string reportedDamagedString_;
};

// Makes "WeaponManager" known to scenes and templates.
void RegisterWeaponDataComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
