#include "game/ui/hub/HubComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "game/ui/hub/ZhenYingMouseDown.h"

namespace outbreak {

void RegisterHubComponents(eng::ComponentRegistry& r) {
  using H = MapChoosePlane;
  auto hub = r.Register<H>("MapChoosePlane");
  RegisterWindowFields(hub)
      .Field("_mapBtn", &H::_mapBtn)
      .Field("_shopBtn", &H::_shopBtn)
      .Field("_rankBtn", &H::_rankBtn)
      .Field("_settingBtn", &H::_settingBtn)
      .Field("_videoRewardBtn", &H::_videoRewardBtn)
      .Field("_rateBtn", &H::_rateBtn)
      .Field("_signBtn", &H::_signBtn)
      .Field("_luckDrawBtn", &H::_luckDrawBtn)
      .Field("_skinBtn", &H::_skinBtn)
      .Field("_dailyTaskBtn", &H::_dailyTaskBtn)
      .Field("_selfInfoBtn", &H::_selfInfoBtn)
      .Field("_quitGameBtn", &H::_quitGameBtn)
      .Field("_selfHeadImg", &H::_selfHeadImg)
      .Field("_selfNameTxt", &H::_selfNameTxt)
      .Field("_tiShiWeaponUpdate", &H::_tiShiWeaponUpdate)
      .Field("_tiShiSignIn", &H::_tiShiSignIn)
      .Field("_tiShiRoTate", &H::_tiShiRoTate)
      .Field("_tiShiTask", &H::_tiShiTask)
      .Field("turtoiFirstPlayObj", &H::turtoiFirstPlayObj);
  r.Register<ZhenYingMouseDown>("ZhenYingMouseDown")
      .Field("viewCamera", &ZhenYingMouseDown::viewCamera)
      .Field("maxDistance", &ZhenYingMouseDown::maxDistance);
}

}  // namespace outbreak
