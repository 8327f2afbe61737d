/*
 * Counts an object's hit points down and sets off its blast once. Damage enters through
 * TakeDamage, ApplyDamage subtracts it, and at zero Arm either calls Explode at once or schedules
 * it. The flags armed_ and exploded_ only ever go from false to true, and every step checks them,
 * so repeated hits or a second trigger can't cause a second blast. A blast reaches neighbouring
 * explosives through the same TakeDamage, which is how chains run.
 */
#include "game/fps/ai/ExplosiveObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "game/fps/ai/Mine.h"

namespace outbreak {

void ExplosiveObject::ApplyDamage(float damage, int, eng::GameObject*, bool, KillType) {
  if (armed_ || exploded_ || damage <= 0) return;
  // With 50 hit points, a hit of 30 leaves 20 and a second one arms the object. At the default
  // blast settings a neighbour 4 m away takes about 86, enough to set it off too.
  hitPoints -= damage;
  if (hitPoints > 0) return;
  hitPoints = 0;
  Arm(chainDelay);
}

void ExplosiveObject::Arm(float delay) {
  if (armed_ || exploded_) return;
  armed_ = true;
  // A direct Explode call during the delay is harmless to the timer: when it fires, exploded_ is
  // already set and Explode returns.
  if (delay <= 0)
    Explode();
  else
    Invoke("Explode", delay, [this] { Explode(); });
}

void ExplosiveObject::Explode() {
  if (exploded_) return;
  // Set first: the blast reaches this object's own colliders' neighbours,
  // which may call back before it returns.
  exploded_ = true;
  armed_ = true;
  eng::Vec3 center = transform()->position();
  lastHits_ = Explosion::Blast(center, blast, gameObject());
  Explosion::Effect(center, burstParticles, effectLifetime, explosionSound);
  if (destroyOnExplode) world()->Destroy(gameObject());
}

DamageResult ExplosiveObject::TakeDamage(const DamageInfo& info) {
  if (info.source == DamageSource::Shot) {
    // Refusing the shot with an empty result lets Damage go on to the next receiver or parent.
    if (!info.hitCollider || info.hitCollider->layer() != kDamageDefaultLayer) return {};
    ApplyDamage(info.amount, 0, info.attacker, false, KillType::ShotGun);
    DamageResult r{true, info.amount};
    r.hitMarker = true;
    return r;
  }
  ApplyDamage(info.amount, info.attackerId, info.attacker, info.isMelee, info.killType);
  return {true, info.amount};
}

namespace {
std::shared_ptr<eng::AudioClip> ExplosionClip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}

}  // namespace

// The blast values need setters because they sit inside the nested BlastSettings, which a pointer
// to a member of T can't reach.
template <class T>
void ExplosiveObject::ReflectFields(eng::ComponentTypeBuilder<T>& b) {
  b.Field("hitPoints", &T::hitPoints)
      .template Property<float>("radius", [](T& e, float v) { e.blast.radius = v; })
      .template Property<float>("explosionDamage", [](T& e, float v) { e.blast.damage = v; })
      .template Property<float>("blastForce", [](T& e, float v) { e.blast.force = v; })
      .template Property<float>("upwardsModifier", [](T& e, float v) { e.blast.upwardsModifier = v; })
      .template Property<int>("blastMask", [](T& e, int v) { e.blast.mask = v; })
      .Field("chainDelay", &T::chainDelay)
      .Field("burstParticles", &T::burstParticles)
      .Field("effectLifetime", &T::effectLifetime)
      .Field("destroyOnExplode", &T::destroyOnExplode)
      .template Property<std::string>("explosionSound",
                                      [](T& e, std::string p) { e.explosionSound = ExplosionClip(p); });
}
// The template body is visible only in this source file, so each type used elsewhere needs its
// instantiation here; Mine.cpp would not link without the second one.
template void ExplosiveObject::ReflectFields(eng::ComponentTypeBuilder<ExplosiveObject>&);
template void ExplosiveObject::ReflectFields(eng::ComponentTypeBuilder<Mine>&);

void ExplosiveObject::Reflect(eng::ComponentRegistry& r) {
  auto explosive = r.Register<ExplosiveObject>("ExplosiveObject");
  ReflectFields(explosive);
}

}  // namespace outbreak
