#pragma once
// Makes the hub's components known to the menu scene:
//
//   {"type": "MapChoosePlane", "_mapBtn": "HubCanvas/MainPlane/Button_Map", ...,
//    "_tiShiSignIn": ".../Button_Sign/TiShi", "turtoiFirstPlayObj": "..."}
//   {"type": "ZhenYingMouseDown", "viewCamera": "Main Camera"}   // beside the soldier's collider
//
// The menu scene also holds the audio manager and the helper object, so
// their types are registered here when nobody has done so yet:
//   {"type": "AudioManager"}, {"type": "GameUtility"}
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterHubComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
