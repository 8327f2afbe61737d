#pragma once
// The one way damage is dealt. Anything that takes damage (the player,
// characters and their hit locations, explosive and breakable objects, and
// later bots or a new enemy kind) implements IDamageable next to
// eng::Component and decides from the record whether the hit is its own:
// a shot counts only where the receiver is struck (a character's own hit
// colliders, a crate's body), a blast or a strike wherever it reaches.
//
//   DamageInfo hit = ...;
//   DamageResult r = Damage(collider->gameObject(), hit);
//   if (r.hitMarker) ...
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/fps/ai/KillType.h"

namespace eng {
class Collider;
}

namespace outbreak {

// Physics layers whose colliders take shots: characters' hit colliders, the
// breakable props, everything else on the default layer.
constexpr int kDamageCharacterLayer = 13;
constexpr int kDamageBreakableLayer = 1;
constexpr int kDamageDefaultLayer = 0;

enum class DamageSource {
  Shot,    // a weapon's cast: the receiver must be the thing struck
  Blast,   // explosions and mines
  Strike,  // an enemy's melee attack
};

struct DamageInfo {
  float amount = 0;
  // Receivers of flesh hits roll the amount within +-spread (shots: 5).
  float spread = 0;
  eng::Vec3 point{0};             // where it struck
  eng::Vec3 direction{0};         // the push on a ragdoll; zero for none
  eng::Vec3 attackerPosition{0};  // where it came from
  eng::GameObject* attacker = nullptr;
  int attackerId = -1;  // -1 for the world (explosions, mines), else the attacker's id
  bool byPlayer = false;
  bool isMelee = false;
  // A shot that is an explosion (the exploding zombie's blast reaching a
  // character's hit collider): taken like a shot by the collider's own
  // receiver, but it throws the body away from attackerPosition, the centre.
  bool explosion = false;
  KillType killType = KillType::ShotGun;
  DamageSource source = DamageSource::Blast;
  // The hit location: the collider struck (shots), or null.
  eng::Collider* hitCollider = nullptr;
};

// What became of a hit, for the shot feedback.
struct DamageResult {
  bool taken = false;
  float amount = 0;            // what was dealt (after a receiver's roll)
  bool hitMarker = false;      // the crosshair's hit marker
  bool damageNumbers = false;  // floating damage numbers at the point
  bool noImpact = false;       // no blood or surface impact (a friendly bot)
  // A hit on an enemy that took it (not a partner, not a body already dead):
  // the crosshair's hit marker and sound, with a look of their own for the
  // hit that killed and for a head hit.
  bool enemyHit = false;
  bool killed = false;
  bool headHit = false;
};

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  // Not taken (the default result) when the hit is not this receiver's.
  virtual DamageResult TakeDamage(const DamageInfo& info) = 0;
  // A hit location passes blasts and strikes on to its character, so those
  // are found past it.
  virtual bool TakesOnlyShots() const { return false; }
};

// The receiver of blasts and strikes of an object: on it or on the nearest
// parent (a limb's collider reaches its character). Null when there is none.
IDamageable* FindDamageable(eng::GameObject* obj);

// Offers the hit to the receivers on obj and then on its parents, nearest
// first, until one takes it.
DamageResult Damage(eng::GameObject* obj, const DamageInfo& info);

// A blast or strike of `damage` on obj's receivers; false when none took it.
bool DamageObject(eng::GameObject* obj, float damage, int attackerId, eng::GameObject* attacker, bool isMelee,
                  KillType killType);

}  // namespace outbreak
