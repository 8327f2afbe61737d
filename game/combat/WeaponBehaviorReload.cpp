// Readiness after drawing, lowering while sprinting or climbing, reloads
// (whole clip or step by step), the empty click and the "NO AMMO" message.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/data/ArchiveData.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/weapons/Ironsights.h"
#include "game/combat/CombatQueries.h"
#include "game/core/LanguageQuery.h"
#include "game/core/Queries.h"
#include "game/core/GameUtility.h"

namespace outbreak {

using eng::Time;

namespace {
// Decides on each readiness pass whether the weapon is up, lowered or hidden, and moves rounds
// from ammo into bulletsLeft. ReadinessPass starts an automatic reload or cancels a running one;
// ManualReloadPass reaches the same StartReload through CheckForReload. Reload is a coroutine that
// sleeps between steps, so the reloading flag and the time stamps it writes are what the passes
// read meanwhile. CancelReloadBySprint stops it from outside and settles the rounds itself.
float Now() { return Time::time(); }
}  // namespace

// Ids without a case fall back to English, including 1, which ShowNoAmmoTips uses when no language
// service answers.
std::string WeaponBehavior::NoAmmoText(int language) {
  switch (language) {
    case 2: return "子弹不足";
    case 3: return "子彈不足";
    case 4: return "弾丸が足りない";
    default: return "NO AMMO";
  }
}

// Asks the scheduler about the routine itself, which is separate from the reloading() flag that
// Reload sets only after its checks. Callers test both so that two reloads cannot overlap.
bool WeaponBehavior::reloadRunning() const {
  eng::World* w = world();
  return reloadHandle_ && w && w->scheduler().IsRunning(reloadHandle_);
}

void WeaponBehavior::StartReload() {
  if (reloadRunning()) return;
  reloadHandle_ = StartRoutine(Reload(), "Reload");
}

void WeaponBehavior::StopReload() {
  // Stops by name, so this string has to match the one given in StartReload.
  StopRoutine("Reload");
  reloadHandle_ = {};
}

// ---- the readiness pass ---------------------------------------------------------

void WeaponBehavior::ReadinessPass() {
  const float now = Now();
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();

  // With a fireRate of 0.1 the count clears once 0.3 seconds have passed since the last shot.
  if (now - shootStartTime > fireRate + 0.2f) bulletsJustFired = 0;
  if (thirdPerson()) readyTimeAmt = readyTime * 0.2f;
  if (walker) {
    horizontal = walker->inputX;
    vertical = walker->inputY;
  }

  // 1. A consumable with nothing left is put away.
  if (!doReload && !nonReloadWeapon && walker) {
    if (ammo < 1) {
      // Remembers that the empty stock did the hiding. If something else had already hidden the
      // weapon, the flag stays false and new ammo does not bring it back.
      if (!walker->hideWeapon) hidByEmpty_ = true;
      walker->hideWeapon = true;
    } else if (hidByEmpty_) {
      walker->hideWeapon = false;
      hidByEmpty_ = false;
    }
  }

  // 2.
  lastReload = now < reloadLastStartTime + reloadLastTime;

  const bool held = fireHeld();
  const bool isHidden = hidden();
  const bool sprinting = walker && walker->sprintActive;
  const bool prone = walker && walker->prone;
  const bool gunZoomed = zoomedNow() && !isMeleeWeapon();
  // Things that keep the weapon up while sprinting or crawling.
  const bool exception =
      walker && ((reloading() && !walker->sprintReload) || walker->crouched || gunZoomed || walker->cancelSprint ||
                 (walker->jumping && !walker->grounded) || walker->fallingDistance > 0.75f || (held && !walker->prone));

  // 3. Automatic reload on empty, and cancelling a reload.
  if (doReload && !meleeActive) {
    const bool sprintBlocked =
        walker && walker->sprintActive && walker->moving && !walker->sprintReload && !walker->cancelSprint && !held;
    bool fireCancel = false;
    if (!sprintBlocked && !isHidden) {
      // Holding fire breaks off a step reload once two steps' worth is loaded, for example 4
      // rounds when bulletsToReload is 2.
      if (isStepReload() && reloading() && bulletsLeft >= 2 * bulletsToReload && now - reloadEndTime > reloadTime &&
          held) {
        fireCancel = true;
      } else if (bulletsLeft < 1 && now - shootStartTime >= fireRate &&
                 (canShoot || (walker && walker->sprintReload)) && ammo > 0 && !reloading() && !reloadRunning() &&
                 !switching() && !isHidden && IsReady()) {
        StartReload();
      }
    }
    if ((sprintBlocked || isHidden || fireCancel) && (reloading() || reloadRunning())) CancelReloadBySprint();
  }

  // 4. Raised or lowered.
  const bool climbing = walker && walker->climbing && walker->lowerGunForClimb;
  bool lowered = false;
  if (climbing) {
    lowered = true;
    if (Ironsights* i = IronsightsComponent.get()) i->climbMove = isMeleeWeapon() ? -1.4f : -0.4f;
    sprintState = false;
  } else if (walker && (sprinting || prone) && !exception) {
    // Sprinting alone does not lower the weapon; the player has to be moving, and forwards if the
    // walker sprints only that way.
    const bool movesOn = walker->forwardSprintOnly ? vertical > 0 : walker->moving;
    const bool proneSideways = prone && std::fabs(horizontal) > 0;
    if (movesOn || proneSideways) {
      lowered = true;
      sprintState = false;
    }
  }
  canShoot = !lowered;
  // Runs once on the change from lowered to raised, so recoveryTime marks the moment the weapon
  // came up rather than the current time.
  if (canShoot && !sprintState) {
    recoveryTime = now;
    sprintState = true;
  }
  if (isHidden && !climbing) {
    CancelWeaponPull(false);
    hideAnimState = true;
    if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) {
      pw->pullGrenadeState = false;
      pw->grenadeThrownState = false;
      pw->offhandThrowActive = false;
    }
  } else if (!isHidden) {
    hideAnimState = false;
    if (Ironsights* i = IronsightsComponent.get()) i->climbMove = 0;
  }
  if (!isHidden && (!(sprinting || prone) || exception)) sprintReloadState = false;

  // 5. The empty click: one click and one message per press.
  if (!held) {
    cantFireState = true;
    waterFireState = false;
    if (now - oldTimeChecked > 2.f) {
      oldTime = eng::AudioSettings::dspTime();
      oldTimeChecked = now;
    }
  } else if (canShoot && cantFireState && bulletsLeft < 1 && doReload && ammo < 1 && !meleeIfNoAmmo) {
    eng::Animator* own = WeaponObjAnimatorComponent.get();
    // A missing animator or controller counts as finished. If the animation is still running,
    // cantFireState stays set and the click is tried again on the next pass while fire is held.
    const bool animDone = !own || !own->controller() || own->GetCurrentAnimatorStateInfo(0).normalizedTime > 0.65f;
    if (animDone) {
      PlayOther(noammoSnd, otherVol);
      ShowNoAmmoTips();
      shooting = false;
      cantFireState = false;
    }
  }

  // 6. The sprint pose.
  const bool sprintPose = !canShoot && !isHidden && walker && !walker->crouched && walker->proneRisen && !reloading() &&
                          !walker->cancelSprint && walker->moving;
  // sprintAnimState makes each trigger fire once per change of pose instead of on each pass.
  if (sprintPose && !sprintAnimState) {
    TriggerOn(WeaponObjAnimatorComponent, "Sprinting");
    sprintAnimState = true;
    if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) pw->sprintSwitchTime = now;
  } else if (!sprintPose && sprintAnimState) {
    TriggerOn(WeaponObjAnimatorComponent, "SprintingReverse");
    sprintAnimState = false;
    if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) pw->sprintSwitchTime = now;
  }
}

void WeaponBehavior::CancelReloadBySprint() {
  const float now = Now();
  const bool whole = !isStepReload();
  // Read before SetReloading(false), since the half-way test below needs to know whether loading
  // had begun.
  const bool wasReloading = reloading();
  SetReloading(false);
  StopReload();
  if (!whole) {
    bulletsReloaded = 0;
    // Stamps far in the past keep the lastReload test false for a reloadLastTime of up to 16
    // seconds.
    reloadStartTime = reloadEndTime = reloadLastStartTime = -16;
  }
  CamAnim("CamIdle", 1);
  // With a reloadTime of 2 started at 10, a cancel between 11 and 12 fills the clip; one at 10.5
  // loads nothing.
  if (whole && wasReloading && now - reloadStartTime > reloadTime * 0.5f && now < reloadStartTime + reloadTime &&
      !sprintReloadState) {
    // Past half way: the clip goes in at once.
    const int needed = std::max(bulletsPerClip - bulletsLeft, 0);
    // A clip of 30 with 10 left needs 20: with 12 in reserve it ends at 22 and 0, with 50 it ends
    // at 30 and 30.
    if (ammo < needed) {
      bulletsLeft += ammo;
      ammo = 0;
    } else {
      ammo -= needed;
      bulletsLeft = bulletsPerClip;
    }
    sprintReloadState = true;
  } else {
    ClearOtherClip();
    if (whole) {
      TriggerOn(WeaponAnimatorComponent, "Reload");
      StartRoutine(ShowRpgBullet(), "ShowRpgBullet");
    }
  }
}

// ---- manual reload --------------------------------------------------------------

void WeaponBehavior::ManualReloadPass() {
  InputControl* in = InputComponent.get();
  if (in && in->reloadPress) CheckForReload();
}

bool WeaponBehavior::CheckForReload() {
  if (reloading() || reloadRunning() || ammo <= 0 || !doReload || bulletsLeft >= bulletsPerClip ||
      Now() - shootStartTime <= fireRate || fireHeld())
    return false;
  // While this is set, CancelReloadBySprint does not grant the early fill; ReadinessPass clears it
  // once the weapon is shown and not held down by sprinting or lying prone.
  sprintReloadState = true;
  StartReload();
  return true;
}

// ---- the reload routine ---------------------------------------------------------

eng::Routine WeaponBehavior::Reload() {
  // Each pass is one loading step; a whole-clip weapon has just one.
  for (;;) {
    // Fetched anew on each step, because the wait below lets time pass in which the walker may go
    // away.
    FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
    if (meleeActive || hidden() || TimeSinceLevelLoad() < 2.f || ammo <= 0) co_return;
    if (walker && walker->sprintActive && (std::fabs(horizontal) > 0.75f || std::fabs(vertical) > 0.75f) &&
        !walker->cancelSprint && !walker->sprintReload)
      co_return;
    if (FPSPlayer* p = FPSPlayerComponent.get()) p->zoomed = false;

    const bool whole = !isStepReload();
    if (whole) {
      PlayOther(reloadSnd, otherVol);
      const char* cam = PistolSprintAnim                           ? "CamReloadPistol"
                        : (weaponNumber >= 5 && weaponNumber <= 7) ? "CamReloadAK47"
                                                                   : "CamReloadMP5";
      CamAnim(cam, 1);
      TriggerOn(WeaponAnimatorComponent, "Reload");
      StartRoutine(ShowRpgBullet(), "ShowRpgBullet");
    }
    // The flag and start stamp are set before the wait, as CancelReloadBySprint may read them
    // during it.
    SetReloading(true);
    reloadStartTime = Now();
    burstState = false;
    burstShotsFired = 0;

    // The first step of a step reload skips the wait; later ones find bulletsReloaded above zero
    // and pause.
    if (whole || bulletsReloaded > 0) co_await eng::Wait(reloadTime);

    // Computed after the wait, so it reflects the rounds as they are now.
    const int needed = bulletsPerClip - bulletsLeft;
    bulletsNeeded = needed;
    if (whole) {
      SetReloading(false);
      if (needed <= 0) co_return;
      if (ammo < needed) {
        bulletsLeft += ammo;
        ammo = 0;
      } else {
        ammo -= needed;
        bulletsLeft = bulletsPerClip;
      }
      co_return;
    }

    // A step of zero bullets would never end.
    const int k = std::max(bulletsToReload, 1);
    // Fewer rounds are missing than a step holds: at 7 of 8 with a step of 2, one round is taken
    // and the clip is set to 8.
    if (needed < k) {
      if (ammo < needed) {
        bulletsLeft += std::max(ammo, 0);
        ammo = 0;
      } else if (needed > 0) {
        bulletsLeft = bulletsPerClip;
        ammo -= needed;
        bulletsReloaded += k;
      }
    } else if (ammo < k) {
      bulletsLeft += ammo;
      ammo = 0;
    } else {
      bulletsLeft += k;
      ammo -= k;
      bulletsReloaded += k;
    }
    if (needed <= 0) {
      SetReloading(false);
      bulletsReloaded = 0;
      co_return;
    }

    TriggerOn(WeaponAnimatorComponent, "Reload");
    StartRoutine(ShowRpgBullet(), "ShowRpgBullet");
    CamAnim("CamReloadSingle", 1);
    // bulletsNeeded is the gap before this step. With a step of 2, a gap of 3 leaves another step
    // to do, while a gap of 2 makes this the last.
    const bool more = bulletsNeeded > k && ammo > 0;
    const float ts = Time::timeScale();
    // The pitch follows the time scale, so at half speed it falls between 0.475 and 0.5.
    const float pitch = eng::Random::Range(0.95f * ts, ts);
    const bool prone = walker && walker->prone;
    if (more) {
      PlayOther(reloadSnd, otherVol, pitch);
      if (!prone) TriggerOn(PlayerModelAnimatorComponent, "ReloadSingle");
    } else {
      PlayOther(reloadLastSnd, otherVol, pitch);
      TriggerOn(WeaponAnimatorComponent, "Neutral");
      if (!prone) {
        TriggerOn(PlayerModelAnimatorComponent, "ReloadLast");
        if (tpUseShotgunAnims) TriggerOn(tpShotgunAnimatorComponent, "Pump");
      }
      // Opens the window of reloadLastTime during which ReadinessPass reports lastReload.
      reloadLastStartTime = Now();
      SetReloading(false);
    }
    reloadEndTime = Now();
    if (!more) {
      // The final shell is in: the next reload starts with a shell at once.
      bulletsReloaded = 0;
      co_return;
    }
  }
}

eng::Routine WeaponBehavior::ShowRpgBullet() {
  co_await eng::Wait(0.3f);
  // Looked up after the delay, so an object that is gone by then, or was never set, is skipped.
  if (eng::GameObject* r = bulletRpg2.get()) r->SetActive(true);
}

// ---- messages ---------------------------------------------------------------------

void WeaponBehavior::ShowNoAmmoTips() {
  if (INoAmmoPanel* panel = Query<INoAmmoPanel>(world())) {
    ArchiveData& a = ArchiveData::GetInstance();
    // The panel opens the first time only; the flag is written just when a panel was there to show
    // it. The text tip follows in either case.
    if (a.GetIsShowNoBullet() == 0) {
      panel->ShowNoBulletPlane();
      a.SetIsShowNoBullet(1);
    }
  }
  ICurrentLanguage* language = Query<ICurrentLanguage>(world());
  const int lang = language ? language->CurrentGameLanguage() : 1;
  ShowTips(NoAmmoText(lang));
}

void WeaponBehavior::ShowTips(const std::string& str) { GameUtility::CreateDoMoveTips(str, 0.5f); }

}  // namespace outbreak
