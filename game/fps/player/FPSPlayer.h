#pragma once
// The player controller: health, damage and healing, death and the revival
// offer of a zombie level, bullet time, the zoom flag and the flags the
// weapon and HUD code read. Lives on the player object next to the movement
// controller and InputControl.
//
// Death in a zombie level: when the match controller (revivalHost) offers a
// revival and a rewarded video is loaded, the HUD's revival panel is shown;
// its answer revives (health and ammunition restored, then
// revivalHost->RespawnPlayer()) or lets the player finally die. Without a
// host, a video, a panel, or on "no", the player finally dies: `finalDeath`.
//
// Death in a team or solo match: reported to the host as participant 0's,
// the player is marked `dead`, the camera follows the killer and the HUD's
// countdown panel respawns the player (at once when there is no HUD).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "game/fps/ai/IDamageable.h"
#include "game/fps/ai/KillType.h"
#include "game/fps/player/PlayerServices.h"
#include "game/fps/player/ZombieLevelPlayer.h"

namespace eng {
class GameObject;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class InputControl;
class FPSRigidBodyWalker;
class SmoothMouseLook;
class CameraControl;

class AITarget;
class FpsWeapon;

class FPSPlayer : public eng::Component, public IDamageable, public IZombieLevelPlayer {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float hitPoints = 100.f;
  float maximumHitPoints = 100.f;

  bool zoomed = false;
  bool restarting = false;       // the match is over for this player: no more input
  bool invulnerable = false;     // damage is ignored (the respawn grace period)
  bool finalDeath = false;       // dead for good; the match controller ends the level
  bool awaitingRevival = false;  // dead, the revival panel is open
  bool dead = false;             // the dead mark of a team or solo match, until respawned
  bool canBackstab = false;
  bool showAmmo = true;  // the HUD shows the ammunition counters

  // Bullet time: the game slows to this scale (the physics step with it).
  float bulletTimeScale = 0.35f;
  bool bulletTimeActive = false;

  // Last damage taken, for the HUD and the kill report.
  int lastAttackerId = -1;
  KillType lastKillType = KillType::ShotGun;
  bool lastHitMelee = false;
  float lastHitTime = -1;    // game time of the last damage
  float hitMarkerTime = -1;  // game time the player last hit something (hit marker)
  // A hit jolts the view (degrees of the look's recoil, which eases back):
  // up by hurtKickPitch and away from the attacker by hurtKickYaw, both
  // scaled by the hit's share of full health (half to one and a half times).
  float hurtKickPitch = 2.5f;
  float hurtKickYaw = 1.6f;

  eng::Ref<InputControl> InputComponent;
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  eng::Ref<SmoothMouseLook> MouseLookComponent;
  eng::Ref<CameraControl> CameraControlComponent;
  // The weapon in hand, set by the weapon inventory on every draw.
  eng::Ref<FpsWeapon> WeaponBehaviorComponent;  // the weapon in hand

  // Set by the match controller, the HUD and the weapon inventory when they exist.
  ServiceRef<IPlayerRevivalHost> revivalHost;
  ServiceRef<IRevivalPanel> revivalPanel;
  ServiceRef<IPlayerArsenal> arsenal;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // The only way damage enters. attackerId -1: no participant (blasts, drowning).
  void ApplyDamage(float damage, int attackerId, eng::GameObject* attacker, bool isMeleeAttack, KillType killType);
  DamageResult TakeDamage(const DamageInfo& info) override;
  // Adds health up to the maximum; with isHitPointsOverMax it may go up to twice the maximum.
  void HealPlayer(float amount, bool isHitPointsOverMax);
  // Health and ammunition restored, first weapon in hand, the match told.
  void RevivePlayer();
  // Slows the game for `duration` real seconds, then restores the speed it had.
  void StartBulletTime(float duration);
  void StopBulletTime();
  // The weapon hit something: the HUD shows the hit marker.
  void UpdateHitTime();
  void HurtKick(float damage, eng::GameObject* attacker);

  bool isDead() const { return hitPoints <= 0; }

  // The zombie level's view of the player.
  void SetPlayerPosition(const eng::Vec3& position) override;
  bool IsPlayerAlive() const override { return hitPoints > 0 && !finalDeath; }
  bool IsFinalDeath() const override { return finalDeath; }
  void JoinZombieLevel(IPlayerRevivalHost* host, const eng::Object* owner) override;

 private:
  float kickSide_ = 1.f;
  void Die();
  void FinalDie();
  void DieInTeamMatch(IPlayerRevivalHost& host);
  void RestoreSpeed();
  eng::Routine BulletTimeRoutine(float duration);

  float savedTimeScale_ = 1.f;
  float savedFixedDeltaTime_ = 0.02f;
  float setTimeScale_ = 1.f;
  float setFixedDeltaTime_ = 0.02f;
  unsigned revivalToken_ = 0;
  // The enemy AI's view of the player, kept alive-or-dead in step with the health.
  eng::Ref<AITarget> aiTarget_;
};

}  // namespace outbreak
