/*
 * Finds who takes a hit by climbing from the struck object through its parents. Damage offers the
 * hit to each receiver until one takes it, while FindDamageable picks the nearest one that accepts
 * more than shots, and DamageObject builds the record for that one.
 */
#include "game/fps/ai/IDamageable.h"

#include "engine/core/Transform.h"

namespace outbreak {

IDamageable* FindDamageable(eng::GameObject* obj) {
  // An object already queued for destruction takes no more hits.
  if (!obj || obj->destroyQueued()) return nullptr;
  for (eng::GameObject* g = obj; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    for (IDamageable* d : g->GetComponents<IDamageable>())
      if (!d->TakesOnlyShots()) return d;
  return nullptr;
}

DamageResult Damage(eng::GameObject* obj, const DamageInfo& info) {
  if (!obj || obj->destroyQueued()) return {};
  for (eng::GameObject* g = obj; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    for (IDamageable* d : g->GetComponents<IDamageable>())
      if (DamageResult r = d->TakeDamage(info); r.taken) return r;
  return {};
}

bool DamageObject(eng::GameObject* obj, float damage, int attackerId, eng::GameObject* attacker, bool isMelee,
                  KillType killType) {
  IDamageable* d = FindDamageable(obj);
  if (!d) return false;
  DamageInfo info;
  info.amount = damage;
  info.attackerId = attackerId;
  info.attacker = attacker;
  info.isMelee = isMelee;
  info.killType = killType;
  // Set explicitly because receivers branch on the source: ExplosiveObject applies its layer test
  // to shots only.
  info.source = isMelee ? DamageSource::Strike : DamageSource::Blast;
  d->TakeDamage(info);
  return true;
}

}  // namespace outbreak
