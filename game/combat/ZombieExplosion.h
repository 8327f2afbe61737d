#pragma once
// The exploding zombie's blast, set off by its damage model when the death
// animation has run: after damageDelay the zombie's surroundings take damage
// by distance (player, characters and their hit locations, scenery on layer
// 0) and every rigid body there is pushed.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace eng {
class AudioClip;
class AudioSource;
class Collider;
class Rigidbody;
class Transform;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ZombieExplosion : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr int kPlayerLayer = 11;
  static constexpr int kCharacterLayer = 13;

  eng::Ref<eng::GameObject> WeaponEffectsComponent;  // the player's impact effects; not written yet
  float explosionDamage = 200;
  float damageDelay = 0.2f;
  float explosionDamageAmt = 0;  // the last damage dealt
  float blastForce = 15;
  float radius = 7;
  int blastMask = eng::Physics::AllLayers;
  int obstructionMask = eng::Physics::DefaultRaycastLayers;  // not used by the blast
  std::shared_ptr<eng::AudioClip> bombClip;
  eng::Transform* myTransform = nullptr;
  bool detonated = false;
  bool audioPlayed = false;
  eng::Ref<eng::AudioSource> aSource;
  eng::Ref<eng::Collider> hitCollider;
  eng::Ref<eng::Rigidbody> hitRigidbody;
  eng::Ref<eng::GameObject> m_Player;
  eng::Vec3 explosePosition{0};
  int effectParticles = 40;  // the blast's burst while the impact effects do not exist

  // Runs once.
  void PlayExplosion();

  void Awake() override;

 private:
  eng::Routine Detonate();
  void Blast();
};

}  // namespace outbreak
