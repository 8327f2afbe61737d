#pragma once
// Anything that takes damage from explosions, mines and enemy strikes: the
// player, characters, explosive and breakable objects. Components implement it
// next to eng::Component; callers find it with GetComponentInParent.
#include "engine/core/GameObject.h"
#include "game/fps/ai/KillType.h"

namespace outbreak {

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  // attackerId: -1 for the world (explosions, mines), else the attacker's id.
  virtual void ApplyDamage(float damage, int attackerId, eng::GameObject* attacker, bool isMelee,
                           KillType killType) = 0;
};

// The damage receiver of an object: on it or on the nearest parent (a limb's
// collider reaches its character). Null when there is none.
IDamageable* FindDamageable(eng::GameObject* obj);

// Hands the damage to obj's receiver; false when it has none.
bool DamageObject(eng::GameObject* obj, float damage, int attackerId, eng::GameObject* attacker, bool isMelee,
                  KillType killType);

}  // namespace outbreak
