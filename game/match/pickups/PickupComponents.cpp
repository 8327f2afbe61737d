#include "game/match/pickups/PickupComponents.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/match/pickups/Pickups.h"

namespace outbreak {

namespace {
std::shared_ptr<eng::AudioClip> Clip(const std::string& path) { return path.empty() ? nullptr : eng::Audio::Load(path); }

template <class T>
void CommonFields(eng::ComponentTypeBuilder<T>& b) {
  b.Field("removeOnUse", &T::removeOnUse)
      .template Property<std::string>("pickupSound", [](T& p, std::string s) { p.pickupSound = Clip(s); })
      .template Property<std::string>("fullSound", [](T& p, std::string s) { p.fullSound = Clip(s); });
}
}  // namespace

void RegisterPickupComponents(eng::ComponentRegistry& r) {
  auto ammo = r.Register<AmmoPickup>("AmmoPickup");
  CommonFields(ammo);
  ammo.Field("weaponObj", &AmmoPickup::weaponObj)
      .Field("weaponNumber", &AmmoPickup::weaponNumber)
      .Field("objectPoolIndex", &AmmoPickup::objectPoolIndex)
      .Field("ammoToAdd", &AmmoPickup::ammoToAdd)
      .Field("ammoPickupReticle", &AmmoPickup::ammoPickupReticle);
  auto health = r.Register<HealthPickup>("HealthPickup");
  CommonFields(health);
  health.Field("healthToAdd", &HealthPickup::healthToAdd).Field("healthPickupReticle", &HealthPickup::healthPickupReticle);
  r.Register<RanomPickUp>("RanomPickUp")
      .Field("randomNums", &RanomPickUp::randomNums)
      .Field("items", &RanomPickUp::items);
  r.Register<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate")
      .Field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

}  // namespace outbreak
