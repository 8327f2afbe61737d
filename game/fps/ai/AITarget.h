#pragma once
// What the enemy AI needs to know of a character it may fight that has no AI
// of its own (the player): its side, where its eyes are, whether it still
// lives, and where damage goes. The player controller carries one and either
// sets onReceiveDamage or derives from it.
#include <functional>

#include "engine/core/Component.h"
#include "game/fps/ai/IDamageable.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class AITarget : public eng::Component, public IDamageable {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  int factionNum = 1;  // 1 = the player's side
  float eyeHeight = 1.6f;
  bool alive = true;
  // Receives every hit; without it hits are only counted.
  std::function<void(float damage, eng::GameObject* attacker)> onReceiveDamage;

  virtual void ReceiveDamage(float damage, eng::GameObject* attacker);
  void ApplyDamage(float damage, int attackerId, eng::GameObject* attacker, bool isMelee, KillType killType);
  DamageResult TakeDamage(const DamageInfo& info) override;

  // Signs in with the world's NPCRegistry, where the AI looks targets up.
  void Awake() override;
  void OnDestroy() override;

  // Hits received (dead targets take none).
  int hitsTaken() const { return hitsTaken_; }
  float damageTaken() const { return damageTaken_; }

 private:
  int hitsTaken_ = 0;
  float damageTaken_ = 0;
};

}  // namespace outbreak
