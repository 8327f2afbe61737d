/*
 * Hands the registry to the Reflect of each combat component in turn, so that a component's
 * template name and settable fields are declared beside its class; a component left out here is
 * not registered by this call.
 */
#include "game/combat/CombatComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/LocationDamage.h"
#include "game/combat/ZombieExplosion.h"
#include "game/combat/projectiles/ChangeHandSkins.h"
#include "game/combat/projectiles/GrenadeObject.h"
#include "game/combat/projectiles/M79BulletObject.h"
#include "game/combat/projectiles/NormalBullet.h"

namespace outbreak {

void RegisterCombatComponents(eng::ComponentRegistry& r) {
  CharacterDamage::Reflect(r);
  LocationDamage::Reflect(r);
  ZombieExplosion::Reflect(r);
  M79BulletObject::Reflect(r);
  NormalBullet::Reflect(r);
  GrenadeObject::Reflect(r);
  ChangeHandSkins::Reflect(r);
}

}  // namespace outbreak
