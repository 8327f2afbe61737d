/*
 * Carries the player's health from a hit to death and back, and slows the game clock for bullet
 * time. Damage passes through ApplyDamage, which records the hit, jolts the view and raises an
 * event before it lowers hitPoints; at zero, Die picks a team respawn, a revival offer or
 * FinalDie. Panel answers arrive through callbacks, so awaitingRevival and revivalToken_ decide
 * whether an answer still counts. Bullet time keeps two pairs of values, the speeds found and the
 * speeds set, and RestoreSpeed compares them with the clock to undo no more than its own change.
 */
#include "game/fps/player/FPSPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/fps/ai/AITarget.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

using eng::Time;

void FPSPlayer::Awake() {
  // References that are already set are kept; the lookups fill just the empty ones.
  if (!InputComponent) InputComponent = eng::Ref<InputControl>(GetComponent<InputControl>());
  if (!FPSWalkerComponent) FPSWalkerComponent = eng::Ref<FPSRigidBodyWalker>(GetComponent<FPSRigidBodyWalker>());
  if (!MouseLookComponent)
    MouseLookComponent = eng::Ref<SmoothMouseLook>(GetComponentInChildren<SmoothMouseLook>(true));
  if (!CameraControlComponent)
    CameraControlComponent = eng::Ref<CameraControl>(GetComponentInChildren<CameraControl>(true));
  // Written as !(x > 0) so that NaN fails too, along with zero and negatives; infinity needs the
  // second test.
  if (!(maximumHitPoints > 0) || !std::isfinite(maximumHitPoints)) {
    eng::Log::Warning(eng::Str("FPSPlayer: maximumHitPoints ", maximumHitPoints, " is not usable; using 100"));
    maximumHitPoints = 100.f;
  }
  if (!std::isfinite(hitPoints)) hitPoints = maximumHitPoints;
  aiTarget_ = eng::Ref<AITarget>(GetComponent<AITarget>());
  // Kills of the last zombies slow the game; the damage model asks over the bus.
  Events().AddEventListener(EventStringEnum::OnStartBulletTime, this, &FPSPlayer::StartBulletTime);
}

void FPSPlayer::OnDestroy() {
  Events().RemoveEventListener(EventStringEnum::OnStartBulletTime, this, &FPSPlayer::StartBulletTime);
}

void FPSPlayer::OnDisable() {
  // The routine that would end it stops with this object; never leave the
  // game stuck in slow motion.
  RestoreSpeed();
}

void FPSPlayer::Update() {
  // Comes before the early return, so the AI also learns of a death.
  if (aiTarget_) aiTarget_->alive = IsPlayerAlive();
  if (isDead() || restarting) {
    zoomed = false;
    return;
  }
  if (InputComponent && InputComponent->zoomPress) zoomed = !zoomed;
  if (FPSWalkerComponent && (FPSWalkerComponent->sprintActive || FPSWalkerComponent->climbing)) zoomed = false;
}

void FPSPlayer::ApplyDamage(float damage, int attackerId, eng::GameObject* attacker, bool isMeleeAttack,
                            KillType killType) {
  // A player at zero is turned away here, so one death cannot run Die twice before a revival.
  if (hitPoints <= 0 || invulnerable) return;
  if (!std::isfinite(damage)) {
    eng::Log::Warning(eng::Str("FPSPlayer.ApplyDamage: ignored damage ", damage));
    return;
  }
  if (damage <= 0) return;
  // Stored before Die can run, because DieInTeamMatch reads the attacker and the kill type from
  // these fields.
  lastAttackerId = attackerId;
  lastKillType = killType;
  lastHitMelee = isMeleeAttack;
  lastHitTime = Time::time();
  HurtKick(damage, attacker);
  // Without an attacker the player's own position is sent, and the event's last argument tells
  // listeners that it is no real direction.
  const eng::Vec3 from = attacker ? attacker->transform()->position() : transform()->position();
  Events().TriggerEvent<float, eng::Vec3, bool>(EventStringEnum::OnPlayerDamaged, damage, from, attacker != nullptr);
  // An exact kill counts as death: 30 health less 30 damage is not above 0.
  if (hitPoints - damage > 0) {
    hitPoints -= damage;
    return;
  }
  hitPoints = 0;
  Die();
}

void FPSPlayer::HealPlayer(float amount, bool isHitPointsOverMax) {
  // The dead come back through a revival, never through healing.
  if (hitPoints <= 0) return;
  if (!std::isfinite(amount)) {
    eng::Log::Warning(eng::Str("FPSPlayer.HealPlayer: ignored amount ", amount));
    return;
  }
  if (amount <= 0) return;
  // With a maximum of 100 the raised cap is 200, so 190 + 30 ends at 200. An ordinary heal at 150
  // returns below and leaves the surplus alone.
  float cap = isHitPointsOverMax ? maximumHitPoints * 2.f : maximumHitPoints;
  if (hitPoints >= cap) return;
  hitPoints = std::min(hitPoints + amount, cap);
}

void FPSPlayer::Die() {
  zoomed = false;
  IPlayerRevivalHost* host = revivalHost.get();
  if (host && host->IsTeamOrSoloMatch()) {
    DieInTeamMatch(*host);
    return;
  }
  IRevivalPanel* panel = revivalPanel.get();
  if (host && panel && host->OfferRevival() && RewardedVideo().IsRewardLoaded()) {
    // Set before the panel is shown, so that even an answer given during the call passes the check
    // in the callback.
    awaitingRevival = true;
    // Each offer takes a new number and the callback keeps a copy; RevivePlayer raises the counter
    // again, which makes older copies stale.
    unsigned token = ++revivalToken_;
    eng::Ref<FPSPlayer> self(this);
    panel->ShowNormalRevivalPlane([self, token](bool revive) {
      FPSPlayer* p = self.get();
      // A late or repeated answer (the player already revived or gone) changes nothing.
      if (!p || !p->awaitingRevival || p->revivalToken_ != token) return;
      p->awaitingRevival = false;
      if (revive)
        p->RevivePlayer();
      else
        p->FinalDie();
    });
    return;
  }
  FinalDie();
}

void FPSPlayer::DieInTeamMatch(IPlayerRevivalHost& host) {
  dead = true;
  host.OnEnemyDeath(0, lastAttackerId, lastKillType);
  if (CameraControlComponent)
    CameraControlComponent->followTarget = eng::Ref<eng::GameObject>(host.GetParticipantObject(lastAttackerId));
  IRevivalPanel* panel = revivalPanel.get();
  if (!panel) {
    // Nobody could press respawn: a team match never ends for a lost HUD.
    RevivePlayer();
    return;
  }
  awaitingRevival = true;
  unsigned token = ++revivalToken_;
  eng::Ref<FPSPlayer> self(this);
  panel->ShowRevivalPlane(lastAttackerId, [self, token](bool respawn) {
    FPSPlayer* p = self.get();
    // Anything but a respawn is ignored with awaitingRevival left on, so a later press is still
    // accepted.
    if (!p || !p->awaitingRevival || p->revivalToken_ != token || !respawn) return;
    p->awaitingRevival = false;
    p->RevivePlayer();
  });
}

void FPSPlayer::FinalDie() {
  awaitingRevival = false;
  finalDeath = true;
  restarting = true;
}

void FPSPlayer::RevivePlayer() {
  // Does nothing for a living player, unless finalDeath is set and has to be cleared.
  if (hitPoints > 0 && !finalDeath) return;
  ++revivalToken_;  // an answer still pending is void now
  awaitingRevival = false;
  dead = false;
  if (CameraControlComponent) CameraControlComponent->followTarget.reset();
  finalDeath = false;
  restarting = false;
  zoomed = false;
  hitPoints = maximumHitPoints;
  // The arsenal and the host are called last, when health and flags already describe a living
  // player.
  if (IPlayerArsenal* a = arsenal.get()) a->RefillAndDrawFirstWeapon();
  if (IPlayerRevivalHost* host = revivalHost.get()) host->RespawnPlayer();
}

void FPSPlayer::SetPlayerPosition(const eng::Vec3& position) {
  // Teleport also clears velocity and fall tracking, which a bare position change would carry over
  // to the new place.
  if (FPSWalkerComponent)
    FPSWalkerComponent->Teleport(position);
  else
    transform()->SetPosition(position);
}

void FPSPlayer::JoinZombieLevel(IPlayerRevivalHost* host, const eng::Object* owner) {
  revivalHost = ServiceRef<IPlayerRevivalHost>(host, owner);
}

void FPSPlayer::UpdateHitTime() { hitMarkerTime = Time::time(); }

void FPSPlayer::HurtKick(float damage, eng::GameObject* attacker) {
  SmoothMouseLook* look = MouseLookComponent.get();
  if (!look) return;
  const float share = maximumHitPoints > 0 ? damage / maximumHitPoints : 0.f;
  // A hit of 10 from 100 gives 0.5 + 0.1 * 5 = 1.0; from a fifth of full health upwards the factor
  // stays at 1.5.
  const float k = std::clamp(0.5f + share * 5.f, 0.5f, 1.5f);
  // Away from the attacker: one on the right turns the view left.
  // Unknown side: each such hit turns the other way (no draw from the shared random numbers).
  kickSide_ = -kickSide_;
  float side = kickSide_;
  if (attacker) {
    const eng::Vec3 to = attacker->transform()->position() - transform()->position();
    // The sideways offset of the attacker: positive on the right, near zero straight ahead or
    // behind, where the alternating side is kept.
    const float right = glm::dot(to, transform()->right());
    if (std::abs(right) > 1e-3f) side = right > 0 ? -1.f : 1.f;
  }
  look->recoilY += hurtKickPitch * k;
  look->recoilX += side * hurtKickYaw * k;
}

void FPSPlayer::StartBulletTime(float duration) {
  if (!std::isfinite(duration) || duration <= 0) return;
  if (!isActiveAndEnabled()) return;  // its routine could not run to restore the speed
  float scale = eng::Clamp(bulletTimeScale, 0.01f, 1.f);
  // The speeds are saved on the first start alone; saving them again while slowed would make the
  // slow speed the one to return to.
  if (!bulletTimeActive) {
    savedTimeScale_ = Time::timeScale();
    savedFixedDeltaTime_ = Time::fixedDeltaTime();
    setTimeScale_ = savedTimeScale_ * scale;
    // The step shrinks with the clock, so physics keeps its rate in real time: at scale 0.35 a
    // step of 0.02 becomes 0.007.
    setFixedDeltaTime_ = savedFixedDeltaTime_ * scale;
    Time::SetTimeScale(setTimeScale_);
    Time::SetFixedDeltaTime(setFixedDeltaTime_);
    bulletTimeActive = true;
  }
  // A new start while running extends it from now.
  StopRoutine("BulletTime");
  StartRoutine(BulletTimeRoutine(duration), "BulletTime");
}

eng::Routine FPSPlayer::BulletTimeRoutine(float duration) {
  // Counted in real time, because on a clock slowed to 0.35 a wait of 2 seconds would last about
  // 5.7.
  co_await eng::WaitRealtime(duration);
  RestoreSpeed();
}

void FPSPlayer::StopBulletTime() {
  StopRoutine("BulletTime");
  RestoreSpeed();
}

void FPSPlayer::RestoreSpeed() {
  if (!bulletTimeActive) return;
  bulletTimeActive = false;
  // Only undo our own change: a pause menu or the end of the match may have
  // set the speed meanwhile, and theirs wins.
  if (Time::timeScale() == setTimeScale_) Time::SetTimeScale(savedTimeScale_);
  // Step and scale are tested separately, so if other code changed one of them, the other is still
  // restored.
  if (Time::fixedDeltaTime() == setFixedDeltaTime_) Time::SetFixedDeltaTime(savedFixedDeltaTime_);
}

DamageResult FPSPlayer::TakeDamage(const DamageInfo& info) {
  // Damage marked Shot is not applied by this route; the caller gets a default-built result.
  if (info.source == DamageSource::Shot) return {};
  ApplyDamage(info.amount, info.attackerId, info.attacker, info.isMelee, info.killType);
  return {true, info.amount};
}

void FPSPlayer::Reflect(eng::ComponentRegistry& r) {
  // Templates find the fields by these strings, so renaming one breaks the templates that use it.
  r.Register<FPSPlayer>("FPSPlayer")
      .Field("hitPoints", &FPSPlayer::hitPoints)
      .Field("hurtKickPitch", &FPSPlayer::hurtKickPitch)
      .Field("hurtKickYaw", &FPSPlayer::hurtKickYaw)
      .Field("maximumHitPoints", &FPSPlayer::maximumHitPoints)
      .Field("invulnerable", &FPSPlayer::invulnerable)
      .Field("bulletTimeScale", &FPSPlayer::bulletTimeScale)
      .Field("showAmmo", &FPSPlayer::showAmmo);
}

}  // namespace outbreak
