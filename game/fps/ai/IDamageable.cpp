/*
 * Finds the damage receiver on an object or its parents and passes the damage on; an object
 * already queued for destruction counts as having none.
 */
#include "game/fps/ai/IDamageable.h"

namespace outbreak {

IDamageable* FindDamageable(eng::GameObject* obj) {
  if (!obj || obj->destroyQueued()) return nullptr;
  return obj->GetComponentInParent<IDamageable>();
}

bool DamageObject(eng::GameObject* obj, float damage, int attackerId, eng::GameObject* attacker, bool isMelee,
                  KillType killType) {
  IDamageable* d = FindDamageable(obj);
  if (!d) return false;
  d->ApplyDamage(damage, attackerId, attacker, isMelee, killType);
  // Means only that a receiver was found; it may still ignore the damage.
  return true;
}

}  // namespace outbreak
