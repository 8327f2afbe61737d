/*
 * Copies a template's blast settings once and supplies each flight with an ExplosiveObject that
 * has not gone off yet. Capture comes first, since Ready fills a replacement from the copied
 * values; Detonate then sets off what Ready returned.
 */
#include "game/combat/projectiles/ProjectileBlast.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/effects/ImpactEffects.h"

namespace outbreak {

void ProjectileBlast::Capture(ExplosiveObject* current, const char* owner) {
  captured_ = true;
  if (!current) {
    eng::Log::Error(eng::Str(owner, " has no ExplosiveObject; its blast uses the default settings"));
    return;
  }
  blast_ = current->blast;
  hitPoints_ = current->hitPoints;
  chainDelay_ = current->chainDelay;
  burstParticles_ = current->burstParticles;
  effectLifetime_ = current->effectLifetime;
  sound_ = current->explosionSound;
  if (current->destroyOnExplode) {
    eng::Log::Warning(eng::Str(owner, ": its ExplosiveObject would destroy the pooled object; it is kept instead"));
    current->destroyOnExplode = false;
  }
}

ExplosiveObject* ProjectileBlast::Ready(eng::GameObject* obj, ExplosiveObject* current) {
  // An unused object keeps its own settings; only destroyOnExplode is forced off, so the pooled
  // object outlives the blast.
  if (current && !current->armed() && !current->exploded()) {
    current->destroyOnExplode = false;
    return current;
  }
  if (current)
    if (eng::World* w = obj->world()) w->Destroy(current);
  auto* e = obj->AddComponent<ExplosiveObject>();
  e->hitPoints = hitPoints_;
  e->blast = blast_;
  e->chainDelay = chainDelay_;
  e->burstParticles = burstParticles_;
  e->effectLifetime = effectLifetime_;
  e->explosionSound = sound_;
  e->destroyOnExplode = false;
  return e;
}

// The damage is at least 1 even when hitPoints is negative: 1 gives 2, -5 gives 1.
void ProjectileBlast::Detonate(ExplosiveObject* e, eng::GameObject* attacker) {
  if (!e || e->armed() || e->exploded()) return;
  // Read before the damage is applied, so the burst appears where the grenade went off whatever
  // ApplyDamage does to the object.
  eng::Vec3 at = e->transform()->position();
  // Enough to set it off, as the launcher's hit would.
  e->ApplyDamage(std::max(e->hitPoints, 0.f) + 1, -1, attacker, false, e->blast.killType);
  if (e->burstParticles <= 0)
    if (ImpactEffects* fx = ImpactEffects::instance.get()) fx->ZombieExplosionEffect(at);
}

}  // namespace outbreak
