#include "game/ui/characters/CharacterComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"
#include "game/ui/characters/CharacterMenu.h"
#include "game/ui/characters/CharacterPlane.h"
#include "game/ui/characters/ShopCharacterScript.h"

namespace outbreak {

void RegisterCharacterComponents(eng::ComponentRegistry& r) {
  auto plane = r.Register<CharacterPlane>("CharacterPlane");
  RegisterWindowFields(plane).Field("characterItemTemplate", &CharacterPlane::characterItemTemplate);
  r.Register<ShopCharacterScript>("ShopCharacterScript");
  r.Register<CharacterMenu>("CharacterMenu");
  r.Register<CharacterMenuPlayer>("CharacterMenuPlayer").Field("_weaponName", &CharacterMenuPlayer::_weaponName);
}

}  // namespace outbreak
