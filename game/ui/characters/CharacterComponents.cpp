/*
 * Passes one registry to the Reflect of each component type used by the character screens, which
 * registers its own name and fields.
 */
#include "game/ui/characters/CharacterComponents.h"

#include "game/ui/characters/CharacterMenu.h"
#include "game/ui/characters/CharacterPlane.h"
#include "game/ui/characters/ShopCharacterScript.h"

namespace outbreak {

void RegisterCharacterComponents(eng::ComponentRegistry& r) {
  CharacterPlane::Reflect(r);
  ShopCharacterScript::Reflect(r);
  CharacterMenu::Reflect(r);
  CharacterMenuPlayer::Reflect(r);
}

}  // namespace outbreak
