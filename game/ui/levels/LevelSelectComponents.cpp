/*
 * Makes the level selection's components and the character manager available by calling each
 * type's own Reflect. Field names therefore live beside their types, and a new component of this
 * window needs its call added here before scene data can name it.
 */
#include "game/ui/levels/LevelSelectComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/ui/characters/CharacterManager.h"
#include "game/ui/levels/MapChooseBtn.h"
#include "game/ui/levels/MapBotMatchPlane.h"
#include "game/ui/levels/MapLevelPlane.h"
#include "game/ui/levels/MapNormalLevelItem.h"
#include "game/ui/levels/MapNormalLevelPlane.h"
#include "game/ui/levels/MapNormalTitleBtn.h"
#include "game/ui/levels/MapTeamLevelPlane.h"

namespace outbreak {

void RegisterLevelSelectComponents(eng::ComponentRegistry& r) {
  MapLevelPlane::Reflect(r);

  MapNormalLevelPlane::Reflect(r);

  MapNormalTitleBtn::Reflect(r);

  MapNormalLevelItem::Reflect(r);

  MapChooseBtn::Reflect(r);

  MapTeamLevelPlane::Reflect(r);

  MapBotMatchPlane::Reflect(r);

  CharacterManager::Reflect(r);
}

}  // namespace outbreak
