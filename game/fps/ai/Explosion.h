#pragma once
// One blast: damage that falls off linearly with distance to every damage
// receiver within the radius, an explosion impulse on every rigid body there,
// and the look and sound of it. Explosive objects and mines share it.
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "game/fps/ai/KillType.h"

namespace eng {
class AudioClip;
class GameObject;
}  // namespace eng

namespace outbreak {

struct BlastSettings {
  float radius = 7.f;
  float damage = 200.f;  // at the centre; 0 at the radius
  float force = 15.f;    // impulse per kilogram of each body
  float upwardsModifier = 3.f;
  int mask = eng::Physics::AllLayers;
  KillType killType = KillType::Grenda;
};

class Explosion {
 public:
  // Damage for a receiver `distance` from the centre: damage x (1 - distance / radius), 0 past it.
  static float DamageAt(const BlastSettings& s, float distance);
  // Hurts and pushes what is around `center`, not `source` nor its children.
  // Each receiver is hit once, at the distance of its nearest collider node;
  // amounts below 1 are skipped. Returns how many receivers were hurt.
  static int Blast(const eng::Vec3& center, const BlastSettings& s, eng::GameObject* source);
  // A short particle burst ("Explosion", removed after `lifetime`) and the clip.
  static eng::GameObject* Effect(const eng::Vec3& center, int particles, float lifetime,
                                 const std::shared_ptr<eng::AudioClip>& clip);
};

}  // namespace outbreak
