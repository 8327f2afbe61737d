#pragma once
// Start-up of the advertising service.
//
//   RegisterAdsComponents(registry);   // with the other component types, before content loads
//   InstallAdvertising(world);         // once, when the game starts (the object outlives scenes)
//
// Content may also hold the component, with its two unit settings:
//   {"type": "GoogleMobileAdsDemoScript", "adUnitRewardId_High": "...", "adUnitRewardId_Low": "..."}
#include <memory>

namespace eng {
class ComponentRegistry;
class World;
}  // namespace eng

namespace outbreak {

class GoogleMobileAdsDemoScript;
class IAdNetwork;

void RegisterAdsComponents(eng::ComponentRegistry& registry);

// Creates "GoogleMobileAdsDemoScript" on an object kept across scene loads,
// talking to `network` (none: the local stand-in, set up from the
// environment). When a live one exists already it is returned unchanged and
// `network` is not used.
GoogleMobileAdsDemoScript* InstallAdvertising(eng::World& world, std::shared_ptr<IAdNetwork> network = nullptr);

}  // namespace outbreak
