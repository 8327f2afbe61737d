#pragma once
// Scenery that breaks when its hit points run out: it is replaced by its
// broken pieces (a template, placed where it stood, pieces pushed apart) and
// removed.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/fps/ai/IDamageable.h"

namespace eng {
class AudioClip;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class BreakableObject : public eng::Component, public IDamageable {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float hitPoints = 20.f;
  std::string brokenTemplate;  // resource path; "" just vanishes
  float breakForce = 2.f;      // impulse per kilogram pushing the pieces out
  std::shared_ptr<eng::AudioClip> breakSound;

  void ApplyDamage(float damage, int attackerId, eng::GameObject* attacker, bool isMelee, KillType killType);
  DamageResult TakeDamage(const DamageInfo& info) override;
  void Break();
  bool broken() const { return broken_; }
  eng::GameObject* pieces() const { return pieces_.get(); }

 private:
  bool broken_ = false;
  eng::Ref<eng::GameObject> pieces_;
};

}  // namespace outbreak
