/*
 * Registers the four component types of the pickups by calling each one's Reflect function.
 */
#include "game/match/pickups/PickupComponents.h"

#include "game/match/pickups/Pickups.h"

namespace outbreak {

void RegisterPickupComponents(eng::ComponentRegistry& r) {
  AmmoPickup::Reflect(r);
  HealthPickup::Reflect(r);
  RanomPickUp::Reflect(r);
  EdgeClimbTriggerActivate::Reflect(r);
}

}  // namespace outbreak
