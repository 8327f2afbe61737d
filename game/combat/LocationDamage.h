#pragma once
// One hit location of a character (a limb's collider): scales the player's
// damage by the part's multiplier, hands the hit to the character's
// CharacterDamage and, for a head, reports the head kill once.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/fps/ai/IDamageable.h"

namespace eng {
class AudioClip;
class Rigidbody;
class Transform;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class AI;

class LocationDamage : public eng::Component, public IDamageable {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<AI> AIComponent;
  float damageMultiplier = 1;
  float damageForce = 0;
  std::shared_ptr<eng::AudioClip> headShot;  // set: this location is a head
  bool headShotState = false;
  float sloMoKillChance = 0;
  float sloMoTime = 0;
  eng::Transform* myTransform = nullptr;
  eng::Ref<eng::Rigidbody> thisRigidBody;

  void ApplyDamage(float damage, const eng::Vec3& attackDir, const eng::Vec3& attackerPos, eng::GameObject* attacker,
                   bool isPlayer, bool isExplosion);
  // Shots on this hit collider; blasts and strikes go on to the character.
  DamageResult TakeDamage(const DamageInfo& info) override;
  bool TakesOnlyShots() const override { return true; }

  void Awake() override;
};

}  // namespace outbreak
