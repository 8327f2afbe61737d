#pragma once
// One weapon the player can hold (gun, launcher, melee weapon, grenade or the
// empty-hands entry): the trigger and fire modes, the audio-clock shot
// schedule, the casting of each shot (rays, melee sweeps, pooled
// projectiles), the clip and reserve with whole-clip and step-wise reloads,
// readiness after drawing, lowering while sprinting or climbing, the empty
// click, the resolution of every hit and the shot's feedback (muzzle flash,
// light and smoke, tracers, spent shells, floating damage numbers).
//
// The weapon acts only while it is the current weapon (its object active),
// the running match controller is INGAME, time runs and the player lives.
// Each frame runs the readiness pass first, then the trigger logic, then the
// manual reload. Code is split by concern: WeaponBehavior.cpp (set-up,
// drawing, the frame), WeaponBehaviorFire.cpp (trigger, schedule, casts),
// WeaponBehaviorReload.cpp (readiness, reload, ammunition),
// WeaponBehaviorHits.cpp (hit resolution and shot feedback),
// WeaponBehaviorViewMotion.cpp (the model's roll and shade).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/routine/Routine.h"
#include "game/core/GameStatu.h"
#include "game/fps/weapons/FpsWeapon.h"

namespace eng {
class Animator;
class AudioClip;
class AudioSource;
class Collider;
class ComponentRegistry;
class GameObject;
class Light;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace eng

namespace outbreak {

class CameraControl;
class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class Ironsights;
class PlayerWeapons;
class SmoothMouseLook;
class WeaponPivot;
struct CharacterItem;

// What a weapon template may set, by the flat names content files use
// ("damage", "fireRate", "fireSnd", "muzzleFlash" ...): the weapon's settings,
// kept apart from its running state. WeaponBehavior derives from it, so code
// reads weapon->damage as before; weapon->settings() is the whole set. The
// registration (WeaponBehaviorRegistry.cpp) reaches only these and the view
// settings of FpsWeapon.
struct WeaponSettings {
  // The layer the water cast leaves out.
  static constexpr int kLiquidExcludedLayer = 18;

  // ---- animation controllers (paths inside the template) ----
  // Animation controllers: this object's own (sprint lowering, the empty
  // click's state), the weapon model's ("Fire", "Reload", "Ready" ...), the
  // camera's ("CamReloadMP5" ...), and the optional third-person ones.
  eng::Ref<eng::Animator> WeaponObjAnimatorComponent;
  eng::Ref<eng::Animator> WeaponAnimatorComponent;
  eng::Ref<eng::Animator> CameraAnimatorComponent;
  eng::Ref<eng::Animator> PlayerModelAnimatorComponent;
  eng::Ref<eng::Animator> tpShotgunAnimatorComponent;
  eng::Ref<eng::Animator> tpPistolAnimatorComponent;
  eng::Ref<eng::Animator> tpBowAnimatorComponent;
  bool tpUseShotgunAnims = false;
  int thirdPersonAnimType = 0;  // 6: bow, 7: thrown

  // ---- damage and reach ----
  int weaponNumber = 0;
  int damage = 10;
  bool NeedAssit = true;
  float range = 100;
  float fireRate = 0.097f;
  int projectileCount = 1;
  int projectilePoolIndex = 0;  // 0: rays
  float bulletOffset = 1;
  eng::Ref<eng::GameObject> bulletRpg2;
  float projSpawnForward = 0.5f;
  float projectileForce = 0;
  bool pullProjectileForce = false;
  float minimumProjForce = 1.5f;
  float projRotUp = 0, projRotSide = 0;
  float shotSpread = 0;
  bool useRecoilIncrease = false;
  int shotsBeforeRecoil = 4;
  float aimDirRecoilIncrease = 2;
  int bulletMask = eng::Physics::DefaultRaycastLayers;
  int liquidMask = eng::Physics::DefaultRaycastLayers & ~(1 << kLiquidExcludedLayer);

  // ---- trigger and fire modes ----
  bool fireModeSelectable = false;
  bool semiAuto = false;
  bool burstFire = false;
  int burstShots = 3;
  bool fireOnRelease = false;
  bool doCamPullAnim1 = false, doCamPullAnim2 = false, doCamReleaseAnim1 = false, doCamReleaseAnim2 = false;
  float CamPullAnim1speed = 1, CamPullAnim2speed = 1, CamReleaseAnim1speed = 1, CamReleaseAnim2speed = 1;
  float pullTime = 0.5f, releaseTime = 0.5f;
  float maxHoldTime = 3;
  float fuseTime = 2;
  bool fireableUnderwater = true;
  bool silentShots = false, initialSilentShots = false;
  bool canShoot = true;
  bool disableFiring = false;  // refuses fire in third-person view

  // ---- melee ----
  float tpMeleeSwingDelay = 1;
  bool offhandMeleeAttack = false;
  float meleeAttackTime = 0.3f;
  float offhandMeleeDelay = 0.15f;
  float offhandMeleeRange = 1.5f;
  float offhandMeleeDamage = 100;
  bool allowDownwardMelee = true;
  bool meleeIfNoAmmo = false;

  // ---- shot timing and sound ----
  double firingPauseMinimumTime = 0.05;
  double time = 0;
  bool audioDisabled = false;
  float firePitch = 1;
  std::shared_ptr<eng::AudioClip> fireSnd, meleeSnd, noammoSnd, pullSnd;
  float fireVol = 0.9f, otherVol = 1;

  // ---- readiness, reload and ammunition ----
  int ammo = 150;
  int bulletsLeft = 0;
  int bulletsPerClip = 30;
  int bulletsToReload = 50;
  int maxAmmo = 999;
  bool doReload = true;
  bool nonReloadWeapon = false;
  float reloadTime = 1.75f;
  float reloadLastTime = 1.2f;
  float readyTime = 0.6f;
  float offhandThrowReadyMod = 0.4f;
  float recoveryTime = -16;
  float horizontal = 0, vertical = 0;
  bool PistolSprintAnim = false;
  std::shared_ptr<eng::AudioClip> reloadSnd, reloadLastSnd, readySnd;

  // ---- inventory (read and set by PlayerWeapons) ----
  bool haveWeapon = false;       // owned in this match
  bool cycleSelect = true;       // may be drawn by a switch request
  bool droppable = true;         // dropped on death
  bool addsToTotalWeaps = true;  // counts towards totalWeapons
  std::string weaponDropObj;     // template of the dropped copy; "" = none

  // ---- hit resolution and shot feedback ----
  int force = 200;
  bool NeedBulletHole = true;
  bool useTracers = true;
  eng::Vec3 tracerOffset{0};
  float tracerDist = 0, tracerSwimDist = 0, tracerDistTp = 0;
  bool spawnShell = false;
  int shellRBPoolIndex = 0;
  eng::Ref<eng::Transform> shellEjectPosition, shellEjectPositionZoom, shellEjectPositionTP;
  eng::Vec3 shellScale{1};
  float shellEjectDelay = 0;
  float shellForce = 0.2f, shellUp = 0.75f, shellSide = 1, shellForward = 0.1f;
  eng::Ref<eng::MeshRenderer> muzzleFlash;
  eng::Ref<eng::MeshRenderer> muzzleFlashTP;  // third-person flash, hidden at set-up
  eng::Ref<eng::Light> muzzleLightObj;
  eng::Ref<eng::Transform> shotOrigin;
  float shotOriginDist = 0.5f;
  eng::Vec3 origin{0};
  float muzzleFlashReduction = 6.5f;
  eng::Color muzzleFlashColor = eng::Color::White();
  // The light flash: on at muzzleLightIntensity for muzzleLightDelay, then
  // down by muzzleLightReduction a second. A stronger or longer light washes
  // a near wall in orange for a tenth of a second after every shot.
  float muzzleLightIntensity = 3.f;
  float muzzleLightDelay = 0.05f, muzzleLightReduction = 100;
  bool useMuzzleSmoke = true;
  float muzzleSmokeAlpha = 0.25f;
  bool useBarrelSmoke = true;
  int barrelSmokeShots = 0;
  float barrelSmokeDuration = 0.35f;
  float smokeForward = 0.15f;
  eng::Vec3 muzzleSmokeOffset{0}, barrelSmokeOffset{0};
  bool useFlameFire = false;
  eng::Vec3 FlameFireOffset{0};
  float FlameFireForward = 0.15f;
  eng::Ref<eng::ParticleSystem> muzzleSmokeParticles, barrelSmokeParticles, flameFireParticles;
  eng::Ref<eng::Transform> smokePositionTP;  // the third-person smoke point

  // ---- view motion ----
  eng::Ref<eng::GameObject> weaponMesh;
  float weapRollAmt = 1;
  float rollNeutralAngle = 0;
  float rollSwayAmt = 30;
  float strafeRoll = 0.5f;
  float blockRoll = 30, backstabRoll = 30;
  bool shadeWeapon = false;
  bool manualShadingMode = false;
  eng::Ref<eng::Transform> sunLightObj;
  float updateInterval = 0.25f;
  eng::Ref<eng::MeshRenderer> ignoreMeshShading;
  eng::Color shadeColor{0.5f, 0.5f, 0.5f, 1};
  bool useWeaponKick = true;
  float kickUp = 7, kickSide = 2, kickRoll = 15;
  float kickUpAmt = 0, kickSideAmt = 0, kickRollAmt = 20;
  float randZkick = 0;
  bool useViewClimb = false;
  float viewClimbUp = 1, viewClimbSide = 1, viewClimbRight = 0.75f;
  float viewKickIncrease = 1.75f;
  // Weapon light.
  bool useLight = false;
  eng::Ref<eng::Transform> lightBaseObj;
  bool flipLightFacing = false, useZoomSwitch = false, lightOn = false;
  eng::Ref<eng::MeshRenderer> lightConeMesh;
  eng::Ref<eng::Light> spot, point;
  float pointRange2Cam = 8, pointRange1Cam = 0.2f;
  // Toggles the light on the light key (or the zoom switch) and keeps the spot on the view.
  void WeaponLightPass();
  void PlaceWeaponLight();
  // View settings the aim and camera controllers read.
  float zoomSensitivity = 0.3f;
  bool canJumpZoom = false, cantMoveOnZoom = false;
  eng::Vec3 walkBobAngles{1}, walkBobPosition{1}, sprintBobAngles{1}, sprintBobPosition{1};
  eng::Vec3 zoomBobAngles{1}, zoomBobPosition{1}, crouchBobAngles{1}, crouchBobPosition{1};
  eng::Vec3 proneBobAngles{1}, proneBobPosition{1};
  float idleSwayAmt = 1, swimIdleSwayAmt = 1, zoomIdleSwayAmt = 1;
  float strafeSideUnzoom = 0.5f, strafeSideZoom = 0.2f, strafeSideSprint = 0.2f;
  float verticalDZUpper = 31, verticalDZLower = 12, horizontalDZ = 48;
  bool hitCancelsBlock = true, slomoBackstab = true;
  float blockDefenseAmt = 0.5f, blockCoverage = 0.45f;
  bool onlyBlockMelee = false, shootFromBlock = false;
  float tpSwingTimeL = 0.14f, tpSwingTimeR = 0.25f;
  bool verticalWeapon = false;
};

class WeaponBehavior : public FpsWeapon, public WeaponSettings {
 public:
  // Registers the settings content may give (WeaponBehaviorRegistry.cpp).
  static void Reflect(eng::ComponentRegistry& registry);
  // The settings alone: what the template gave, or the defaults.
  WeaponSettings& settings() { return *this; }
  const WeaponSettings& settings() const { return *this; }

  // Layers of hit resolution (the one the water cast leaves out is in the settings).
  static constexpr int kCharacterLayer = 13;
  static constexpr int kBreakableLayer = 1;
  static constexpr int kDefaultLayer = 0;
  // Object-pool slot of the floating damage number.
  static constexpr int kDamageTextPoolSlot = 6;

  // Toggles the light on the light key (or the zoom switch) and keeps the spot on the view.
  void WeaponLightPass();
  void PlaceWeaponLight();

  // The running state below is the weapon's own; no template can set it.
  // ---- player objects (cached at set-up and when drawn) ----
  eng::Ref<eng::GameObject> playerObj;        // the player (from the camera controller)
  eng::Ref<eng::GameObject> weaponObj;        // the weapon root
  eng::Ref<eng::Transform> mainCamTransform;  // the main camera's node
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  eng::Ref<Ironsights> IronsightsComponent;  // the aim controller
  eng::Ref<SmoothMouseLook> MouseLookComponent;
  eng::Ref<CameraControl> CameraControlComponent;
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
  eng::Ref<InputControl> InputComponent;
  eng::Ref<WeaponPivot> WeaponPivotComponent;

  // ---- damage and reach ----
  float rangeAmt = 0;
  eng::Ref<eng::GameObject> projectile;
  eng::Ref<eng::Rigidbody> projBody;
  float projectileForceAmt = 0;
  float shotSpreadAmt = 0;

  // ---- trigger and fire modes ----
  bool semiState = false;
  bool burstState = false;
  int burstShotsFired = 0;
  bool burstHold = false;
  bool fireOnReleaseState = false, pullAnimState = false, releaseAnimState = false, doReleaseFire = false;
  float pullTimer = 0.5f, releaseTimer = 0.5f;
  float fireHoldTimer = 0, fireHoldMult = 0;
  bool waterFireState = false;
  int bulletsJustFired = 0;
  int roundsSpent = 0;  // rounds (or throws) used since the weapon was made, for run reports

  // ---- melee ----
  float lastMeleeTime = -16;
  bool meleeActive = false;
  bool meleeBlendState = false;
  bool swingSide = false;  // false: left

  // ---- shot timing and sound ----
  double nextFireTime = 0, lastFireTime = 0;
  double schedulingTime = 0.1;
  double oldTime = 0;
  float oldTimeChecked = 0;
  float oldFireVol = 0.9f, oldOtherVol = 1;
  eng::Ref<eng::AudioSource> firefx, otherfx;
  eng::Ref<eng::AudioSource> autoFireAsource1, autoFireAsource2;
  bool curAutofireAsource = false;

  // ---- readiness, reload and ammunition ----
  int bulletsNeeded = 0;
  int bulletsReloaded = 0;
  float reloadStartTime = -16, reloadEndTime = -16, reloadLastStartTime = -16;
  bool lastReload = false;
  bool sprintReloadState = false;
  float readyTimeAmt = 0.6f;
  bool isOffhandThrow = false;
  float startTime = 0;
  float recoveryTimeAmt = 0.4f;
  bool sprintState = false;
  bool hideAnimState = false;
  bool cantFireState = false;

  // ---- hit resolution and shot feedback ----
  float damageAmt = 0;
  int hitCount = 0;
  bool isNeedBloodEffect = true;
  bool muzzActive = true;
  bool barrelSmokeActive = false;
  // Aim of the current shot: the weapon's look direction and, in third
  // person, the eye-to-aim-point direction.
  eng::Vec3 weaponLookDirection{0, 0, 1};
  eng::Vec3 lookDirection{0, 0, 1};

  // ---- view motion ----
  eng::Vec3 initialWeaponMeshScale{1}, weaponMeshInitalPos{0};
  bool thirdpersonState = false;
  float initialRollAngle = 0;
  float weapRollAmtSmoothed = 0, rollAngleVel = 0;
  float strafeSmoothed = 0;
  float rollRot = 0;
  eng::Vec3 gunAngles{0}, gunAnglesTarget{0}, gunAngleVel{0};
  bool shaded = false;
  eng::Vec3 litPos{0};
  float lastUpdate = 0;
  eng::Color smoothedColor{1, 1, 1, 1};
  eng::Quat kickRotation{1, 0, 0, 0};
  bool lightOnState = false;
  // The materials the shade darkens (every renderer of the model but
  // ignoreMeshShading), each with the colour it was made with: the shade
  // multiplies that colour, so a dark gun stays dark in the sun.
  struct ShadedMaterial {
    eng::Ref<eng::MeshRenderer> renderer;
    eng::Color base;
  };
  std::vector<ShadedMaterial> materialList;
  // The pose roll's target now: 0 for fireRate after a shot, then the block or
  // backstab roll, else 0.
  float PoseRollTarget() const;
  // The far end of the shade line from `from`: a placed light's position, or
  // a point far back along a directional sun's rays.
  eng::Vec3 SunPoint(const eng::Vec3& from) const;

  // ---- lifecycle ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- set-up and drawing ----
  // Finds the player objects again (set-up and every draw).
  void CachePlayerObjects();
  // Upgrade and character bonuses, once per component life.
  void InitSkinAndUpdate();
  // Called by PlayerWeapons each time this weapon is drawn.
  void InitializeWeapon();
  // Handler of "ON_VOLUME_CHANGED".
  void AudioSourcesMusicChanged();

  // ---- firing ----
  // One attempt to fire now.
  void Fire();
  // Resolves one shot (all pellets); started only by Fire.
  eng::Routine FireOneShot();
  // World-space direction (not normalised) of one pellet.
  eng::Vec3 SprayDirection();
  // Schedules the shot sound at `playTime` on the audio clock, alternating sources.
  void PlayerAltAutoFireSources(double playTime);
  // Aborts a pull-and-release.
  void CancelWeaponPull(bool neutralAnim);
  // The recoil kick of the camera and the view climb.
  void WeaponKick();

  // ---- readiness, reload and ammunition ----
  // Timed routine started and stopped by name ("Reload").
  eng::Routine Reload();
  void StartReload();
  void StopReload();
  bool reloadRunning() const;
  // The manual-reload rule; starts a reload and returns true when it holds.
  bool CheckForReload();
  void ShowNoAmmoTips();
  void ShowTips(const std::string& str);
  eng::Routine ShowRpgBullet();
  // now > startTime + readyTimeAmt.
  bool IsReady() const;
  // "NO AMMO" in the current language.
  static std::string NoAmmoText(int language);

  // ---- hit resolution and shot feedback ----
  void HitObject(const eng::RaycastHit& hit, const eng::Vec3& directionArg, bool isSecondCast);
  void ShowBloodText(float damageAmt, float oldDamage, const eng::RaycastHit& hit);
  eng::Routine MuzzFlash();
  eng::Routine SpawnShell();
  // A tracer for a ray shot; `reach` is the distance the ray went before it
  // struck (0 or less: it struck nothing).
  eng::Routine EmitTracers(eng::Vec3 direction, float reach);
  void EmitTracer(eng::Vec3 direction, float reach);
  bool TracerWaits() const;
  // Where the flash, smoke and tracers of a shot start: the muzzle.
  eng::Vec3 MuzzlePoint() const;
  eng::Routine BarrelSmoke();
  // Returns the damage number to its pool slot after 1 s; runs on the pool.
  static eng::Routine Disappear(eng::Ref<eng::GameObject> textObj);

  // ---- queries ----
  // Loads one bullet per step (bulletsToReload below bulletsPerClip).
  bool isStepReload() const { return bulletsToReload != bulletsPerClip; }
  // The match is in play: no controller, or every existing one INGAME.
  // False while the World's match controller is in any state but INGAME.
  bool MatchInPlay() const;
  // Seconds since the current scene was activated (weapons count their 2 s grace from it).
  static float TimeSinceLevelLoad();
  // Time of the current scene's activation, as seen by the first weapon of that scene.
  static double levelLoadTime;

 private:
  // Per-frame parts, in frame order.
  void RefreshOrigin();
  void ReadinessPass();
  void TriggerPass();
  void ManualReloadPass();
  void MuzzleFlashFade();
  void UpdateGunAngles();
  // View motion (WeaponBehaviorViewMotion.cpp): the model's roll and its shade.
  void PoseRoll();
  void ShadePass();
  void CollectShadeMaterials();
  void WriteShadeColor();
  // Pull and release, quick strike, trigger, burst (parts of TriggerPass).
  void PullAndRelease();
  void QuickStrike();
  void TriggerAndBurst();
  // One pellet's cast, by kind.
  void CastRays(const eng::Vec3& direction);
  void CastSweep(const eng::Vec3& direction);
  void LaunchProjectile(const eng::Vec3& direction);
  void RayHitWithWater(const eng::RaycastHit& hit, const eng::Vec3& direction);
  void CancelReloadBySprint();
  void ApplyWeaponLight();
  bool thirdPerson() const;
  bool zoomedNow() const;
  bool quickStrike() const { return meleeActive; }
  bool reloading() const;
  void SetReloading(bool on);
  bool switching() const;
  bool offhandThrowActive() const;
  bool isGrenadeWeapon() const;
  bool pullGrenadePending() const;
  bool displayingGrenade() const;
  bool dzZooming() const;
  void ClearOtherClip();
  bool hidden() const;
  bool fireHeld() const;
  void TriggerOn(const eng::Ref<eng::Animator>& a, const char* trigger);
  void CamAnim(const char* trigger, float speed);
  void PlayOther(const std::shared_ptr<eng::AudioClip>& clip, float volume, float pitch = -1);

  eng::RoutineHandle fireOneShotHandle_;
  bool started_ = false;
  bool upgradesApplied_ = false;
  bool volumeListening_ = false;
  bool flashShown_ = false;
  float flashAlpha_ = 0;
  eng::Color flashColor_ = eng::Color::White();
  bool hidByEmpty_ = false;
  bool reloadingFlag_ = false;
  eng::RoutineHandle reloadHandle_;
  float flashShownAt_ = -16;
  float muzzleLightLevel_ = 0;
};

// Makes "WeaponBehavior" known to templates, with every field a weapon
// template sets (sounds by clip path, e.g. "fireSnd": "Sounds/Shot_Rifle").
// The first-person framework holds the weapon in hand as its FpsWeapon;
// this is that weapon as the behaviour it is (null when it is none).
inline WeaponBehavior* AsWeaponBehavior(const eng::Ref<FpsWeapon>& w) { return dynamic_cast<WeaponBehavior*>(w.get()); }

void RegisterWeaponBehaviorComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
