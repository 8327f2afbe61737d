// Set-up, drawing, the per-frame order and the links to the player objects.
#include "game/combat/WeaponBehavior.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/combat/PlayerWeapons.h"
#include "game/core/AudioManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/fps/effects/MuzzleFlashLook.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/fps/weapons/Ironsights.h"
#include "game/fps/weapons/WeaponPivot.h"
#include "game/data/CharacterItem.h"
#include "game/combat/CombatQueries.h"
#include "game/core/MatchState.h"
#include "game/core/Queries.h"

namespace outbreak {

using eng::Time;

// One value shared by the weapons of a scene, written in Awake and read through
// TimeSinceLevelLoad.
double WeaponBehavior::levelLoadTime = 0;

namespace {

// The scene whose activation levelLoadTime belongs to.
int gLevelScene = -1000;
// Only compared with the current world, never followed, so it may outlive the world it names.
const eng::World* gLevelWorld = nullptr;

// The world's roster answers first. Without one, the list is loaded on the first call and kept in
// a static, so the returned pointer stays valid afterwards. An index outside that list gives null,
// which callers must check.
const CharacterItem* CharacterAt(const eng::World* world, int index) {
  if (ICharacterRoster* roster = Query<ICharacterRoster>(world)) return roster->Character(index);
  static const std::vector<CharacterItem> list = LoadCharacterList();
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return &list[static_cast<size_t>(index)];
}

}  // namespace

// A world without a match state counts as in play, so weapons also work in scenes that have no
// match.
bool WeaponBehavior::MatchInPlay() const {
  IMatchState* match = Query<IMatchState>(world());
  return !match || match->CurState() == GameStatu::INGAME;
}

// The subtraction is done in double and only the small difference is narrowed, which keeps short
// intervals exact after a long run.
float WeaponBehavior::TimeSinceLevelLoad() { return static_cast<float>(Time::timeAsDouble() - levelLoadTime); }

// ---- lifecycle --------------------------------------------------------------

void WeaponBehavior::Awake() {
  // Weapons are made with their scene; the first one awake in a scene marks
  // when the level loaded (weapons drawn later awake later).
  eng::World* w = world();
  // Both the world and the scene id are compared, because a new world may come with the same scene
  // id as the last one.
  if (w && (w != gLevelWorld || w->activeSceneId() != gLevelScene)) {
    gLevelWorld = w;
    gLevelScene = w->activeSceneId();
    levelLoadTime = Time::timeAsDouble();
  }
}

// The order matters: the links come first because the sources hang on the weapon root, the volumes
// are saved before the sound setting overwrites them, and the upgrades come last so that the
// clamps do not cut them off.
void WeaponBehavior::Start() {
  started_ = true;
  CachePlayerObjects();

  // The weapon root's sources: first the shot (and the first auto-fire
  // source), second the other sounds, third the second auto-fire source.
  if (eng::GameObject* root = weaponObj.get()) {
    std::vector<eng::AudioSource*> src = root->GetComponents<eng::AudioSource>();
    if (src.size() < 3) {
      eng::Log::Warning(eng::Str("WeaponBehavior ", gameObject()->name, ": the weapon root \"", root->name, "\" has ",
                                 src.size(), " sound sources, 3 needed; adding the missing ones"));
      while (src.size() < 3) {
        auto* s = root->AddComponent<eng::AudioSource>();
        s->playOnAwake = false;
        src.push_back(s);
      }
    }
    firefx = src[0];
    autoFireAsource1 = src[0];
    otherfx = src[1];
    autoFireAsource2 = src[2];
    src[0]->clip = fireSnd;
  }
  // AudioSourcesMusicChanged writes 0 into `fireVol` and `otherVol` when sound is off. These
  // copies are what it restores from when sound comes back, so they must be taken before its first
  // call.
  oldFireVol = fireVol;
  oldOtherVol = otherVol;

  RefreshOrigin();

  if (!unarmed) {
    if (!isMeleeWeapon()) {
      // The mesh name tells whether the flash has been dressed already, so the work is not
      // repeated on a renderer that carries that mesh.
      if (eng::MeshRenderer* mf = muzzleFlash.get()) {
        // The template's renderer marks the muzzle; the flash itself is drawn here.
        if (!mf->mesh || mf->mesh->name != "MuzzleFlash") DressMuzzleFlash(*mf);
        mf->SetEnabled(false);
        if (eng::Material* m = mf->material(); m && m->HasProperty("_TintColor"))
          muzzleFlashColor = m->GetColor("_TintColor");
      }
      if (eng::MeshRenderer* tp = muzzleFlashTP.get()) tp->SetEnabled(false);
      if (eng::Light* l = muzzleLightObj.get()) l->SetEnabled(false);
    }
    // The projectile count is tested first: a semi-automatic weapon with 8 projectiles gets 2, one
    // with a single projectile gets 3.5, and an automatic one 6.5.
    muzzleFlashReduction = projectileCount >= 2 ? 2.f : (semiAuto ? 3.5f : 6.5f);
    liquidMask = bulletMask & ~(1 << kLiquidExcludedLayer);
    shootStartTime = -1;
    shotSpreadAmt = shotSpread;
    initialSilentShots = silentShots;

    // Start clamps, before the upgrade bonuses.
    bulletsLeft = isMeleeWeapon() ? bulletsPerClip : std::clamp(bulletsLeft, 0, std::max(bulletsPerClip, 0));
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are crossed. With `maxAmmo` 90, an `ammo` of 120 becomes 90; with a negative
    // `maxAmmo` it becomes 0.
    ammo = std::clamp(ammo, 0, std::max(maxAmmo, 0));
    bulletsToReload = std::clamp(bulletsToReload, 0, std::max(bulletsPerClip, 0));
    recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
  }

  // The scale is kept for LateUpdate, which shrinks the mesh in third-person view and needs the
  // original to bring it back.
  if (weaponMesh) {
    initialWeaponMeshScale = weaponMesh->transform()->localScale;
    weaponMeshInitalPos = weaponMesh->transform()->localPosition;
    initialRollAngle = weaponMesh->transform()->localEulerAngles().z;
  }
  CollectShadeMaterials();

  Events().AddEventListener(EventStringEnum::OnVolumeChanged, this, &WeaponBehavior::AudioSourcesMusicChanged);
  volumeListening_ = true;
  AudioSourcesMusicChanged();

  // Bonuses go on top of the clamped counts: 90 rounds of 90 with a bonus of 30 become 120 of 120.
  InitSkinAndUpdate();
}

void WeaponBehavior::OnDestroy() {
  // A weapon destroyed before its Start never registered, so the flag keeps the removal paired
  // with the registration.
  if (volumeListening_) {
    Events().RemoveEventListener(EventStringEnum::OnVolumeChanged, this, &WeaponBehavior::AudioSourcesMusicChanged);
    volumeListening_ = false;
  }
}

void WeaponBehavior::OnDisable() {
  // A consumable that hid itself for being empty gives the flag back when it
  // is put away, so the next weapon is not drawn hidden.
  if (hidByEmpty_) {
    if (FPSRigidBodyWalker* w = FPSWalkerComponent.get()) w->hideWeapon = false;
    hidByEmpty_ = false;
  }
  reloadingFlag_ = false;
}

void WeaponBehavior::Update() {
  // Runs ahead of the guards, so the origin and the look direction stay current even while the
  // match is paused or the weapon is unarmed.
  RefreshOrigin();
  if (!started_ || !MatchInPlay() || Time::timeScale() <= 0 || unarmed) return;
  FPSPlayer* player = FPSPlayerComponent.get();
  // Without a player link the weapon behaves as if held by a living player.
  const float hp = player ? player->hitPoints : 100.f;

  if (hp >= 1) ReadinessPass();

  // Sound pitches follow bullet time.
  const float ts = Time::timeScale();
  if (eng::AudioSource* o = otherfx.get()) o->pitch = ts;
  if (eng::AudioSource* f = firefx.get()) {
    // With `firePitch` 1.2 and a time scale of 0.5 the shot plays at 0.6. The auto-fire sources
    // copy the result, so a burst sounds the same whichever source plays it.
    f->pitch = firePitch * ts;
    if (eng::AudioSource* a = autoFireAsource1.get()) a->pitch = f->pitch;
    if (eng::AudioSource* a = autoFireAsource2.get()) a->pitch = f->pitch;
  }

  if (hp > 0) {
    WeaponLightPass();
    TriggerPass();
    ManualReloadPass();
  } else if (doReleaseFire) {
    // A throw left pending at death is abandoned.
    doReleaseFire = false;
    CancelWeaponPull(false);
    // The flag lives on the weapon root and not on this weapon, so it has to be cleared there too,
    // or other weapons would still see an offhand throw under way.
    if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) pw->offhandThrowActive = false;
  }
}

void WeaponBehavior::LateUpdate() {
  MuzzleFlashFade();
  PlaceWeaponLight();
  if (!unarmed) UpdateGunAngles();
  // Third-person view hides the first-person model.
  const bool tp = thirdPerson();
  // Acts only when the view changes. The mesh is scaled down to almost nothing instead of being
  // switched off, so its object stays active.
  if (weaponMesh && tp != thirdpersonState) {
    weaponMesh->transform()->localScale = tp ? eng::Vec3(0.001f) : initialWeaponMeshScale;
    thirdpersonState = tp;
  }
  PoseRoll();
  ShadePass();
}

// ---- set-up -----------------------------------------------------------------

void WeaponBehavior::CachePlayerObjects() {
  // Runs from both Start and InitializeWeapon, so it must bear repeating: a search that finds
  // nothing leaves the earlier link in place. The camera's parents are searched first, then the
  // whole world; with no camera controller at all, the main camera's own transform serves as the
  // view.
  eng::Camera* cam = eng::Camera::main();
  CameraControl* cc = cam ? cam->GetComponentInParent<CameraControl>() : nullptr;
  if (!cc && world()) cc = world()->FindObjectOfType<CameraControl>();
  if (cc) {
    CameraControlComponent = cc;
    mainCamTransform = cc->transform();
    if (cc->playerObj) playerObj = cc->playerObj;
    if (cc->weaponObj) weaponObj = cc->weaponObj;
  } else if (cam) {
    mainCamTransform = cam->transform();
  }
  if (!weaponObj) {
    // The weapon root is this weapon's parent when the scene did not name it.
    if (eng::Transform* p = transform()->parent()) weaponObj = p->gameObject();
  }
  // The last resort for the player object is the parent of the camera transform, so this must
  // follow the block that sets `mainCamTransform`.
  if (!playerObj && mainCamTransform && mainCamTransform->parent())
    playerObj = mainCamTransform->parent()->gameObject();

  if (!WeaponObjAnimatorComponent) WeaponObjAnimatorComponent = GetComponent<eng::Animator>();
  if (weaponMesh) {
    if (eng::Animator* a = weaponMesh->GetComponentInChildren<eng::Animator>(true)) WeaponAnimatorComponent = a;
  }
  // With no animator on the model, both references name the weapon object's animator, and the
  // model's triggers go there.
  if (!WeaponAnimatorComponent) WeaponAnimatorComponent = WeaponObjAnimatorComponent;
  if (mainCamTransform) {
    eng::Animator* ca = mainCamTransform->GetComponent<eng::Animator>();
    if (!ca && mainCamTransform->parent()) ca = mainCamTransform->parent()->GetComponent<eng::Animator>();
    if (ca) CameraAnimatorComponent = ca;
  }

  if (eng::GameObject* p = playerObj.get()) {
    // The links held by the player component win. The searches below only fill what it left empty,
    // so the parts agree on one walker, one input and one mouse look.
    if (FPSPlayer* fp = p->GetComponent<FPSPlayer>()) {
      FPSPlayerComponent = fp;
      if (fp->FPSWalkerComponent) FPSWalkerComponent = fp->FPSWalkerComponent;
      if (fp->MouseLookComponent) MouseLookComponent = fp->MouseLookComponent;
      if (fp->InputComponent) InputComponent = fp->InputComponent;
      if (!CameraControlComponent && fp->CameraControlComponent) CameraControlComponent = fp->CameraControlComponent;
    }
    if (!FPSWalkerComponent) FPSWalkerComponent = p->GetComponent<FPSRigidBodyWalker>();
    if (!InputComponent) InputComponent = p->GetComponent<InputControl>();
    if (!MouseLookComponent) MouseLookComponent = p->GetComponentInChildren<SmoothMouseLook>(true);
  }
  if (!MouseLookComponent && mainCamTransform) MouseLookComponent = mainCamTransform->GetComponent<SmoothMouseLook>();
  if (eng::GameObject* root = weaponObj.get()) {
    PlayerWeapons* pw = root->GetComponent<PlayerWeapons>();
    if (!pw) pw = root->GetComponentInParent<PlayerWeapons>();
    if (pw) PlayerWeaponsComponent = pw;
  }
  if (!PlayerWeaponsComponent) PlayerWeaponsComponent = GetComponentInParent<PlayerWeapons>();
  if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) {
    if (pw->IronsightsComponent) IronsightsComponent = pw->IronsightsComponent;
    // A sun light already set on this weapon is kept, while the shade color is always taken from
    // the weapon root.
    if (!sunLightObj && pw->sunLightObj) sunLightObj = pw->sunLightObj;
    shadeColor = pw->shadeColor;
  }
  // The second argument is a null pointer that is never read; only its type matters, as it tells
  // the lambda which component to look for. The object itself is tried before its children.
  auto findIn = [](eng::GameObject* g, auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    if (!g) return static_cast<T*>(nullptr);
    if (T* t = g->GetComponent<T>()) return t;
    return g->GetComponentInChildren<T>(true);
  };
  if (!IronsightsComponent) IronsightsComponent = findIn(playerObj.get(), static_cast<Ironsights*>(nullptr));
  if (!IronsightsComponent) IronsightsComponent = findIn(weaponObj.get(), static_cast<Ironsights*>(nullptr));
  // The aim controller's pivot is preferred, so this has to come after `IronsightsComponent` is
  // settled. The parents and then the player object are searched only if it has none.
  if (!WeaponPivotComponent && IronsightsComponent && IronsightsComponent->WeaponPivotComponent)
    WeaponPivotComponent = IronsightsComponent->WeaponPivotComponent;
  if (!WeaponPivotComponent) WeaponPivotComponent = GetComponentInParent<WeaponPivot>();
  if (!WeaponPivotComponent) WeaponPivotComponent = findIn(playerObj.get(), static_cast<WeaponPivot*>(nullptr));
}

void WeaponBehavior::InitSkinAndUpdate() {
  // The bonuses are added in place, so a second run would stack them. The flag is raised before
  // the other exits, which means that a call made while there is no weapon manager is not made up
  // for later.
  if (upgradesApplied_) return;
  upgradesApplied_ = true;
  // This weapon's own record: a weapon that starts while another one is the
  // current weapon must not take that weapon's upgrades.
  const int n = weaponNumber;
  // Number 0, the empty hands, leaves here and so gets no character bonuses either.
  if (n == 0) return;
  WeaponManager* wm = WeaponManager::Instance;
  if (wm && n >= 1 && n <= static_cast<int>(wm->weapons.size())) {
    // Numbers start at 1 and the vector at 0: weapon 3 reads `weapons[2]`.
    const WeaponItem& rec = wm->weapons[static_cast<size_t>(n - 1)];
    const auto& u = rec.updateAddPro;
    const int i1 = WholePart(u[1]), i2 = WholePart(u[2]);
    // The star steps add up. A gun with 4 stars gets `u[0]` off its fire interval, `i1` more
    // rounds and `i2` more damage; a knife with 4 stars gets both `i1` and `i2` as damage. A lower
    // `fireRate` means faster fire.
    if (rec.stars >= 2) fireRate -= u[0];
    if (rec.stars >= 3) {
      if (rec.isGun) {
        maxAmmo += i1;
        ammo += i1;
      } else if (rec.isKnife) {
        damage += i1;
      }
    }
    if (rec.stars >= 4) {
      if (rec.isGun)
        damage += i2;
      else if (rec.isKnife)
        damage += i2;
    }
  }
  // These come on top of the star bonuses and do not depend on the weapon having a record. `ammo`
  // and `maxAmmo` rise by the same amount, so a full weapon stays full.
  if (const CharacterItem* c = CharacterAt(world(), ArchiveData::GetInstance().GetFirstCharacterIndex())) {
    fireRate -= c->fireRate;
    ammo += c->bullet;
    maxAmmo += c->bullet;
    damage += c->power;
  }
  // Bonuses never turn the weapon into one that fires every frame.
  if (fireRate < 0.01f) {
    eng::Log::Warning(eng::Str("WeaponBehavior ", gameObject()->name, ": fire rate ", fireRate,
                               " after upgrades is too small; 0.01 used"));
    // For example, 0.10 less bonuses of 0.12 would give -0.02, which becomes 0.01.
    fireRate = 0.01f;
  }
}

void WeaponBehavior::AudioSourcesMusicChanged() {
  // Without an audio manager the sound counts as on.
  const bool on = !AudioManager::instance || AudioManager::instance->isSoundVolumeOn();
  const float other = on ? oldOtherVol : 0.f;
  const float fire = on ? oldFireVol : 0.f;
  if (eng::GameObject* root = weaponObj.get())
    for (eng::AudioSource* s : root->GetComponents<eng::AudioSource>()) s->volume = other;
  if (eng::AudioSource* o = otherfx.get()) o->volume = other;
  // The loop over the root has just given the shot source the other volume as well, so its own
  // volume must be set after it.
  if (eng::AudioSource* f = firefx.get()) f->volume = fire;
  fireVol = fire;
  otherVol = other;
}

// Prepares the weapon for being drawn: it renews the links, points the shared sources at this
// weapon's shot sound and drops a pending pull. The ready time, sound and animation follow only
// for a draw made during a switch.
void WeaponBehavior::InitializeWeapon() {
  CachePlayerObjects();
  if (eng::GameObject* root = weaponObj.get()) {
    std::vector<eng::AudioSource*> src = root->GetComponents<eng::AudioSource>();
    if (!src.empty()) {
      firefx = src[0];
      // The sources belong to the root and are shared by the weapons, so the clip left by the
      // previous weapon has to be replaced on each draw.
      src[0]->clip = fireSnd;
      src[0]->spatialBlend = 0;
      autoFireAsource1 = src[0];
    }
    if (src.size() > 1) otherfx = src[1];
    if (src.size() > 2) {
      autoFireAsource2 = src[2];
      src[2]->clip = fireSnd;
    }
  }
  firingPauseMinimumTime = fireRate;
  CancelWeaponPull(false);
  muzzActive = true;
  ApplyWeaponLight();

  // A weapon that has no ammunition, does not reload and is not melee has nothing to show, so it
  // is not readied.
  const bool hasUse = ammo > 0 || doReload || isMeleeWeapon();
  // `switching` must already be set on the weapon root when this runs. The 2 seconds match
  // `kInstantSwitchTime` in PlayerWeapons, and the two should change together.
  if (weaponNumber != 0 && hasUse && TimeSinceLevelLoad() > 2.f && switching()) {
    StopReload();
    SetReloading(false);
    startTime = Time::time();
    // The angles jump to their target and lose their speed, so the drawn weapon does not swing in
    // from the pose it was put away in.
    gunAngles = gunAnglesTarget;
    gunAngleVel = eng::Vec3(0);
    if (isOffhandThrow) {
      // The flag serves one draw only. An offhand throw takes the ready time scaled by
      // `offhandThrowReadyMod` and skips the ready sound and animation: 0.5 s with a factor of 0.4
      // makes 0.2 s.
      isOffhandThrow = false;
      readyTimeAmt = readyTime * offhandThrowReadyMod;
    } else {
      readyTimeAmt = readyTime;
      PlayOther(readySnd, otherVol);
      if (!offhandThrowActive()) TriggerOn(WeaponAnimatorComponent, "Ready");
    }
  }
}

void WeaponBehavior::ApplyWeaponLight() {
  if (!useLight) return;
  if (lightConeMesh) lightConeMesh->SetEnabled(lightOn);
  if (spot) spot->SetEnabled(lightOn);
  if (point) point->SetEnabled(lightOn);
}

// A weapon drawn at 10 s with a ready time of 0.6 s is ready once the clock has passed 10.6 s.
bool WeaponBehavior::IsReady() const { return Time::time() > startTime + readyTimeAmt; }

void WeaponBehavior::RefreshOrigin() {
  // The weapon looks where the view looks, or along its own axis while
  // dead-zone aiming lets it move inside the view.
  if (dzZooming())
    weaponLookDirection = transform()->forward();
  else if (eng::Transform* cam = mainCamTransform.get())
    weaponLookDirection = cam->forward();
  // An explicit shot origin wins, then the muzzle, then the weapon itself. With a positive
  // `shotOriginDist` the muzzle point lies that far behind the flash along its forward axis once
  // Start has run, and that far ahead of it before.
  if (shotOrigin) {
    origin = shotOrigin->position();
  } else if (muzzleFlash) {
    eng::Transform* t = muzzleFlash->transform();
    origin = t->position() + (started_ ? -1.f : 1.f) * t->forward() * shotOriginDist;
  } else {
    origin = transform()->position();
  }
}

void WeaponBehavior::UpdateGunAngles() {
  const float dt = Time::deltaTime();
  // With no time passed there is nothing to smooth, and the damping needs a positive step to work
  // out its speed.
  if (dt <= 0) return;
  float pivotY = 0;
  if (WeaponPivot* p = WeaponPivotComponent.get()) pivotY = p->animOffsetTarget.y;
  const eng::Vec3 target = gunAnglesTarget + eng::Vec3(0, pivotY, 0);
  for (int i = 0; i < 3; ++i) {
    const float cur = gunAngles[i];
    // The goal is placed on the shortest way round: from 350 toward 10 the difference is +20 and
    // the goal 370, so the weapon turns 20 degrees and not 340 back. The stored angle may
    // therefore leave the range 0 to 360.
    const float goal = cur + eng::DeltaAngle(cur, target[i]);
    gunAngles[i] = eng::SmoothDamp(cur, goal, gunAngleVel[i], 0.14f, dt);
  }
  transform()->SetLocalEulerAngles(gunAngles);
}

// ---- links to the player objects -----------------------------------------------

bool WeaponBehavior::thirdPerson() const {
  CameraControl* c = CameraControlComponent.get();
  return c && c->thirdPersonActive;
}

bool WeaponBehavior::zoomedNow() const {
  FPSPlayer* p = FPSPlayerComponent.get();
  return p && p->zoomed;
}

bool WeaponBehavior::reloading() const {
  // The aim controller's flag is shared and takes precedence; the weapon's own flag counts only
  // when there is no such controller.
  if (Ironsights* i = IronsightsComponent.get()) return i->reloading;
  return reloadingFlag_;
}

void WeaponBehavior::SetReloading(bool on) {
  // Both flags are written, so the answer of `reloading` stays the same if the aim controller is
  // linked or lost later.
  reloadingFlag_ = on;
  if (Ironsights* i = IronsightsComponent.get()) i->reloading = on;
}

bool WeaponBehavior::switching() const {
  PlayerWeapons* p = PlayerWeaponsComponent.get();
  return p && p->switching;
}

bool WeaponBehavior::offhandThrowActive() const {
  PlayerWeapons* p = PlayerWeaponsComponent.get();
  return p && p->offhandThrowActive;
}

bool WeaponBehavior::isGrenadeWeapon() const {
  PlayerWeapons* p = PlayerWeaponsComponent.get();
  // `grenadeWeapon` is 0 until one is chosen, so without the last test the empty hands would pass
  // for a grenade.
  return p && p->grenadeWeapon == weaponNumber && weaponNumber != 0;
}

bool WeaponBehavior::pullGrenadePending() const {
  PlayerWeapons* p = PlayerWeaponsComponent.get();
  return p && p->pullGrenadeState;
}

bool WeaponBehavior::displayingGrenade() const {
  PlayerWeapons* p = PlayerWeaponsComponent.get();
  return p && p->displayingGrenade;
}

bool WeaponBehavior::dzZooming() const {
  SmoothMouseLook* m = MouseLookComponent.get();
  return m && m->dzAiming;
}

bool WeaponBehavior::hidden() const {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  return w && w->hideWeapon;
}

bool WeaponBehavior::fireHeld() const {
  InputControl* in = InputComponent.get();
  // Automatic shooting counts as a held trigger, so callers need not tell the two apart.
  return in && (in->fireHold || in->autoShoot);
}

void WeaponBehavior::TriggerOn(const eng::Ref<eng::Animator>& a, const char* trigger) {
  // An animator without a controller is passed over.
  if (eng::Animator* an = a.get(); an && an->controller()) an->SetTrigger(trigger);
}

void WeaponBehavior::CamAnim(const char* trigger, float speed) {
  if (eng::Animator* a = CameraAnimatorComponent.get(); a && a->controller()) {
    // The speed stays on the camera animator until another call changes it, so callers have to
    // pass the one they want each time.
    a->speed = speed;
    a->SetTrigger(trigger);
  }
}

void WeaponBehavior::PlayOther(const std::shared_ptr<eng::AudioClip>& clip, float volume, float pitch) {
  eng::AudioSource* o = otherfx.get();
  if (!o || !clip) return;
  o->clip = clip;
  o->volume = volume;
  // A pitch of 0 or less leaves the source's pitch alone, which keeps the bullet-time pitch set by
  // Update. There is one source for these sounds, so a new one replaces whatever was playing.
  if (pitch > 0) o->pitch = pitch;
  o->Play();
}

void WeaponBehavior::ClearOtherClip() {
  if (eng::AudioSource* o = otherfx.get()) {
    o->Stop();
    // The clip is dropped as well as stopped, so a later Play on this source cannot bring the old
    // sound back.
    o->clip = nullptr;
  }
}

}  // namespace outbreak
