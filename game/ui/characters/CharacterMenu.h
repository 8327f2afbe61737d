#pragma once
// The soldier standing in the hub's street. CharacterMenu holds one display
// model per character and shows only the equipped one; CharacterMenuPlayer,
// on each model, puts the player's first weapon in its hands when it is one
// of the display weapons, else its default one.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/data/WeaponItem.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class CharacterMenuPlayer : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  // The only weapons the display models hold.
  static const std::vector<std::string>& DisplayWeapons();

  std::string _weaponName = "AK47";
  std::string _normalWeaponName;
  std::vector<eng::Ref<eng::GameObject>> _weaponContainerList;
  std::vector<std::string> _nowCloneWeaponName;

  void Awake() override;
  void OnEnable() override;
  // The weapon the model holds for a stored first weapon.
  std::string WeaponFor(int firstWeaponIndex) const;
  void ShowWeapon(const std::string& name);
  // The attachment point showing now, or null.
  eng::GameObject* ShownContainer() const;
};

class CharacterMenu : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  // Display models, one per character index; built from the character list
  // ("CharacterModel/<displayName>") when the scene gives none.
  std::vector<eng::Ref<eng::GameObject>> playerList;

  void Awake() override;
  void OnEnable() override;
  // Shows only the equipped soldier (a stored index outside the list: the
  // first, logged once) with the first weapon in his hands; the hub calls it
  // again when its windows close, since the soldier stays in the street
  // meanwhile.
  void Refresh();
  eng::GameObject* Shown() const;
};

// The equipped character's index, kept inside the list: an index outside
// 0..count-1 gives 0 (logged once per bad value).
int EquippedIndex(int count);

}  // namespace outbreak
