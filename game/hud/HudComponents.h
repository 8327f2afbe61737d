#pragma once
// Makes the HUD components known to templates:
//
//   {"type": "SimpleHUD", "hpSlider": "HudCanvas/Health/Fill", "clipBtn": "HudCanvas/Weapon",
//    "pickUpMessageList": ["UIInterface/HUD/PickHealth@96x96", ...], "waitForRevivalTime": 5, ...}
//   {"type": "PartnerItem", "partIcon": "Icon", "sliderHp": "Bar/Fill", ...}
//   {"type": "NameTips", "AssistedTargetingRadius": 1}
//
// pickUpMessageList holds sprite resource paths (below content/sprites),
// optionally with a raster size "path@WxH". The player and its weapon
// inventory are found at run time.
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterHudComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
