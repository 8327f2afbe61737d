#include "game/fps/ai/AITarget.h"
#include "game/fps/ai/NPCRegistry.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void AITarget::Awake() {
  if (NPCRegistry* r = NPCRegistry::instance; r && r->world() == world()) r->AddTarget(this);
}

void AITarget::OnDestroy() {
  if (NPCRegistry* r = NPCRegistry::instance; r && r->world() == world()) r->RemoveTarget(this);
}

void AITarget::ReceiveDamage(float damage, eng::GameObject* attacker) {
  if (!alive || damage <= 0) return;
  ++hitsTaken_;
  damageTaken_ += damage;
  if (onReceiveDamage) onReceiveDamage(damage, attacker);
}

void AITarget::ApplyDamage(float damage, int, eng::GameObject* attacker, bool, KillType) {
  ReceiveDamage(damage, attacker);
}

// Only enemies' strikes and blasts reach a target; shots go to its hit colliders.
DamageResult AITarget::TakeDamage(const DamageInfo& info) {
  if (info.source == DamageSource::Shot) return {};
  ApplyDamage(info.amount, info.attackerId, info.attacker, info.isMelee, info.killType);
  return {true, info.amount};
}

void AITarget::Reflect(eng::ComponentRegistry& r) {
  r.Register<AITarget>("AITarget")
      .Field("factionNum", &AITarget::factionNum)
      .Field("eyeHeight", &AITarget::eyeHeight)
      .Field("alive", &AITarget::alive);
}

}  // namespace outbreak
