/*
 * Turns a shot on one collider into damage for the whole character. TakeDamage turns away what is
 * not a shot on this object, rolls the spread and calls ApplyDamage, which finds the
 * CharacterDamage on the AI's object and passes the hit on. Health is compared before and after
 * the hit to tell a kill. Without the AI link that Awake looks up, no damage gets through.
 */
#include "game/combat/LocationDamage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "game/combat/CharacterDamage.h"
#include "game/fps/ai/AI.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "engine/physics/Collider.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"

namespace outbreak {

void LocationDamage::Awake() {
  myTransform = transform();
  // Links already set by a template are kept; only empty ones are looked up, the AI among the
  // parents.
  if (!thisRigidBody) thisRigidBody = GetComponent<eng::Rigidbody>();
  if (!AIComponent) AIComponent = GetComponentInParent<AI>();
}

void LocationDamage::ApplyDamage(float damage, const eng::Vec3& attackDir, const eng::Vec3& attackerPos,
                                 eng::GameObject* attacker, bool isPlayer, bool isExplosion) {
  if (!AIComponent) return;
  CharacterDamage* body = AIComponent->GetComponent<CharacterDamage>();
  if (!body) return;
  // Damage from others than the player goes on unscaled and never reaches the head-kill report
  // below.
  if (!isPlayer) {
    body->ApplyDamage(damage, attackDir, attackerPos, attacker, false, isExplosion, thisRigidBody.get(), damageForce);
    return;
  }
  // Only the hit that kills reports; a shot into a body already dead does not.
  bool wasAlive = body->hitPoints > 0;
  body->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, true, isExplosion, thisRigidBody.get(),
                    damageForce);
  // With a multiplier of 3, a shot of 40 takes 120, so a body at 100 dies here and reports;
  // headShotState then blocks a second report. Explosions never count as head kills.
  if (headShot && !headShotState && wasAlive && body->hitPoints <= 0 && !isExplosion) {
    PlayCombatClip(headShot, transform()->position(), false);
    if (sloMoKillChance >= eng::Random::value()) Events().TriggerEvent(EventStringEnum::OnStartBulletTime, sloMoTime);
    headShotState = true;
    Events().TriggerEvent(EventStringEnum::OnHeadKill);
  }
}

DamageResult LocationDamage::TakeDamage(const DamageInfo& info) {
  if (info.source == DamageSource::Shot) {
    // Only this object's own hit colliders take shots.
    eng::Collider* c = info.hitCollider;
    if (!c || c->gameObject() != gameObject() || c->layer() != kDamageCharacterLayer) return {};
    DamageResult r{true, info.amount};
    // The roll comes before the multiplier: 30 with a spread of 5 gives 25 to 35, which
    // ApplyDamage then scales for a player's shot.
    if (info.spread > 0) r.amount = eng::Random::Range(info.amount - info.spread, info.amount + info.spread);
    r.damageNumbers = true;
    CharacterDamage* body = AIComponent ? AIComponent->GetComponent<CharacterDamage>() : nullptr;
    // Read before ApplyDamage lowers it, since MarkEnemyHit is given the health from before the
    // hit.
    const float before = body ? body->hitPoints : 0.f;
    ApplyDamage(r.amount, info.direction, info.attackerPosition, info.attacker, info.byPlayer, info.explosion);
    if (body) body->MarkEnemyHit(r, before);
    // The head: the location with a head-shot sound, or one that triples the damage.
    r.headHit = r.enemyHit && (headShot || damageMultiplier >= 3.f);
    return r;
  }
  return {};
}

namespace {
// A template names a clip by its path; "" for none.
std::shared_ptr<eng::AudioClip> ClipAt(const std::string& path) {
  // Null for an empty path matters for headShot: a location without that clip plays no sound and
  // reports no head kill.
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

void LocationDamage::Reflect(eng::ComponentRegistry& r) {
  r.Register<LocationDamage>("LocationDamage")
      .Field("AIComponent", &LocationDamage::AIComponent)
      .Field("damageMultiplier", &LocationDamage::damageMultiplier)
      .Field("damageForce", &LocationDamage::damageForce)
      .Property<std::string>("headShot", [](LocationDamage& l, std::string p) { l.headShot = ClipAt(p); })
      .Field("sloMoKillChance", &LocationDamage::sloMoKillChance)
      .Field("sloMoTime", &LocationDamage::sloMoTime)
      .Field("thisRigidBody", &LocationDamage::thisRigidBody);
}

}  // namespace outbreak
