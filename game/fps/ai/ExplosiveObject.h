#pragma once
// A barrel or crate that blows up when its hit points run out: the blast hurts
// and pushes what is around it (other explosives too, which then go off in
// turn, chainDelay later), shows a particle burst, plays its sound and removes
// the object.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/fps/ai/Explosion.h"
#include "game/fps/ai/IDamageable.h"

namespace eng {
class ComponentRegistry;
template <class T>
class ComponentTypeBuilder;
}  // namespace eng

namespace outbreak {

class ExplosiveObject : public eng::Component, public IDamageable {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The fields Mine shares; defined for ExplosiveObject and Mine.
  template <class T>
  static void ReflectFields(eng::ComponentTypeBuilder<T>& b);
  float hitPoints = 50.f;
  BlastSettings blast;
  float chainDelay = 0.15f;  // from the killing hit to the blast
  int burstParticles = 40;
  float effectLifetime = 2.f;
  std::shared_ptr<eng::AudioClip> explosionSound;
  bool destroyOnExplode = true;

  void ApplyDamage(float damage, int attackerId, eng::GameObject* attacker, bool isMelee, KillType killType);
  DamageResult TakeDamage(const DamageInfo& info) override;
  // Blows up now (once).
  void Explode();

  bool armed() const { return armed_; }
  bool exploded() const { return exploded_; }
  int lastBlastHits() const { return lastHits_; }

 protected:
  // Sets the blast off after `delay` seconds (now when 0 or less), once.
  void Arm(float delay);

 private:
  bool armed_ = false;
  bool exploded_ = false;
  int lastHits_ = 0;
};

}  // namespace outbreak
