#include "game/ui/levels/LevelSelectComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"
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
  auto window = r.Register<MapLevelPlane>("MapLevelPlane");
  RegisterWindowFields(window)
      .Field("_mapList", &MapLevelPlane::_mapList)
      .Field("_modeChoicePanel", &MapLevelPlane::_modeChoicePanel)
      .Field("_modeEffect", &MapLevelPlane::_modeEffect)
      .Field("_playBtn", &MapLevelPlane::_playBtn)
      .Field("_normalBtn", &MapLevelPlane::_normalBtn)
      .Field("_teamTypeBtn", &MapLevelPlane::_teamTypeBtn)
      .Field("_soloTypeBtn", &MapLevelPlane::_soloTypeBtn)
      .Field("_unLockMapBtn", &MapLevelPlane::_unLockMapBtn)
      .Field("_closeLockMapBtn", &MapLevelPlane::_closeLockMapBtn)
      .Field("_lockTips", &MapLevelPlane::_lockTips)
      .Field("turtoiFirstPlayObj", &MapLevelPlane::turtoiFirstPlayObj)
      .Field("turtoiTeamModeObj", &MapLevelPlane::turtoiTeamModeObj);

  MapNormalLevelPlane::Reflect(r);

  MapNormalTitleBtn::Reflect(r);

  MapNormalLevelItem::Reflect(r);

  MapChooseBtn::Reflect(r);

  MapTeamLevelPlane::Reflect(r);

  MapBotMatchPlane::Reflect(r);

  CharacterManager::Reflect(r);
}

}  // namespace outbreak
