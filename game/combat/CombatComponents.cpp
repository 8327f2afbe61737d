#include "game/combat/CombatComponents.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/LocationDamage.h"
#include "game/combat/ZombieExplosion.h"
#include "game/combat/projectiles/ChangeHandSkins.h"
#include "game/combat/projectiles/GrenadeObject.h"
#include "game/combat/projectiles/M79BulletObject.h"
#include "game/combat/projectiles/NormalBullet.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/RemoveBody.h"

namespace outbreak {

namespace {
std::shared_ptr<eng::AudioClip> Clip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

void RegisterCombatComponents(eng::ComponentRegistry& r) {
  r.Register<CharacterDamage>("CharacterDamage")
      .Field("IsShowHp", &CharacterDamage::IsShowHp)
      .Field("AIComponent", &CharacterDamage::AIComponent)
      .Field("RemoveBodyComponent", &CharacterDamage::RemoveBodyComponent)
      .Field("hitPoints", &CharacterDamage::hitPoints)
      .Field("attackForce", &CharacterDamage::attackForce)
      .Field("gunItem", &CharacterDamage::gunItem)
      .Field("gunObj", &CharacterDamage::gunObj)
      .Field("gunClonePosition", &CharacterDamage::gunClonePosition)
      .Field("gunItemRotation", &CharacterDamage::gunItemRotation)
      .Field("deadReplacement", &CharacterDamage::deadReplacement)
      .Property<std::string>("dieSound", [](CharacterDamage& d, std::string p) { d.dieSound = Clip(p); })
      .Property<std::string>("hurtSound", [](CharacterDamage& d, std::string p) { d.hurtSound = Clip(p); })
      .Field("notParent", &CharacterDamage::notParent)
      .Field("removeBody", &CharacterDamage::removeBody)
      .Field("bodyStayTime", &CharacterDamage::bodyStayTime)
      .Field("gunStayTime", &CharacterDamage::gunStayTime)
      .Field("sloMoDeathChance", &CharacterDamage::sloMoDeathChance)
      .Field("sloMoDeathTime", &CharacterDamage::sloMoDeathTime)
      .Field("raymask", &CharacterDamage::raymask)
      .Field("sloMoBackstab", &CharacterDamage::sloMoBackstab)
      .Field("sloMoBackstabTime", &CharacterDamage::sloMoBackstabTime);
  r.Register<LocationDamage>("LocationDamage")
      .Field("AIComponent", &LocationDamage::AIComponent)
      .Field("damageMultiplier", &LocationDamage::damageMultiplier)
      .Field("damageForce", &LocationDamage::damageForce)
      .Property<std::string>("headShot", [](LocationDamage& l, std::string p) { l.headShot = Clip(p); })
      .Field("sloMoKillChance", &LocationDamage::sloMoKillChance)
      .Field("sloMoTime", &LocationDamage::sloMoTime)
      .Field("thisRigidBody", &LocationDamage::thisRigidBody);
  r.Register<ZombieExplosion>("ZombieExplosion")
      .Field("explosionDamage", &ZombieExplosion::explosionDamage)
      .Field("damageDelay", &ZombieExplosion::damageDelay)
      .Field("blastForce", &ZombieExplosion::blastForce)
      .Field("radius", &ZombieExplosion::radius)
      .Field("blastMask", &ZombieExplosion::blastMask)
      .Field("obstructionMask", &ZombieExplosion::obstructionMask)
      .Property<std::string>("bombClip", [](ZombieExplosion& z, std::string p) { z.bombClip = Clip(p); })
      .Field("effectParticles", &ZombieExplosion::effectParticles);

  r.Register<M79BulletObject>("M79BulletObject")
      .Field("damageSphere", &M79BulletObject::damageSphere)
      .Field("myRigidbody", &M79BulletObject::myRigidbody)
      .Field("damage", &M79BulletObject::damage)
      .Field("hitCheckDist", &M79BulletObject::hitCheckDist)
      .Field("rayMask", &M79BulletObject::rayMask)
      .Field("waitDuration", &M79BulletObject::waitDuration)
      .Field("drawHelperGizmos", &M79BulletObject::drawHelperGizmos)
      .Field("objectPoolIndex", &M79BulletObject::objectPoolIndex)
      .Field("force", &M79BulletObject::force)
      .Field("ExplosiveObjectComponent", &M79BulletObject::ExplosiveObjectComponent)
      .Field("visualRoot", &M79BulletObject::visualRoot)
      .Field("visibleDelay", &M79BulletObject::visibleDelay)
      .Field("maxFlightTime", &M79BulletObject::maxFlightTime);

  r.Register<NormalBullet>("NormalBullet")
      .Field("objectPoolIndex", &NormalBullet::objectPoolIndex)
      .Field("waitDuration", &NormalBullet::waitDuration)
      .Field("bulletSpeed", &NormalBullet::bulletSpeed)
      .Field("direction", &NormalBullet::direction)
      .Field("isFire", &NormalBullet::isFire);

  r.Register<GrenadeObject>("GrenadeObject")
      .Field("fuseTime", &GrenadeObject::fuseTime)
      .Field("objectPoolIndex", &GrenadeObject::objectPoolIndex)
      .Field("waitDuration", &GrenadeObject::waitDuration)
      .Field("myRigidbody", &GrenadeObject::myRigidbody)
      .Field("ExplosiveObjectComponent", &GrenadeObject::ExplosiveObjectComponent)
      .Field("visualRoot", &GrenadeObject::visualRoot)
      .Property<std::string>("bounceSound", [](GrenadeObject& g, std::string p) { g.bounceSound = Clip(p); })
      .Field("bounceMinSpeed", &GrenadeObject::bounceMinSpeed);

  r.Register<ChangeHandSkins>("ChangeHandSkins")
      .Field("weaponName", &ChangeHandSkins::weaponName)
      .Field("spawnPoint", &ChangeHandSkins::spawnPoint);
}

}  // namespace outbreak
