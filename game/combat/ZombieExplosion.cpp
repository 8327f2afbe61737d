/*
 * Deals one delayed area blast around the object that carries it. PlayExplosion takes the one-time
 * guard and starts the Detonate routine, which waits out the delay and then runs Blast. Blast
 * fixes a centre, plays effect and sound there, gathers the colliders in the radius, and for each
 * one picks a damage path by layer before pushing its rigid body. Damage may destroy objects while
 * the loop still runs, so colliders are held by reference and checked again. Last of all the
 * object's own children are switched off.
 */
#include "game/combat/ZombieExplosion.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/CharacterDamage.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/fps/ai/Explosion.h"
#include "game/fps/ai/IDamageable.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"

namespace outbreak {

void ZombieExplosion::Awake() {
  myTransform = transform();
  if (!aSource) aSource = GetComponent<eng::AudioSource>();
}

// The flag is set before the routine starts, so a second call during the delay is refused too.
// Nothing in this class clears it again.
void ZombieExplosion::PlayExplosion() {
  if (detonated) return;
  detonated = true;
  StartRoutine(Detonate(), "Detonate");
}

// A delay of zero or less goes straight to the blast without waiting.
eng::Routine ZombieExplosion::Detonate() {
  if (damageDelay > 0) co_await eng::Wait(damageDelay);
  Blast();
}

void ZombieExplosion::Blast() {
  // The centre sits 1.5 units above the object's origin; effect, sound, overlap, damage distance
  // and push all use this same point.
  explosePosition = transform()->position() + eng::Vec3(0, 1.5f, 0);
  Explosion::Effect(explosePosition, effectParticles, 1.5f, nullptr);
  if (bombClip) {
    PlayCombatClip(bombClip, explosePosition);
    audioPlayed = true;
  }
  BlastSettings s;
  s.radius = radius;
  s.damage = explosionDamage;
  eng::GameObject* self = gameObject();
  // The list is copied into references before any damage is dealt, because a receiver's death can
  // remove colliders that come later in it.
  std::vector<eng::Ref<eng::Collider>> hits;
  for (eng::Collider* c :
       eng::Physics::OverlapSphere(explosePosition, radius, blastMask, eng::QueryTriggerInteraction::Ignore))
    hits.emplace_back(c);
  for (auto& ref : hits) {
    eng::Collider* c = ref.get();
    if (!c) continue;  // gone with an earlier receiver's death
    eng::GameObject* g = c->gameObject();
    if (g == self) continue;
    // Distance runs to the object's origin, not to the nearest point of its collider.
    float damage = Explosion::DamageAt(s, glm::distance(explosePosition, g->transform()->position()));
    // This skips the push as well as the damage: a result of 0.8 leaves the object untouched.
    if (damage < 1) continue;
    explosionDamageAmt = damage;
    hitCollider = c;
    if (g->layer == kPlayerLayer) {
      // The damage effect event is sent only when a receiver was found and has taken the blast.
      if (IDamageable* player = FindDamageable(g)) {
        DamageInfo blast;
        blast.amount = damage;
        blast.attackerPosition = explosePosition;
        player->TakeDamage(blast);
        // The player's screen shows where the blast came from.
        Events().TriggerEvent<eng::Transform*, bool>(EventStringEnum::OnDamageEffect, transform(), true);
      }
    } else if (g->layer == kCharacterLayer) {
      // Characters take it where it reaches their hit colliders, each
      // collider's own receiver (body or hit location), thrown from the centre.
      DamageInfo blast;
      blast.amount = damage;
      blast.attackerPosition = explosePosition;
      blast.attacker = self;
      blast.source = DamageSource::Shot;
      blast.explosion = true;
      blast.hitCollider = c;
      Damage(g, blast);
    } else if (g->layer == 0) {
      // The receiver is looked for on the collider's own object only. Scenery without one takes no
      // damage but still reaches the push below.
      if (IDamageable* thing = g->GetComponent<IDamageable>()) {
        DamageInfo blast;
        blast.amount = damage;
        blast.attackerPosition = explosePosition;
        blast.attacker = self;
        blast.killType = KillType::Grenda;
        thing->TakeDamage(blast);
      }
    }
    // TakeDamage may have destroyed the object, and g is a plain pointer, so the reference is
    // tested again before g is used.
    if (!ref) continue;
    if (auto* rb = g->GetComponent<eng::Rigidbody>()) {
      hitRigidbody = rb;
      // An impulse divided by mass is a change of speed, so multiplying by mass makes light and
      // heavy bodies fly alike: force 15 on mass 2 is an impulse of 30, again 15 units of speed
      // before falloff.
      rb->AddExplosionForce(blastForce * rb->mass, explosePosition, radius, 3.f, eng::ForceMode::Impulse);
    }
  }
  // The body bursts with it: nothing of it is left lying or standing.
  for (eng::Transform* part : transform()->children()) part->gameObject()->SetActive(false);
}

namespace {
// A template names a clip by its path; "" for none.
std::shared_ptr<eng::AudioClip> ClipAt(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

// bombClip is a Property because a template holds a path, which has to be loaded into a clip when
// it is set.
void ZombieExplosion::Reflect(eng::ComponentRegistry& r) {
  r.Register<ZombieExplosion>("ZombieExplosion")
      .Field("explosionDamage", &ZombieExplosion::explosionDamage)
      .Field("damageDelay", &ZombieExplosion::damageDelay)
      .Field("blastForce", &ZombieExplosion::blastForce)
      .Field("radius", &ZombieExplosion::radius)
      .Field("blastMask", &ZombieExplosion::blastMask)
      .Field("obstructionMask", &ZombieExplosion::obstructionMask)
      .Property<std::string>("bombClip", [](ZombieExplosion& z, std::string p) { z.bombClip = ClipAt(p); })
      .Field("effectParticles", &ZombieExplosion::effectParticles);
}

}  // namespace outbreak
