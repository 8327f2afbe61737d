#pragma once
// Health of a zombie or partner soldier: takes the hits, turns the AI on a
// rival that hurt it, plays the hurt reaction, and on death makes it a
// ragdoll, a corpse replacement or (needBlast) a delayed self-explosion,
// drops its weapon pickup, may start bullet time and counts the kill.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/combat/HealthBonus.h"
#include "game/fps/ai/IDamageable.h"

namespace eng {
class Animator;
class AudioClip;
class Canvas;
class Image;
class Rigidbody;
class Transform;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class AI;
class RemoveBody;

// Plays a clip at a point: volume 1, fully 3D, pitch 1, distances 1 to 500
// (spatial false: flat, as the head-kill sound).
void PlayCombatClip(const std::shared_ptr<eng::AudioClip>& clip, const eng::Vec3& at, bool spatial = true);

class CharacterDamage : public eng::Component, public IDamageable, public IHealthBonus {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  bool IsShowHp = false;
  std::vector<std::function<void()>> onDie;
  eng::Ref<eng::Animator> animatorMain;
  eng::Ref<AI> AIComponent;
  eng::Ref<RemoveBody> RemoveBodyComponent;
  float hitPoints = 100;
  float initialHitPoints = 100;
  float attackForce = 2.75f;
  std::string gunItem;  // pickup template path
  // Percent of deaths that leave the pickup when there is no gun to drop (zombies).
  int gunItemChance = 0;
  eng::Ref<eng::GameObject> gunObj;
  eng::Ref<eng::GameObject> gunClonePosition;
  eng::Ref<eng::GameObject> gunInst;
  eng::Vec3 gunItemRotation{0, 180, 180};
  std::vector<eng::Ref<eng::Rigidbody>> bodies;
  bool ragdollActive = false;
  bool ragdollState = false;
  std::string deadReplacement;  // corpse template path
  eng::Ref<eng::GameObject> dead;
  std::shared_ptr<eng::AudioClip> dieSound, hurtSound;
  bool notParent = false;
  bool removeBody = false;
  float bodyStayTime = 15;
  float gunStayTime = -1;
  float sloMoDeathChance = 0;
  float sloMoDeathTime = 0.9f;
  eng::Vec3 attackerPos2{0};
  eng::Vec3 attackDir2{0};
  eng::Transform* myTransform = nullptr;
  bool explosionCheck = false;
  int raymask = 1 << 13;
  eng::Ref<eng::GameObject> teamState;
  eng::Ref<eng::GameObject> hpState;
  eng::Ref<eng::Image> sliderHp;          // the bar's fill, the image "Value" inside it
  eng::Ref<eng::Canvas> hpStateCanvas;    // the bar's UI layer, switched on while hurt
  eng::Ref<eng::Canvas> teamStateCanvas;  // the marker's UI layer, hidden where it would cover the HUD
  bool isGetHurt = false;
  bool isHurtAni = false;
  bool sloMoBackstab = true;
  float sloMoBackstabTime = 0.9f;

  // The health bar's fill, hitPoints / initialHitPoints (the bonus of the
  // level is already part of initialHitPoints) while a zombie-level
  // controller exists; refreshed every frame.
  float hpFill = 1;

  // The only way damage enters.
  void ApplyDamage(float damage, const eng::Vec3& attackDir, const eng::Vec3& attackerPos, eng::GameObject* attacker,
                   bool isPlayer, bool isExplosion, eng::Rigidbody* hitBody = nullptr, float bodyForce = 0);
  // Blasts, mines and enemy strikes: an attacker id of -1 without melee is an explosion.
  void ApplyDamage(float damage, int attackerId, eng::GameObject* attacker, bool isMelee, KillType killType);
  // Fills the result's enemy-hit flags after a shot took hitPointsBefore down.
  void MarkEnemyHit(DamageResult& r, float hitPointsBefore) const;
  DamageResult TakeDamage(const DamageInfo& info) override;

  // The level's bonus: health and full health both rise by `hp`.
  void UpdateAddHP(float hp) override;
  float GetNowHpPercent() const;
  void ResetHurt() { isHurtAni = false; }
  void IsHurtChange() { isGetHurt = false; }

  static void CopyTransformsRecurse(eng::Transform* src, eng::Transform* dst);

  // How fast a dead body is tipped over about its feet, radians per second:
  // on the floor within a second even for the tallest boss.
  static constexpr float kFallSpin = 3.2f;
  // A body at rest this long after it went limp is held still in its pose:
  // the crowd walking over it then costs nothing (no contacts to solve), and
  // later blasts leave it lying. Held at the latest after kSettleMaxTime.
  static constexpr float kSettleTime = 2.f;
  static constexpr float kSettleMaxTime = 5.f;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void RagDollDie(eng::Rigidbody* hitBody, float bodyForce);
  void Die();
  eng::Routine DieExplosion();
  eng::Routine Slump();
  eng::Routine ApplyForce(eng::Ref<eng::Rigidbody> body, float force);
  void Unregister();
  void RagdollSwitch();
  void DropGun();
  // The body turns corpse: off the cast layers and knocked over (see Corpse.h).
  void LetBodyFall();
  // Holds a settled body still (see kSettleTime).
  void SettleBody();
  double limpSince_ = -1;
  void DropItem(eng::Vec3 at);
};

}  // namespace outbreak
