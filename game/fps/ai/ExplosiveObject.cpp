#include "game/fps/ai/ExplosiveObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace outbreak {

void ExplosiveObject::ApplyDamage(float damage, int, eng::GameObject*, bool, KillType) {
  if (armed_ || exploded_ || damage <= 0) return;
  hitPoints -= damage;
  if (hitPoints > 0) return;
  hitPoints = 0;
  Arm(chainDelay);
}

void ExplosiveObject::Arm(float delay) {
  if (armed_ || exploded_) return;
  armed_ = true;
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
    if (!info.hitCollider || info.hitCollider->layer() != kDamageDefaultLayer) return {};
    ApplyDamage(info.amount, 0, info.attacker, false, KillType::ShotGun);
    DamageResult r{true, info.amount};
    r.hitMarker = true;
    return r;
  }
  ApplyDamage(info.amount, info.attackerId, info.attacker, info.isMelee, info.killType);
  return {true, info.amount};
}

}  // namespace outbreak
