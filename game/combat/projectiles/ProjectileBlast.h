#pragma once
// What the pooled grenades share about their blast: the ExplosiveObject the
// template gave them is read once, and every flight gets a fresh one with
// the same settings (an explosive object goes off only once in its life).
// The pooled object is never destroyed by its blast, and the burst comes
// from the pool instead of a new object.
#include <memory>

#include "engine/core/Object.h"
#include "game/fps/ai/Explosion.h"

namespace eng {
class AudioClip;
class GameObject;
}  // namespace eng

namespace outbreak {

class ExplosiveObject;

class ProjectileBlast {
 public:
  // Reads the settings from `current` (may be null: defaults, logged).
  void Capture(ExplosiveObject* current, const char* owner);
  // A ready explosive object on `obj` for the next flight: the current one
  // when it has not been armed, else a fresh replacement.
  ExplosiveObject* Ready(eng::GameObject* obj, ExplosiveObject* current);
  // Sets it off: hitPoints + 1 damage (as any hit would). Shows the pooled
  // burst at the object's position when the explosive shows none itself.
  void Detonate(ExplosiveObject* e, eng::GameObject* attacker);

  const BlastSettings& settings() const { return blast_; }

 private:
  BlastSettings blast_;
  float hitPoints_ = 1.f;
  float chainDelay_ = 0.f;
  int burstParticles_ = 0;
  float effectLifetime_ = 2.f;
  std::shared_ptr<eng::AudioClip> sound_;
  bool captured_ = false;
};

}  // namespace outbreak
