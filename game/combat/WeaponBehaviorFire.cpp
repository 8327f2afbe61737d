// The trigger: pull and release, the quick strike, fire modes and bursts, the
// shot schedule on the audio clock, and the casting of each shot.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/combat/projectiles/GrenadeObject.h"
#include "game/data/ArchiveData.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/combat/CombatQueries.h"
#include "game/core/Queries.h"

namespace outbreak {

using eng::Time;
using eng::Vec3;

namespace {
float Now() { return Time::time(); }
// A vector no longer than 1e-5 gives +Z instead of a division by almost zero, so the result has
// unit length for callers that use it as a ray direction.
Vec3 SafeNormalize(const Vec3& v) {
  const float l = glm::length(v);
  return l > 1e-5f ? v / l : Vec3(0, 0, 1);
}
}  // namespace

// ---- per frame ----------------------------------------------------------------

void WeaponBehavior::TriggerPass() {
  // The order matters. PullAndRelease may raise doReleaseFire and QuickStrike may raise
  // meleeActive, and TriggerAndBurst reads both in the same pass: the first lets a released weapon
  // fire, the second refuses the held trigger during a strike.
  PullAndRelease();
  QuickStrike();
  TriggerAndBurst();
  if (Now() - shootStartTime > 0.2f) shooting = false;
}

// Works weapons that fire on release in three stages spread over frames: the pull, the release
// once pullTime has run, and the shot once releaseTime has run. The shot is only requested here,
// through doReleaseFire; TriggerAndBurst turns that into a call to Fire.
void WeaponBehavior::PullAndRelease() {
  if (!fireOnRelease || ammo <= 0 || meleeActive) return;
  CameraControl* cc = CameraControlComponent.get();
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // Leaving here changes no state, so a pull under way is taken up again when the hindrance ends.
  if ((cc && cc->rotating) || displayingGrenade() || (walker && walker->holdingObject) || hidden() || hideAnimState)
    return;
  const float now = Now();
  const bool grenadePull = isGrenadeWeapon() && pullGrenadePending();
  // A pull needs fireRate seconds since the last shot and releaseTime since the last release, so a
  // trigger kept down cannot start the next pull while this one is still being let go.
  const bool pulling = ((fireHeld() && !offhandThrowActive()) || grenadePull) && now - shootStartTime >= fireRate &&
                       now >= releaseTimer + releaseTime;
  if (pulling) {
    if (maxHoldTime > 0) {
      // The hold as a fraction: with maxHoldTime 2, half a second gives 0.25, and anything past
      // two seconds stays at 1. LaunchProjectile uses it for the force and the fuse. Without a
      // maxHoldTime the fraction is 1 at once.
      fireHoldTimer = std::min(fireHoldTimer + Time::deltaTime(), maxHoldTime);
      fireHoldMult = fireHoldTimer / maxHoldTime;
    } else {
      fireHoldTimer = 0;
      fireHoldMult = 1;
    }
    // pullAnimState keeps animation, sound and timer to the first frame of the pull. Restarting
    // pullTimer on each held frame would push the release back without end.
    if (!pullAnimState) {
      TriggerOn(WeaponAnimatorComponent, "Pull");
      if (thirdPersonAnimType == 6) {
        TriggerOn(PlayerModelAnimatorComponent, "BowPull");
        TriggerOn(tpBowAnimatorComponent, "BowPull");
      }
      if (doCamPullAnim1) CamAnim("CamMeleeSwingRight", CamPullAnim1speed);
      if (doCamPullAnim2) CamAnim("CamSwitch", CamPullAnim2speed);
      PlayOther(pullSnd, otherVol);
      pullTimer = now;
      pullAnimState = true;
      releaseAnimState = true;
      fireOnReleaseState = true;
      doReleaseFire = false;
    }
    InputControl* in = InputComponent.get();
    // Letting go of a held grenade takes it off the count here, picked-up grenades first and the
    // stored number after them. Clearing grenadeHold keeps the deduction to once per hold.
    if (grenadePull && in && in->grenadeHold && in->fireUp) {
      if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) pw->pullGrenadeState = false;
      in->grenadeHold = false;
      IPickedGrenades* pickups = Query<IPickedGrenades>(world());
      const int picked = pickups ? pickups->GetPickGrendaNum() : 0;
      if (picked < 1) {
        ArchiveData& a = ArchiveData::GetInstance();
        a.SetGrenadeNum(a.GetGrenadeNum() - 1);
      } else {
        pickups->SetPickGrendaNum(picked - 1);
      }
    }
    // While the pull lasts the later stages are not reached; the release starts on a frame where
    // pulling is false.
    return;
  }
  // A quick tap still plays the whole pull: with pullTime 0.5 and the button let go after 0.1 s,
  // the release waits until just past 0.5 s. During a reload the stage moves on without its
  // animations.
  if (fireOnReleaseState && now > pullTimer + pullTime && IsReady()) {
    pullAnimState = false;
    releaseTimer = now;
    if (!reloading()) {
      TriggerOn(WeaponAnimatorComponent, "Fire");
      if (thirdPersonAnimType == 7) TriggerOn(PlayerModelAnimatorComponent, "Throw");
      TriggerOn(tpBowAnimatorComponent, "Release");
      if (doCamReleaseAnim1) CamAnim("CamMeleeSwingRight", CamReleaseAnim1speed);
      if (doCamReleaseAnim2) CamAnim("CamSwitch", CamReleaseAnim2speed);
    }
    fireOnReleaseState = false;
  }
  // releaseTimer may have been set to now just above, so even with releaseTime 0 this stage waits
  // for a later frame. A reload in progress lets the sequence finish without asking for a shot.
  if (!fireOnReleaseState && now > releaseTimer + releaseTime && releaseAnimState) {
    if (!reloading()) doReleaseFire = true;
    if (eng::AudioSource* o = otherfx.get()) o->Stop();
    releaseAnimState = false;
    if (offhandThrowActive() && isGrenadeWeapon())
      if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) pw->grenadeThrownState = true;
  }
}

// Handles the offhand blow, which any weapon with offhandMeleeAttack can strike without being put
// away. It first ends the previous strike, then starts a new one by raising meleeActive and
// calling Fire, which takes its strike path from that flag.
void WeaponBehavior::QuickStrike() {
  if (!offhandMeleeAttack) return;
  const float now = Now();
  // Stands before the early returns so that a strike also ends while the weapon is hidden or an
  // object is carried. Otherwise meleeActive would stay set and keep the trigger refused.
  if (meleeActive && now - lastMeleeTime >= meleeAttackTime) {
    meleeActive = false;
    if (isStepReload()) meleeBlendState = false;
  }
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  CameraControl* cc = CameraControlComponent.get();
  if ((walker && walker->holdingObject) || hidden() || (cc && cc->rotating)) return;
  SmoothMouseLook* look = MouseLookComponent.get();
  if (!allowDownwardMelee && look && look->rotationY <= -70.f) return;
  InputControl* in = InputComponent.get();
  if (!in) return;
  // With meleeIfNoAmmo, the fire button strikes too, but only when magazine and reserve are both
  // empty and the weapon is not itself a melee weapon.
  const bool asked =
      in->meleePress || (in->firePress && !isMeleeWeapon() && meleeIfNoAmmo && ammo == 0 && bulletsLeft == 0);
  const bool crawling = walker && walker->prone && walker->moving;
  // A nonzero fireHoldMult means a pull is being held or its projectile has not left yet, so the
  // strike is refused. The two time tests keep it clear of the last shot and the last strike.
  if (!asked || meleeActive || now - shootStartTime < fireRate || now - lastMeleeTime < meleeAttackTime ||
      offhandThrowActive() || fireHoldMult != 0 || !IsReady() || crawling || burstState)
    return;
  meleeActive = true;
  meleeBlendState = true;
  lastMeleeTime = now;
  // Clears the shot schedule, so the spacing tests in Fire measure from zero and not from the last
  // round, which may have been booked slightly ahead of the clock.
  lastFireTime = nextFireTime = 0;
  StopReload();
  SetReloading(false);
  ClearOtherClip();
  Fire();
}

// Turns the trigger into calls to Fire according to the mode. Automatic weapons call it on each
// held frame and leave the spacing to its schedule; semiState and burstHold are latches that
// demand a fresh press.
void WeaponBehavior::TriggerAndBurst() {
  if (fireHeld() || fireOnRelease) {
    // A weapon that fires on release is refused by waterFireState, the others by a strike in
    // progress.
    const bool refused = fireOnRelease ? waterFireState : meleeActive;
    if (fireOnRelease && !doReleaseFire) {
      semiState = false;
      burstHold = false;
    } else if (refused) {
      semiState = false;
      burstHold = false;
    } else if (semiAuto) {
      // Auto shoot lowers semiState just before Fire, which would turn a semi-automatic weapon
      // away otherwise, so the weapon repeats while held at the pace of the schedule.
      if (ArchiveData::GetInstance().GetAutoShootIsOn()) {
        semiState = false;
        burstHold = false;
        Fire();
        semiState = true;
      } else if (!semiState) {
        Fire();
        // The latch is set whether or not Fire got a shot off, so the trigger has to be let go
        // before the next attempt.
        semiState = true;
      }
    } else if (!burstFire) {
      Fire();
    } else if (!burstState && !burstHold) {
      // burstState carries the burst on after the trigger is let go, while burstHold stops a
      // trigger kept down from starting a second one.
      burstState = true;
      if (burstShotsFired < burstShots) burstHold = true;
    }
  } else {
    semiState = false;
    burstHold = false;
  }

  // Fire is tried on each pass, but the count rises in FireOneShot, so refused attempts do not use
  // up the burst. With burstShots 3, the pass that finds the count at 3 ends it and sets the count
  // back to 0.
  if (burstState && burstFire) {
    if (!canShoot || reloading() || switching() || !IsReady()) {
      burstState = false;
      burstShotsFired = 0;
    } else if (burstShotsFired < burstShots) {
      Fire();
    }
    if (burstState && burstShotsFired >= burstShots) {
      burstState = false;
      burstShotsFired = 0;
    }
  }
}

// ---- one attempt ------------------------------------------------------------------

void WeaponBehavior::Fire() {
  // An attempt, not a promise of a shot: it may be called every frame, and most tests below simply
  // return. Only past the schedule tests does it sound the shot, move the schedule on and start
  // FireOneShot. A strike skips the ammunition, semi-automatic, underwater, reload and recovery
  // tests.
  const bool strike = meleeActive;
  if (!strike) {
    // Weapons with doReload spend bulletsLeft, the magazine; the others draw straight from ammo.
    if (doReload && bulletsLeft <= 0) return;
    if (!doReload && ammo <= 0) return;
    if (semiAuto && semiState) return;
  }
  CameraControl* cc = CameraControlComponent.get();
  if (cc && cc->rotating) return;
  if (thirdPerson() && disableFiring) return;

  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  if (walker && walker->holdingBreath && !(strike || fireableUnderwater)) {
    // The dry click and the tip come once, not on each held frame, because cantFireState is
    // lowered here. waterFireState then makes TriggerAndBurst refuse weapons that fire on release.
    if (cantFireState) {
      const bool soundOn = otherVol > 0;
      PlayOther(noammoSnd, soundOn ? 1.f : 0.f);
      ShowNoAmmoTips();
      cantFireState = false;
      waterFireState = true;
    }
    return;
  }

  const float now = Now();
  // An ordinary reload blocks the shot. A step reload can be broken off once two steps are loaded
  // and more than reloadTime has passed since reloadEndTime: with bulletsToReload 1, two rounds
  // must be in.
  if (!strike && (doReload || ammo <= 0)) {
    if (!isStepReload()) {
      if (reloading()) return;
    } else {
      if (bulletsLeft <= 0) return;
      if (reloading() && !(bulletsLeft >= 2 * bulletsToReload && now - reloadEndTime > reloadTime)) return;
    }
  }

  // A released shot and a strike have passed their own timing in PullAndRelease or QuickStrike, so
  // they skip canShoot, switching and the recovery time.
  if (!((canShoot && !switching()) || doReleaseFire || strike)) return;
  if (!(recoveryTime + recoveryTimeAmt < now || thirdPerson() || doReleaseFire || strike)) return;
  if (!IsReady()) return;

  // Clock: the audio clock keeps automatic fire even; slower weapons and a
  // stalled audio clock use game time. Either switch restarts the schedule,
  // since the two clocks need not agree.
  const double dsp = eng::AudioSettings::dspTime();
  if (dsp != oldTime && fireRate < 0.3f) {
    time = dsp;
    // audioDisabled remembers which clock ran last, so the schedule is cleared only on a change of
    // clock and steady fire keeps its rhythm.
    if (audioDisabled) lastFireTime = nextFireTime = 0;
    audioDisabled = false;
  } else {
    time = Time::timeAsDouble();
    if (!audioDisabled) {
      lastFireTime = nextFireTime = 0;
      audioDisabled = true;
    }
  }

  // Example with fireRate 0.1 and schedulingTime 0.05: after a shot booked for 10.0 the next is
  // due at 10.1. Attempts before 10.08 return here; one at 10.09 passes and books its sound for
  // 10.1, so uneven frames do not make the fire uneven.
  if (time < lastFireTime + 0.8 * fireRate) return;
  // After a pause the schedule starts again from the present. Without this the new shot would be
  // booked in the past and the following ones would hurry to catch up.
  if (time > lastFireTime + firingPauseMinimumTime) nextFireTime = time;
  // In slow motion the gap must also have passed in game time, so the rate does not rest on the
  // audio clock alone.
  if (Time::timeScale() < 1.f && now - shootStartTime < fireRate) return;
  if (!(time > nextFireTime - schedulingTime)) return;

  firePitch = eng::Random::Range(0.96f, 1.f);
  if (strike) {
    if (eng::AudioSource* f = firefx.get(); f && meleeSnd) {
      f->volume = fireVol;
      f->PlayOneShot(meleeSnd);
    }
    silentShots = true;
  } else {
    // Scheduled playback is used at normal speed only; at any other time scale the sound plays at
    // once.
    if (Time::timeScale() == 1.f) {
      // On the game clock the schedule is in game seconds: play as far ahead
      // of the audio clock as the shot is ahead of now.
      const double at = audioDisabled ? dsp + std::max(0.0, nextFireTime - time) : nextFireTime;
      PlayerAltAutoFireSources(at);
    } else if (eng::AudioSource* f = firefx.get(); f && fireSnd) {
      f->volume = fireVol;
      f->PlayOneShot(fireSnd);
    }
    silentShots = initialSilentShots;
    if (eng::GameObject* r = bulletRpg2.get()) r->SetActive(false);
  }

  // Both times move from the planned moment, not from the frame that noticed it, so a late frame
  // adds no drift.
  lastFireTime = nextFireTime;
  nextFireTime += fireRate;

  // The shot breaks off a step reload, so the progress of that reload must not carry over into the
  // next one.
  if (isStepReload()) {
    bulletsReloaded = 0;
    reloadStartTime = reloadEndTime = reloadLastStartTime = -16;
  }

  // A previous FireOneShot may still be waiting on its swing delay; stopping it first keeps two
  // shots from overlapping. The handle has to be stopped before it is overwritten below.
  StopRoutine(fireOneShotHandle_);
  StopReload();
  SetReloading(false);
  ClearOtherClip();
  fireOneShotHandle_ = StartRoutine(FireOneShot(), "FireOneShot");

  if (!isMeleeWeapon() && !strike) {
    // Raised before MuzzFlash starts, which compares it with barrelSmokeShots. SprayDirection and
    // WeaponKick also read it to widen the spread and the climb during long fire.
    ++bulletsJustFired;
    StartRoutine(MuzzFlash(), "MuzzFlash");
    if (spawnShell) StartRoutine(SpawnShell(), "SpawnShell");
  }

  if (walker && walker->holdingObject) return;
  // QuickStrike and PullAndRelease measure fireRate from this moment, and TriggerPass keeps
  // shooting set for 0.2 s after it. Lowering doReleaseFire spends the release, so one pull gives
  // one shot.
  shootStartTime = now;
  shooting = true;
  doReleaseFire = false;
}

// Takes turns between two sources, so a shot can be scheduled while the one before it is still
// sounding; on a single source the new one would cut it off. If the source whose turn it is does
// not exist, firefx plays instead.
void WeaponBehavior::PlayerAltAutoFireSources(double playTime) {
  if (eng::AudioSource* f = firefx.get()) f->clip = fireSnd;
  if (eng::AudioSource* a2 = autoFireAsource2.get()) a2->clip = fireSnd;
  eng::AudioSource* s = curAutofireAsource ? autoFireAsource1.get() : autoFireAsource2.get();
  if (!s) s = firefx.get();
  if (s && fireSnd) {
    s->clip = fireSnd;
    s->volume = fireVol;
    s->PlayScheduled(playTime);
  }
  curAutofireAsource = !curAutofireAsource;
}

// Drops a pull without a shot: with the stage flags down, PullAndRelease finds neither a release
// nor a shot due. The hold fraction returns to 0 so that it no longer bars QuickStrike.
void WeaponBehavior::CancelWeaponPull(bool neutralAnim) {
  fireOnReleaseState = false;
  pullAnimState = false;
  releaseAnimState = false;
  fireHoldTimer = 0;
  fireHoldMult = 0;
  if (eng::AudioSource* o = otherfx.get()) o->Stop();
  if (neutralAnim && weaponNumber != 0) TriggerOn(WeaponAnimatorComponent, "Neutral");
}

// ---- one shot -----------------------------------------------------------------------

eng::Routine WeaponBehavior::FireOneShot() {
  // Carries out one shot that Fire has accepted: animation and ammunition first, then the casts.
  // Melee waits out its delay before casting, so the blow lands partway through the swing and not
  // on the press.
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  if (meleeActive && walker && walker->sprintActive) co_await eng::Wait(0.15f);
  // Starts afresh for each shot; HitObject counts flesh hits across all pellets with it to limit
  // the blood effects.
  hitCount = 0;

  if (isMeleeWeapon() || meleeActive) {
    FPSPlayer* p = FPSPlayerComponent.get();
    // Swings alternate through swingSide: left raises it, right lowers it. A possible backstab
    // forces the right swing, and an offhand strike comes this way without touching swingSide, so
    // the main weapon's turn is kept.
    const bool left = (!swingSide && !(p && p->canBackstab)) || meleeActive;
    if (left) {
      CamAnim("CamMeleeSwingLeft", 1.6f);
      if (meleeActive) {
        TriggerOn(WeaponAnimatorComponent, "Melee");
        TriggerOn(PlayerModelAnimatorComponent, "OffhandMelee");
      } else {
        TriggerOn(WeaponAnimatorComponent, "MeleeSwingLeft");
        TriggerOn(PlayerModelAnimatorComponent, "SwingLeft");
        swingSide = true;
      }
    } else {
      CamAnim("CamMeleeSwingRight", 1.7f);
      TriggerOn(WeaponAnimatorComponent, "MeleeSwingRight");
      TriggerOn(PlayerModelAnimatorComponent, "SwingRight");
      swingSide = false;
    }
    const float delay = meleeActive ? offhandMeleeDelay : (thirdPerson() ? tpMeleeSwingDelay : meleeSwingDelay);
    if (delay > 0) co_await eng::Wait(delay);
  } else {
    if (useWeaponKick) {
      WeaponKick();
      TriggerOn(WeaponAnimatorComponent, "Fire");
    }
    // Ammunition is spent here, once the shot is under way, and stops at zero.
    if (doReload)
      bulletsLeft = std::max(bulletsLeft - 1, 0);
    else
      ammo = std::max(ammo - 1, 0);
    ++roundsSpent;
    // This is the count TriggerAndBurst checks to end the burst.
    if (burstFire) ++burstShotsFired;
    TriggerOn(PlayerModelAnimatorComponent, "Fire");
    if (tpUseShotgunAnims) TriggerOn(tpShotgunAnimatorComponent, "Pump");
    TriggerOn(tpPistolAnimatorComponent, "Fire");
  }

  const bool strike = meleeActive;
  // Pool index 0 means the weapon has no projectile and hits at once by casting; a strike casts
  // even on a launcher.
  const bool sweeps = projectilePoolIndex == 0 || strike;
  // A strike casts at most once, so a shotgun with projectileCount 8 does not land eight blows.
  const int casts = strike ? std::min(projectileCount, 1) : projectileCount;
  for (int i = 0; i < casts; ++i) {
    const Vec3 direction = SprayDirection();
    // Aim point seen from the eye, for third-person casts.
    if (eng::Transform* cam = mainCamTransform.get()) {
      Vec3 eye = cam->position();
      if (eng::GameObject* p = playerObj.get()) eye = p->transform()->position() + p->transform()->up() * 0.8f;
      const Vec3 camPos = cam->position(), fwd = cam->forward();
      eng::RaycastHit aim;
      const Vec3 along = fwd + direction;
      Vec3 aimPoint = camPos + along * 20.f;
      // The ray starts as far ahead of the camera as the camera is from the eye, 3 units for a
      // camera 3 units back, so things between camera and player are not aimed at. If nothing is
      // struck, the aim point is 20 units out.
      if (eng::Physics::Raycast(camPos + fwd * glm::length(camPos - eye), along, aim, range, bulletMask))
        aimPoint = aim.point;
      const Vec3 d = aimPoint - eye;
      // An aim point on the eye itself would make normalize divide by zero, so the direction
      // becomes zero instead.
      lookDirection = glm::length(d) < 0.00001f ? Vec3(0) : glm::normalize(d);
    }
    if (sweeps) {
      if (isMeleeWeapon() || strike)
        CastSweep(direction);
      else
        CastRays(direction);
    } else {
      LaunchProjectile(direction);
    }
  }
}

void WeaponBehavior::RayHitWithWater(const eng::RaycastHit& hit, const Vec3& direction) {
  HitObject(hit, weaponLookDirection + direction, false);
  if (hit.collider && hit.collider->CompareTag("Water")) {
    // Continue a hair past the surface so the water itself is not met again.
    const Vec3 dir = SafeNormalize(direction);
    // What lies under the surface takes the hit as well, flagged as a second cast so that
    // HitObject leaves out the impact effects.
    eng::RaycastHit under;
    if (eng::Physics::Raycast(hit.point + dir * 0.001f, dir, under, range, liquidMask))
      HitObject(under, weaponLookDirection + direction, true);
  }
}

// Finds what a shot strikes and passes it on for damage. reach hands the distance to the tracer;
// it stays 0 on a miss and in third person.
void WeaponBehavior::CastRays(const Vec3& direction) {
  eng::Transform* cam = mainCamTransform.get();
  if (!cam) return;
  eng::RaycastHit hit;
  float reach = 0;
  if (!thirdPerson()) {
    // EmitTracer builds its ray from the same choice, so the two have to change together or the
    // streak will leave the line of the shot.
    const Vec3 along = dzZooming() ? weaponLookDirection + direction : direction;
    if (eng::Physics::Raycast(cam->position(), along, hit, range, bulletMask)) {
      reach = hit.distance;
      RayHitWithWater(hit, direction);
    }
  } else {
    Vec3 eye = cam->position();
    Vec3 playerPos = cam->position();
    if (eng::GameObject* p = playerObj.get()) {
      playerPos = p->transform()->position();
      eye = playerPos + p->transform()->up() * 0.8f;
    }
    if (eng::Physics::Raycast(eye, lookDirection, hit, range, bulletMask)) {
      // In third person the eye decides first. An obstacle nearer than 1.5 units takes the hit
      // directly, since the camera's ray starts 0.9 of the way to the player, 3.6 units ahead for
      // a camera 4 units back, and could miss it.
      if (hit.distance < 1.5f) {
        RayHitWithWater(hit, direction);
      } else {
        const Vec3 start = cam->position() + cam->forward() * (0.9f * glm::length(playerPos - cam->position()));
        eng::RaycastHit far;
        if (eng::Physics::Raycast(start, cam->forward() + direction, far, range, bulletMask))
          RayHitWithWater(far, direction);
      }
    }
  }
  if (useTracers) {
    // Only a third-person view ever has to wait; no routine for the usual shot.
    if (TracerWaits())
      StartRoutine(EmitTracers(direction, reach), "EmitTracers");
    else
      EmitTracer(direction, reach);
  }
}

// One blow hits one thing: a sphere is swept along the view, and only if it finds nothing does a
// thin ray try the same line.
void WeaponBehavior::CastSweep(const Vec3& direction) {
  eng::Transform* cam = mainCamTransform.get();
  if (!cam) return;
  rangeAmt = meleeActive ? offhandMeleeRange : range;
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // A capsuleRadius of 0.4 gives a sphere of radius 0.12.
  const float radius = 0.3f * (walker ? walker->capsuleRadius : 0.4f);
  const float heightMod = walker ? walker->playerHeightMod : 0.f;
  Vec3 along = SafeNormalize(weaponLookDirection + direction);
  // The sweep grows with playerHeightMod, while the ray keeps the plain range: 0.4 lengthens the
  // sweep by a fifth.
  float sweepLen = rangeAmt * (1 + 0.5f * heightMod);
  float rayLen = rangeAmt;
  if (thirdPerson()) {
    along = cam->forward();
    // The casts start at the camera, which stands off from the player in third person, so
    // zoomDistance is added to keep the reach of the arm.
    const float extra = CameraControlComponent ? CameraControlComponent->zoomDistance : 0.f;
    sweepLen += extra;
    rayLen += extra;
  }
  eng::RaycastHit hit;
  if (eng::Physics::SphereCast(cam->position(), radius, along, hit, sweepLen, bulletMask))
    HitObject(hit, direction, false);
  else if (eng::Physics::Raycast(cam->position(), along, hit, rayLen, bulletMask))
    HitObject(hit, direction, false);
}

// Takes a projectile from the pool, places it ahead of the camera, and gives it force, spin and
// fuse from the pull. Each way out clears the hold, because QuickStrike refuses a strike while
// fireHoldMult is nonzero.
void WeaponBehavior::LaunchProjectile(const Vec3& direction) {
  eng::Transform* cam = mainCamTransform.get();
  ObjectPool* pool = ObjectPool::instance.get();
  if (!cam || !pool) {
    if (!pool)
      eng::Log::Warning(eng::Str("WeaponBehavior ", gameObject()->name, ": no object pool for its projectile"));
    fireHoldTimer = fireHoldMult = 0;
    return;
  }
  const bool tp = thirdPerson();
  const float spawnDist = dzZooming() ? 0.5f : projSpawnForward;
  Vec3 pos = cam->position() + cam->forward() * spawnDist * bulletOffset;
  if (tp) {
    Vec3 playerPos = playerObj ? playerObj->transform()->position() : cam->position();
    pos = cam->position() + cam->forward() * (0.9f * glm::length(playerPos - cam->position()));
  }
  eng::GameObject* proj = pool->Spawn(projectilePoolIndex, pos, cam->rotation());
  projectile = proj;
  if (!proj) {
    fireHoldTimer = fireHoldMult = 0;
    return;
  }
  // The projectile never meets the player who fired it.
  if (eng::GameObject* p = playerObj.get())
    for (eng::Collider* mine : p->GetComponents<eng::Collider>())
      for (eng::Collider* c : proj->GetComponentsInChildren<eng::Collider>(true))
        eng::Physics::IgnoreCollision(c, mine);

  eng::Rigidbody* body = proj->GetComponent<eng::Rigidbody>();
  projBody = body;
  if (body) {
    // A pooled body may still carry the motion of its last flight, to which the impulse below
    // would be added.
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
    // With projectileForce 30, minimumProjForce 5 and a half-held pull, the impulse is 20. The
    // fraction must be read before it is cleared at the end.
    projectileForceAmt = pullProjectileForce ? projectileForce * fireHoldMult + minimumProjForce : projectileForce;
    const Vec3 along = tp ? cam->forward() : direction;
    body->AddForce(along * projectileForceAmt, eng::ForceMode::Impulse);
    if (projRotUp > 0 || projRotSide > 0) {
      body->maxAngularVelocity = 10;
      body->AddRelativeTorque(Vec3(0, eng::Random::Range(projRotSide, 1.5f * projRotSide), 0), eng::ForceMode::Impulse);
      body->AddRelativeTorque(Vec3(eng::Random::Range(projRotUp, 1.5f * projRotUp), 0, 0), eng::ForceMode::Impulse);
    }
  }
  // A longer hold shortens the fuse: fuseTime 4 held to 0.75 leaves 1.2 s, and a full hold still
  // leaves 0.2 s.
  if (GrenadeObject* g = proj->GetComponent<GrenadeObject>()) g->SetFuse(fuseTime * (1 - fireHoldMult) + 0.2f);
  fireHoldTimer = fireHoldMult = 0;
}

// ---- spread -------------------------------------------------------------------------

Vec3 WeaponBehavior::SprayDirection() {
  // Spread narrows with zoom, selectable semi-automatic fire and crouching. A shotSpread of 0.06
  // becomes 0.02 zoomed, 0.012 zoomed on semi, 0.03 on semi from the hip, and crouching takes a
  // further quarter off.
  const bool selectSemi = fireModeSelectable && semiAuto;
  float s;
  if (zoomedNow() && !isMeleeWeapon())
    s = shotSpread / (selectSemi ? 5.f : 3.f);
  else
    s = selectSemi ? shotSpread * 0.5f : shotSpread;
  if (FPSRigidBodyWalker* w = FPSWalkerComponent.get(); w && w->crouched) s *= 0.75f;
  shotSpreadAmt = s;

  float g = 1;
  if (useRecoilIncrease) {
    // Past shotsBeforeRecoil the spread grows with each shot: at 3 free shots and 6 fired the base
    // is 4, and an aimDirRecoilIncrease of 2.4 gives 4 to the power 0.5, which is 2. The zero test
    // guards the division.
    if (bulletsJustFired > shotsBeforeRecoil && aimDirRecoilIncrease != 0)
      g = std::pow(static_cast<float>(bulletsJustFired - shotsBeforeRecoil + 1), 1.2f / aimDirRecoilIncrease);
    else
      g = 1.2f;
  }
  const float u = eng::Random::value(), v = eng::Random::value();
  // Each axis runs evenly from -g*s to g*s, so shots fill a square around the aim; u = 0.25 lands
  // halfway to one edge. The result is not of unit length.
  const Vec3 local(g * s * (1 - 2 * u), g * s * (1 - 2 * v), 1);
  eng::Transform* frame = thirdPerson() && mainCamTransform ? mainCamTransform.get() : transform();
  return frame->TransformDirection(local);
}

// ---- view kick ----------------------------------------------------------------------

void WeaponBehavior::WeaponKick() {
  if (thirdPerson()) return;
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  const bool prone = walker && walker->prone;
  // Zoomed or prone, the kick is used as set. Otherwise a kickUp of 2 becomes 3.5, or 5.5 when
  // crouched and moving, while the roll is halved. Melee weapons take the second branch in any
  // stance.
  if ((zoomedNow() || prone) && !isMeleeWeapon()) {
    kickUpAmt = kickUp;
    kickSideAmt = kickSide;
    kickRollAmt = kickRoll;
  } else {
    kickRollAmt = kickRoll * 0.5f;
    const float f = (walker && walker->crouched && walker->moving) ? 2.75f : 1.75f;
    kickUpAmt = kickUp * f;
    kickSideAmt = kickSide * f;
  }
  const float side = eng::Random::Range(-2 * kickSideAmt, 2 * kickSideAmt);
  const float up = eng::Random::Range(1.5f * kickUpAmt, 2 * kickUpAmt);
  const bool dz = dzZooming();
  if (!dz) {
    // Picks a side first and then at least half the roll, so the tilt is never close to nothing
    // when a roll is set.
    const float k = eng::Random::value() < 0.5f ? eng::Random::Range(-kickRollAmt, -0.5f * kickRollAmt)
                                                : eng::Random::Range(0.5f * kickRollAmt, kickRollAmt);
    randZkick = 1.5f * k;
  }
  if (eng::Transform* cam = mainCamTransform.get()) {
    Vec3 e = cam->localEulerAngles();
    e.x -= up;
    e.y -= side;
    kickRotation = eng::EulerToQuat(e);
    // Only a tenth of the way to the kicked rotation is taken, so an up of 5 degrees moves the
    // view by about half a degree.
    cam->localRotation = glm::slerp(cam->localRotation, kickRotation, 0.1f);
  }
  if (useViewClimb && !dz) {
    SmoothMouseLook* look = MouseLookComponent.get();
    if (!look) return;
    float d = 1;
    bool grow = false;
    if (useRecoilIncrease) {
      grow = true;
      if (prone)
        d = 0.5f;
      else if (bulletsJustFired <= shotsBeforeRecoil)
        d = 1.2f;
      else
        d = std::pow(static_cast<float>(bulletsJustFired - shotsBeforeRecoil + 1), 1.2f / viewKickIncrease);
    }
    // With up 4 and viewClimbUp 2 the climb is 1; under useRecoilIncrease the early shots, with d
    // at 1.2, add only 0.2, and later ones add more as d grows.
    if (viewClimbUp > 0) look->recoilY += up * 0.125f * viewClimbUp * (grow ? d / 6.f : 1.f);
    // The side part goes either way at random, while viewClimbRight adds a steady drift in one
    // direction.
    if (viewClimbSide > 0 || viewClimbRight > 0)
      look->recoilX += (side * 0.25f * viewClimbSide + viewClimbRight) * (grow ? d * 0.5f : 1.f);
  }
}

}  // namespace outbreak
