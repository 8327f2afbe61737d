/*
 * Ties the hub window and the soldier's press handler to the type and field names that scene data
 * uses. The hub's fields are spelled out here on top of the shared window fields, while the
 * soldier's handler lists its own through Reflect.
 */
#include "game/ui/hub/HubComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "game/ui/hub/ZhenYingMouseDown.h"
#include "game/ui/notices/AssetCoin.h"

namespace outbreak {

void RegisterHubComponents(eng::ComponentRegistry& r) {
  // MapChoosePlane::Reflect holds the same list under the same type name, so a field added,
  // renamed or removed here has to change there as well, or the two ways of registering the hub
  // will accept different scene data.
  auto hub = r.Register<MapChoosePlane>("MapChoosePlane");
  RegisterWindowFields(hub)
      .Field("_mapBtn", &MapChoosePlane::_mapBtn)
      .Field("_shopBtn", &MapChoosePlane::_shopBtn)
      .Field("_rankBtn", &MapChoosePlane::_rankBtn)
      .Field("_settingBtn", &MapChoosePlane::_settingBtn)
      .Field("_videoRewardBtn", &MapChoosePlane::_videoRewardBtn)
      .Field("_rateBtn", &MapChoosePlane::_rateBtn)
      .Field("_signBtn", &MapChoosePlane::_signBtn)
      .Field("_luckDrawBtn", &MapChoosePlane::_luckDrawBtn)
      .Field("_skinBtn", &MapChoosePlane::_skinBtn)
      .Field("_dailyTaskBtn", &MapChoosePlane::_dailyTaskBtn)
      .Field("_selfInfoBtn", &MapChoosePlane::_selfInfoBtn)
      .Field("_quitGameBtn", &MapChoosePlane::_quitGameBtn)
      .Field("_selfHeadImg", &MapChoosePlane::_selfHeadImg)
      .Field("_selfNameTxt", &MapChoosePlane::_selfNameTxt)
      .Field("_tiShiWeaponUpdate", &MapChoosePlane::_tiShiWeaponUpdate)
      .Field("_tiShiSignIn", &MapChoosePlane::_tiShiSignIn)
      .Field("_tiShiRoTate", &MapChoosePlane::_tiShiRoTate)
      .Field("_tiShiTask", &MapChoosePlane::_tiShiTask)
      .Field("turtoiFirstPlayObj", &MapChoosePlane::turtoiFirstPlayObj);
  ZhenYingMouseDown::Reflect(r);
}

}  // namespace outbreak
