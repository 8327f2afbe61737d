/*
 * Registers the advertising component type and puts one instance on an object that survives scene
 * loads, reusing a live one.
 */
#include "game/services/ads/AdsSetup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"

namespace outbreak {

void RegisterAdsComponents(eng::ComponentRegistry& registry) { GoogleMobileAdsDemoScript::Reflect(registry); }

GoogleMobileAdsDemoScript* InstallAdvertising(eng::World& world, std::shared_ptr<IAdNetwork> network) {
  if (GoogleMobileAdsDemoScript* existing = GoogleMobileAdsDemoScript::Instance.get()) return existing;
  eng::GameObject* g = world.CreateObject("GoogleMobileAdsDemoScript");
  world.DontDestroyOnLoad(g);
  world.BeginConstruction();
  auto* ads = g->AddComponent<GoogleMobileAdsDemoScript>();
  // Has to happen before the component's Start, which otherwise makes its own LocalAdNetwork and
  // has later calls to SetAdNetwork ignored.
  if (network) ads->SetAdNetwork(std::move(network));
  world.EndConstruction();
  return ads;
}

}  // namespace outbreak
