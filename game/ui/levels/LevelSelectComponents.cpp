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
  using B = MapBotMatchPlane;
  r.Register<B>("MapBotMatchPlane")
      .Field("_teamMatchBtn", &B::_teamMatchBtn)
      .Field("_soloMatchBtn", &B::_soloMatchBtn)
      .Field("_teamMatchSelected", &B::_teamMatchSelected)
      .Field("_soloMatchSelected", &B::_soloMatchSelected)
      .Field("_arenaBtns", &B::_arenaBtns)
      .Field("_arenaSelected", &B::_arenaSelected)
      .Field("arenaNames", &B::arenaNames);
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

  r.Register<MapNormalLevelPlane>("MapNormalLevelPlane")
      .Field("_normalTitleList", &MapNormalLevelPlane::_normalTitleList)
      .Field("_levelItemList", &MapNormalLevelPlane::_levelItemList)
      .Field("_mapNormalContent", &MapNormalLevelPlane::_mapNormalContent)
      .Field("_goldRewardTxt", &MapNormalLevelPlane::_goldRewardTxt)
      .Field("_ticketRewardObj", &MapNormalLevelPlane::_ticketRewardObj)
      .Field("_ticketRewardTxt", &MapNormalLevelPlane::_ticketRewardTxt)
      .Field("speedX", &MapNormalLevelPlane::speedX)
      .Field("speedY", &MapNormalLevelPlane::speedY);

  r.Register<MapNormalTitleBtn>("MapNormalTitleBtn")
      .Field("mapName", &MapNormalTitleBtn::mapName)
      .Field("index", &MapNormalTitleBtn::index)
      .Field("_selectObj", &MapNormalTitleBtn::_selectObj)
      .Field("_completeText", &MapNormalTitleBtn::_completeText)
      .Field("_completeSlider", &MapNormalTitleBtn::_completeSlider)
      .Field("btn", &MapNormalTitleBtn::btn);

  r.Register<MapNormalLevelItem>("MapNormalLevelItem").Field("_id", &MapNormalLevelItem::_id);

  r.Register<MapChooseBtn>("MapChooseBtn")
      .Field("mapIndex", &MapChooseBtn::mapIndex)
      .Field("_mapName", &MapChooseBtn::_mapName)
      .Field("lockedImg", &MapChooseBtn::lockedImg);

  r.Register<MapTeamLevelPlane>("MapTeamLevelPlane")
      .Field("_limitTimeTxt", &MapTeamLevelPlane::_limitTimeTxt)
      .Field("_rewardImg", &MapTeamLevelPlane::_rewardImg)
      .Field("_rewardTicket", &MapTeamLevelPlane::_rewardTicket)
      .Field("_rewardList", &MapTeamLevelPlane::_rewardList)
      .Field("winsTxt", &MapTeamLevelPlane::winsTxt)
      .Field("GetRewardBtn", &MapTeamLevelPlane::GetRewardBtn)
      .Field("_completeSlider", &MapTeamLevelPlane::_completeSlider);

  r.Register<CharacterManager>("CharacterManager").Field("listFile", &CharacterManager::listFile);
}

}  // namespace outbreak
