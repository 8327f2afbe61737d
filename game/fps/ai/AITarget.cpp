/*
 * Counts hits on a living target and hands them to onReceiveDamage, ApplyDamage first dropping
 * everything but damage and attacker.
 */
#include "game/fps/ai/AITarget.h"

namespace outbreak {

void AITarget::ReceiveDamage(float damage, eng::GameObject* attacker) {
  if (!alive || damage <= 0) return;
  ++hitsTaken_;
  damageTaken_ += damage;
  if (onReceiveDamage) onReceiveDamage(damage, attacker);
}

void AITarget::ApplyDamage(float damage, int, eng::GameObject* attacker, bool, KillType) {
  ReceiveDamage(damage, attacker);
}

}  // namespace outbreak
