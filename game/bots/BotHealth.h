#pragma once
// The health of a bot soldier: spawn protection, friendly-fire refusal, the
// death with its credit (kill or head kill, the announcer line, the drop) and
// its one report to the match. Hit boxes on the limbs hand it their shots;
// blasts reach it directly.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/resources/ObjectTree.h"
#include "game/combat/HealthBonus.h"
#include "game/fps/ai/IDamageable.h"
#include "game/fps/ai/KillType.h"

namespace eng {
class AudioClip;
class GameObject;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}  // namespace eng

namespace outbreak {

class BotBrain;
class BotTarget;

class BotHealth : public eng::Component, public IDamageable, public IHealthBonus {
 public:
  bool isGodMode = true;
  float health = 100.f;
  float maxHealth = 100.f;  // health + the match's bonus, for the bar
  float godModeTime = 3.f;
  eng::Ref<eng::GameObject> godEffect;
  std::shared_ptr<eng::AudioClip> headShot, killShot, firstBlood, doubleKill, tribleKill;
  bool KillState = false;  // this death was credited
  eng::TemplatePtr gunItem, giftItem;
  eng::Vec3 gunItemRotation{0, 180, 180};
  float gunStayTime = 10.f;
  bool isGetHurt = false;
  bool isFirstDeath = true;
  float removeDelay = 3.f;  // the fallen body goes after this many seconds

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // A hit of `damage` by participant attackerId (0 the player, -1 the world).
  void Damage(float damage, int attackerId, KillType killType, bool isHeadShot);
  DamageResult TakeDamage(const DamageInfo& info) override;
  void UpdateAddHP(float add) override;

  bool IsDead() const { return dead_; }
  int participantId() const;
  int teamId() const;
  // Would an attack by this participant be refused?
  bool IsFriendlyTo(int attackerId) const;
  // The last drop this bot made (null when none).
  eng::GameObject* lastDrop() const { return lastDrop_.get(); }

 private:
  void Credit(bool isHeadShot, KillType killType);
  void Drop();
  void Die(int attackerId, KillType killType);
  eng::Ref<BotBrain> brain_;
  eng::Ref<BotTarget> target_;
  eng::Ref<eng::GameObject> lastDrop_;
  bool dead_ = false;

 public:
  static void Reflect(eng::ComponentRegistry& r);
};

// Hands the shots on one limb to the bot's health, multiplied; ×3 is a head hit.
class BotHitBox : public eng::Component, public IDamageable {
 public:
  float damageMultiplyer = 1.f;
  eng::Ref<BotHealth> health;

  void Awake() override;
  DamageResult TakeDamage(const DamageInfo& info) override;
  bool TakesOnlyShots() const override { return true; }
  bool isHead() const { return damageMultiplyer == 3.f; }

 public:
  static void Reflect(eng::ComponentRegistry& r);
};

}  // namespace outbreak
