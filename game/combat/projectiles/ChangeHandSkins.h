#pragma once
// Puts the selected character's hands on a first-person weapon: when its
// object is created it loads the hand model of `weaponName` of the character
// the player has equipped and places it under `spawnPoint`; that model
// becomes the WeaponBehavior's weaponMesh (before the weapon starts).
//
// Hand models are templates named by the character's displayName in
// data/Characters.json. The shared set, used by every weapon, is
// "WeaponInGame/Hands/<displayName>" ("WeaponInGame/Hands/Rookie"); a weapon
// that needs its own grip may have "WeaponInGame/<weaponName>/<displayName>",
// which wins over the shared one. When the character list can't name the
// character, the model at the character's index (folders in name order) is
// used. With no model found the weapon keeps the mesh of its template.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/ObjectTree.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ChangeHandSkins : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr const char* kSharedHands = "Hands";  // below "WeaponInGame/"

  // Filled only when the model is picked by index (every model of the folder).
  std::vector<eng::TemplatePtr> skinList = std::vector<eng::TemplatePtr>(6);
  eng::Ref<eng::GameObject> skinObj;  // the model placed, once placed
  std::string weaponName = "USP";
  eng::Ref<eng::Transform> spawnPoint;  // this object when unset

  // The hand model for a character (index in the character list), or null.
  eng::TemplatePtr PickHands(int characterIndex);

  void Awake() override;
};

}  // namespace outbreak
