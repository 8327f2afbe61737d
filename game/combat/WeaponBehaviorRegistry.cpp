// The "WeaponBehavior" component type for weapon templates. Sounds are named
// by clip path ("fireSnd": "Sounds/Shot_Rifle"); references are paths inside
// the weapon's template ("muzzleFlash": "Model/Muzzle/Flash").
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/combat/WeaponBehavior.h"

namespace outbreak {

namespace {
// Maps the text keys of a weapon template onto the members of a WeaponBehavior. Reflect opens the
// "WeaponBehavior" type in the registry, wraps the builder in SettingsOnly and lists the keys in
// one chained statement. Plain members go through Field as a member pointer, while sounds go
// through Property, whose setter turns a path into a clip with Clip. SettingsOnly checks the
// owning class of a listed member at compile time, so a wrong entry stops the build instead of
// showing up when a template is read. RegisterWeaponBehaviorComponents is the entry point and
// hands its registry straight to Reflect.
std::shared_ptr<eng::AudioClip> Clip(const std::string& path) {
  // An empty path yields a null clip and never reaches the audio library, so a template can give a
  // weapon no sound for a slot by writing an empty string. With "fireSnd": "Sounds/Shot_Rifle" the
  // path goes to Load and the result lands in fireSnd; with "fireSnd": "" the member becomes null.
  // The result is a shared pointer, so the weapon holds its own share of the clip.
  return path.empty() ? nullptr : eng::Audio::Load(path);
}

// The registration's only door: members of WeaponSettings, or the view
// settings of FpsWeapon; a member of the weapon's running state does not
// compile here.
class SettingsOnly {
 public:
  // Takes the builder by value and moves it in, so the temporary returned by Register can be
  // passed directly. The constructor is explicit, which keeps a raw builder from turning into this
  // wrapper unnoticed; Reflect has to name SettingsOnly to start the chain.
  explicit SettingsOnly(eng::ComponentTypeBuilder<WeaponBehavior> b) : b_(std::move(b)) {}
  // C is deduced from the class that declares the member, not from the class written before the
  // ::. A setting inherited by WeaponBehavior is therefore accepted even when spelled through
  // WeaponBehavior, while a member declared in WeaponBehavior itself gives C = WeaponBehavior and
  // fails the constraint. The match is exact, so moving a setting into a new base of
  // WeaponSettings makes its row stop compiling until that class is added here. The test sees the
  // class and not the purpose of a member, so which FpsWeapon members belong in the list is
  // decided row by row in Reflect.
  template <class V, class C>
  requires(std::is_same_v<C, WeaponSettings> || std::is_same_v<C, FpsWeapon>) SettingsOnly& Field(std::string name,
                                                                                                  V C::*member) {
    // The name is this function's own copy and is not used again, so it can be moved on. The
    // member pointer refers to a base class of WeaponBehavior and holds no object, so one
    // registration serves each weapon made from a template. The value type travels with the
    // pointer: changing a member's type in WeaponSettings changes what its key accepts, with no
    // edit to the row.
    b_.Field(std::move(name), member);
    // The builder's own return value is dropped and the wrapper is returned instead. Returning the
    // builder would let the next call in the chain skip the class check. The reference may point
    // to a temporary, which lives until the end of the full statement, so the chain in Reflect has
    // to stay one statement.
    return *this;
  }
  // For keys whose template value differs in type from the member, such as a path string that
  // becomes a clip. V cannot be deduced from a lambda passed as a std::function, which is why the
  // callers spell out Property<std::string>. The setter receives a WeaponSettings reference, so it
  // cannot name a member of WeaponBehavior or FpsWeapon without a cast; a converted FpsWeapon
  // setting would need another overload.
  template <class V>
  SettingsOnly& Property(std::string name, std::function<void(WeaponSettings&, V)> set) {
    // Adapts the narrow setter to the builder, which works on whole WeaponBehavior objects: w
    // converts to its WeaponSettings base when set is called. The setter is moved into the closure
    // because the parameter is gone once Property returns, while the closure is kept for later
    // use. For "reloadSnd" the path arrives as v, is moved into the setter, passes through Clip
    // and ends up in w.reloadSnd. Capturing set by reference would leave the stored closure
    // dangling.
    b_.Property<V>(std::move(name), [set = std::move(set)](WeaponBehavior& w, V v) { set(w, std::move(v)); });
    // Returns the wrapper for the same reason as Field, so Field and Property rows can be mixed in
    // whatever order suits the grouping, as the sound rows between firePitch and fireVol do.
    return *this;
  }

 private:
  // Owned by value, so the builder lasts as long as the chain that uses it. It is private and has
  // no accessor on purpose of the check: handing it out would let a caller register a member of
  // another class directly and bypass the constraint on Field.
  eng::ComponentTypeBuilder<WeaponBehavior> b_;
};
}  // namespace

// The settings a weapon template may give, by their flat names. The weapon's
// state while it runs (the fire, burst, reload and melee timers and flags, the
// ready and sprint states, the smoothed sway and roll, the rolled damage, the
// muzzle and light flags) is the weapon's own and no template can set it.
void WeaponBehavior::Reflect(eng::ComponentRegistry& r) {
  // The string is the key a template writes and is independent of the member's name, so renaming a
  // member leaves templates working while changing the string breaks those that use it. Some
  // listed values are only starting values. ReadinessPass recomputes canShoot on each run,
  // overwrites horizontal and vertical from the walker when there is one, and stamps recoveryTime
  // when the weapon comes back up; reloads move rounds between ammo and bulletsLeft, and the light
  // key flips lightOn. To add a setting, declare it in WeaponSettings and add a row; a sound needs
  // Property with Clip.
  SettingsOnly(r.Register<WeaponBehavior>("WeaponBehavior"))
      .Field("WeaponObjAnimatorComponent", &WeaponSettings::WeaponObjAnimatorComponent)
      .Field("WeaponAnimatorComponent", &WeaponSettings::WeaponAnimatorComponent)
      .Field("CameraAnimatorComponent", &WeaponSettings::CameraAnimatorComponent)
      .Field("PlayerModelAnimatorComponent", &WeaponSettings::PlayerModelAnimatorComponent)
      .Field("tpShotgunAnimatorComponent", &WeaponSettings::tpShotgunAnimatorComponent)
      .Field("tpPistolAnimatorComponent", &WeaponSettings::tpPistolAnimatorComponent)
      .Field("tpBowAnimatorComponent", &WeaponSettings::tpBowAnimatorComponent)
      .Field("tpUseShotgunAnims", &WeaponSettings::tpUseShotgunAnims)
      .Field("thirdPersonAnimType", &WeaponSettings::thirdPersonAnimType)
      .Field("weaponNumber", &WeaponSettings::weaponNumber)
      .Field("damage", &WeaponSettings::damage)
      .Field("NeedAssit", &WeaponSettings::NeedAssit)
      .Field("range", &WeaponSettings::range)
      .Field("fireRate", &WeaponSettings::fireRate)
      .Field("projectileCount", &WeaponSettings::projectileCount)
      .Field("projectilePoolIndex", &WeaponSettings::projectilePoolIndex)
      .Field("bulletOffset", &WeaponSettings::bulletOffset)
      .Field("bulletRpg2", &WeaponSettings::bulletRpg2)
      .Field("projSpawnForward", &WeaponSettings::projSpawnForward)
      .Field("projectileForce", &WeaponSettings::projectileForce)
      .Field("pullProjectileForce", &WeaponSettings::pullProjectileForce)
      .Field("minimumProjForce", &WeaponSettings::minimumProjForce)
      .Field("projRotUp", &WeaponSettings::projRotUp)
      .Field("projRotSide", &WeaponSettings::projRotSide)
      .Field("shotSpread", &WeaponSettings::shotSpread)
      .Field("useRecoilIncrease", &WeaponSettings::useRecoilIncrease)
      .Field("shotsBeforeRecoil", &WeaponSettings::shotsBeforeRecoil)
      .Field("aimDirRecoilIncrease", &WeaponSettings::aimDirRecoilIncrease)
      .Field("bulletMask", &WeaponSettings::bulletMask)
      .Field("liquidMask", &WeaponSettings::liquidMask)
      .Field("fireModeSelectable", &WeaponSettings::fireModeSelectable)
      .Field("semiAuto", &WeaponSettings::semiAuto)
      .Field("burstFire", &WeaponSettings::burstFire)
      .Field("burstShots", &WeaponSettings::burstShots)
      .Field("fireOnRelease", &WeaponSettings::fireOnRelease)
      .Field("doCamPullAnim1", &WeaponSettings::doCamPullAnim1)
      .Field("doCamPullAnim2", &WeaponSettings::doCamPullAnim2)
      .Field("doCamReleaseAnim1", &WeaponSettings::doCamReleaseAnim1)
      .Field("doCamReleaseAnim2", &WeaponSettings::doCamReleaseAnim2)
      .Field("CamPullAnim1speed", &WeaponSettings::CamPullAnim1speed)
      .Field("CamPullAnim2speed", &WeaponSettings::CamPullAnim2speed)
      .Field("CamReleaseAnim1speed", &WeaponSettings::CamReleaseAnim1speed)
      .Field("CamReleaseAnim2speed", &WeaponSettings::CamReleaseAnim2speed)
      .Field("pullTime", &WeaponSettings::pullTime)
      .Field("releaseTime", &WeaponSettings::releaseTime)
      .Field("maxHoldTime", &WeaponSettings::maxHoldTime)
      .Field("fuseTime", &WeaponSettings::fuseTime)
      .Field("fireableUnderwater", &WeaponSettings::fireableUnderwater)
      .Field("silentShots", &WeaponSettings::silentShots)
      .Field("initialSilentShots", &WeaponSettings::initialSilentShots)
      .Field("unarmed", &FpsWeapon::unarmed)
      .Field("canShoot", &WeaponSettings::canShoot)
      .Field("disableFiring", &WeaponSettings::disableFiring)
      .Field("meleeSwingDelay", &FpsWeapon::meleeSwingDelay)
      .Field("tpMeleeSwingDelay", &WeaponSettings::tpMeleeSwingDelay)
      .Field("offhandMeleeAttack", &WeaponSettings::offhandMeleeAttack)
      .Field("meleeAttackTime", &WeaponSettings::meleeAttackTime)
      .Field("offhandMeleeDelay", &WeaponSettings::offhandMeleeDelay)
      .Field("offhandMeleeRange", &WeaponSettings::offhandMeleeRange)
      .Field("offhandMeleeDamage", &WeaponSettings::offhandMeleeDamage)
      .Field("allowDownwardMelee", &WeaponSettings::allowDownwardMelee)
      .Field("meleeIfNoAmmo", &WeaponSettings::meleeIfNoAmmo)
      .Field("firingPauseMinimumTime", &WeaponSettings::firingPauseMinimumTime)
      .Field("time", &WeaponSettings::time)
      .Field("audioDisabled", &WeaponSettings::audioDisabled)
      .Field("firePitch", &WeaponSettings::firePitch)
      .Property<std::string>("fireSnd", [](WeaponSettings& w, std::string p) { w.fireSnd = Clip(p); })
      .Property<std::string>("meleeSnd", [](WeaponSettings& w, std::string p) { w.meleeSnd = Clip(p); })
      .Property<std::string>("noammoSnd", [](WeaponSettings& w, std::string p) { w.noammoSnd = Clip(p); })
      .Property<std::string>("pullSnd", [](WeaponSettings& w, std::string p) { w.pullSnd = Clip(p); })
      .Field("fireVol", &WeaponSettings::fireVol)
      .Field("otherVol", &WeaponSettings::otherVol)
      .Field("ammo", &WeaponSettings::ammo)
      .Field("bulletsLeft", &WeaponSettings::bulletsLeft)
      .Field("bulletsPerClip", &WeaponSettings::bulletsPerClip)
      .Field("bulletsToReload", &WeaponSettings::bulletsToReload)
      .Field("maxAmmo", &WeaponSettings::maxAmmo)
      .Field("doReload", &WeaponSettings::doReload)
      .Field("nonReloadWeapon", &WeaponSettings::nonReloadWeapon)
      .Field("reloadTime", &WeaponSettings::reloadTime)
      .Field("reloadLastTime", &WeaponSettings::reloadLastTime)
      .Field("readyTime", &WeaponSettings::readyTime)
      .Field("offhandThrowReadyMod", &WeaponSettings::offhandThrowReadyMod)
      .Field("recoveryTime", &WeaponSettings::recoveryTime)
      .Field("horizontal", &WeaponSettings::horizontal)
      .Field("vertical", &WeaponSettings::vertical)
      .Field("PistolSprintAnim", &WeaponSettings::PistolSprintAnim)
      .Property<std::string>("reloadSnd", [](WeaponSettings& w, std::string p) { w.reloadSnd = Clip(p); })
      .Property<std::string>("reloadLastSnd", [](WeaponSettings& w, std::string p) { w.reloadLastSnd = Clip(p); })
      .Property<std::string>("readySnd", [](WeaponSettings& w, std::string p) { w.readySnd = Clip(p); })
      .Field("haveWeapon", &WeaponSettings::haveWeapon)
      .Field("cycleSelect", &WeaponSettings::cycleSelect)
      .Field("droppable", &WeaponSettings::droppable)
      .Field("addsToTotalWeaps", &WeaponSettings::addsToTotalWeaps)
      .Field("weaponDropObj", &WeaponSettings::weaponDropObj)
      .Field("force", &WeaponSettings::force)
      .Field("NeedBulletHole", &WeaponSettings::NeedBulletHole)
      .Field("useTracers", &WeaponSettings::useTracers)
      .Field("tracerOffset", &WeaponSettings::tracerOffset)
      .Field("tracerDist", &WeaponSettings::tracerDist)
      .Field("tracerSwimDist", &WeaponSettings::tracerSwimDist)
      .Field("tracerDistTp", &WeaponSettings::tracerDistTp)
      .Field("spawnShell", &WeaponSettings::spawnShell)
      .Field("shellRBPoolIndex", &WeaponSettings::shellRBPoolIndex)
      .Field("shellEjectPosition", &WeaponSettings::shellEjectPosition)
      .Field("shellEjectPositionZoom", &WeaponSettings::shellEjectPositionZoom)
      .Field("shellEjectPositionTP", &WeaponSettings::shellEjectPositionTP)
      .Field("shellScale", &WeaponSettings::shellScale)
      .Field("shellEjectDelay", &WeaponSettings::shellEjectDelay)
      .Field("shellForce", &WeaponSettings::shellForce)
      .Field("shellUp", &WeaponSettings::shellUp)
      .Field("shellSide", &WeaponSettings::shellSide)
      .Field("shellForward", &WeaponSettings::shellForward)
      .Field("shellDuration", &FpsWeapon::shellDuration)
      .Field("muzzleFlash", &WeaponSettings::muzzleFlash)
      .Field("muzzleFlashTP", &WeaponSettings::muzzleFlashTP)
      .Field("muzzleLightObj", &WeaponSettings::muzzleLightObj)
      .Field("shotOrigin", &WeaponSettings::shotOrigin)
      .Field("shotOriginDist", &WeaponSettings::shotOriginDist)
      .Field("origin", &WeaponSettings::origin)
      .Field("muzzleFlashReduction", &WeaponSettings::muzzleFlashReduction)
      .Field("muzzleFlashColor", &WeaponSettings::muzzleFlashColor)
      .Field("muzzleLightIntensity", &WeaponSettings::muzzleLightIntensity)
      .Field("muzzleLightDelay", &WeaponSettings::muzzleLightDelay)
      .Field("muzzleLightReduction", &WeaponSettings::muzzleLightReduction)
      .Field("useMuzzleSmoke", &WeaponSettings::useMuzzleSmoke)
      .Field("muzzleSmokeAlpha", &WeaponSettings::muzzleSmokeAlpha)
      .Field("useBarrelSmoke", &WeaponSettings::useBarrelSmoke)
      .Field("barrelSmokeShots", &WeaponSettings::barrelSmokeShots)
      .Field("barrelSmokeDuration", &WeaponSettings::barrelSmokeDuration)
      .Field("smokeForward", &WeaponSettings::smokeForward)
      .Field("muzzleSmokeOffset", &WeaponSettings::muzzleSmokeOffset)
      .Field("barrelSmokeOffset", &WeaponSettings::barrelSmokeOffset)
      .Field("useFlameFire", &WeaponSettings::useFlameFire)
      .Field("FlameFireOffset", &WeaponSettings::FlameFireOffset)
      .Field("FlameFireForward", &WeaponSettings::FlameFireForward)
      .Field("muzzleSmokeParticles", &WeaponSettings::muzzleSmokeParticles)
      .Field("barrelSmokeParticles", &WeaponSettings::barrelSmokeParticles)
      .Field("flameFireParticles", &WeaponSettings::flameFireParticles)
      .Field("smokePositionTP", &WeaponSettings::smokePositionTP)
      .Field("weaponMesh", &WeaponSettings::weaponMesh)
      .Field("weapRollAmt", &WeaponSettings::weapRollAmt)
      .Field("rollNeutralAngle", &WeaponSettings::rollNeutralAngle)
      .Field("rollSwayAmt", &WeaponSettings::rollSwayAmt)
      .Field("strafeRoll", &WeaponSettings::strafeRoll)
      .Field("blockRoll", &WeaponSettings::blockRoll)
      .Field("backstabRoll", &WeaponSettings::backstabRoll)
      .Field("shadeWeapon", &WeaponSettings::shadeWeapon)
      .Field("manualShadingMode", &WeaponSettings::manualShadingMode)
      .Field("sunLightObj", &WeaponSettings::sunLightObj)
      .Field("updateInterval", &WeaponSettings::updateInterval)
      .Field("ignoreMeshShading", &WeaponSettings::ignoreMeshShading)
      .Field("shadeColor", &WeaponSettings::shadeColor)
      .Field("useWeaponKick", &WeaponSettings::useWeaponKick)
      .Field("kickUp", &WeaponSettings::kickUp)
      .Field("kickSide", &WeaponSettings::kickSide)
      .Field("kickRoll", &WeaponSettings::kickRoll)
      .Field("kickUpAmt", &WeaponSettings::kickUpAmt)
      .Field("kickSideAmt", &WeaponSettings::kickSideAmt)
      .Field("kickRollAmt", &WeaponSettings::kickRollAmt)
      .Field("randZkick", &WeaponSettings::randZkick)
      .Field("kickBackAmtUnzoom", &FpsWeapon::kickBackAmtUnzoom)
      .Field("kickBackAmtZoom", &FpsWeapon::kickBackAmtZoom)
      .Field("useViewClimb", &WeaponSettings::useViewClimb)
      .Field("viewClimbUp", &WeaponSettings::viewClimbUp)
      .Field("viewClimbSide", &WeaponSettings::viewClimbSide)
      .Field("viewClimbRight", &WeaponSettings::viewClimbRight)
      .Field("viewKickIncrease", &WeaponSettings::viewKickIncrease)
      .Field("useLight", &WeaponSettings::useLight)
      .Field("lightBaseObj", &WeaponSettings::lightBaseObj)
      .Field("flipLightFacing", &WeaponSettings::flipLightFacing)
      .Field("useZoomSwitch", &WeaponSettings::useZoomSwitch)
      .Field("lightOn", &WeaponSettings::lightOn)
      .Field("lightConeMesh", &WeaponSettings::lightConeMesh)
      .Field("spot", &WeaponSettings::spot)
      .Field("point", &WeaponSettings::point)
      .Field("pointRange2Cam", &WeaponSettings::pointRange2Cam)
      .Field("pointRange1Cam", &WeaponSettings::pointRange1Cam)
      .Field("zoomFOV", &FpsWeapon::zoomFOV)
      .Field("zoomFOVTp", &FpsWeapon::zoomFOVTp)
      .Field("zoomFOVDz", &FpsWeapon::zoomFOVDz)
      .Field("zoomSensitivity", &WeaponSettings::zoomSensitivity)
      .Field("canZoom", &FpsWeapon::canZoom)
      .Field("canJumpZoom", &WeaponSettings::canJumpZoom)
      .Field("cantMoveOnZoom", &WeaponSettings::cantMoveOnZoom)
      .Field("fpZoomForTp", &FpsWeapon::fpZoomForTp)
      .Field("unzoomXPosition", &FpsWeapon::unzoomXPosition)
      .Field("unzoomYPosition", &FpsWeapon::unzoomYPosition)
      .Field("unzoomZPosition", &FpsWeapon::unzoomZPosition)
      .Field("zoomXPosition", &FpsWeapon::zoomXPosition)
      .Field("zoomYPosition", &FpsWeapon::zoomYPosition)
      .Field("zoomZPosition", &FpsWeapon::zoomZPosition)
      .Field("backstabXPosition", &FpsWeapon::backstabXPosition)
      .Field("backstabYPosition", &FpsWeapon::backstabYPosition)
      .Field("backstabZPosition", &FpsWeapon::backstabZPosition)
      .Field("crouchWalkYPosition", &FpsWeapon::crouchWalkYPosition)
      .Field("crouchYPosition", &FpsWeapon::crouchYPosition)
      .Field("crouchXPosition", &FpsWeapon::crouchXPosition)
      .Field("walkYPosition", &FpsWeapon::walkYPosition)
      .Field("sprintXPosition", &FpsWeapon::sprintXPosition)
      .Field("sprintYPosition", &FpsWeapon::sprintYPosition)
      .Field("sprintZPosition", &FpsWeapon::sprintZPosition)
      .Field("walkBobAngles", &WeaponSettings::walkBobAngles)
      .Field("walkBobPosition", &WeaponSettings::walkBobPosition)
      .Field("sprintBobAngles", &WeaponSettings::sprintBobAngles)
      .Field("sprintBobPosition", &WeaponSettings::sprintBobPosition)
      .Field("zoomBobAngles", &WeaponSettings::zoomBobAngles)
      .Field("zoomBobPosition", &WeaponSettings::zoomBobPosition)
      .Field("crouchBobAngles", &WeaponSettings::crouchBobAngles)
      .Field("crouchBobPosition", &WeaponSettings::crouchBobPosition)
      .Field("proneBobAngles", &WeaponSettings::proneBobAngles)
      .Field("proneBobPosition", &WeaponSettings::proneBobPosition)
      .Field("swayAmountUnzoomed", &FpsWeapon::swayAmountUnzoomed)
      .Field("swayAmountZoomed", &FpsWeapon::swayAmountZoomed)
      .Field("idleSwayAmt", &WeaponSettings::idleSwayAmt)
      .Field("swimIdleSwayAmt", &WeaponSettings::swimIdleSwayAmt)
      .Field("zoomIdleSwayAmt", &WeaponSettings::zoomIdleSwayAmt)
      .Field("strafeSideUnzoom", &WeaponSettings::strafeSideUnzoom)
      .Field("strafeSideZoom", &WeaponSettings::strafeSideZoom)
      .Field("strafeSideSprint", &WeaponSettings::strafeSideSprint)
      .Field("verticalDZUpper", &WeaponSettings::verticalDZUpper)
      .Field("verticalDZLower", &WeaponSettings::verticalDZLower)
      .Field("horizontalDZ", &WeaponSettings::horizontalDZ)
      .Field("hitCancelsBlock", &WeaponSettings::hitCancelsBlock)
      .Field("slomoBackstab", &WeaponSettings::slomoBackstab)
      .Field("blockDefenseAmt", &WeaponSettings::blockDefenseAmt)
      .Field("blockCoverage", &WeaponSettings::blockCoverage)
      .Field("onlyBlockMelee", &WeaponSettings::onlyBlockMelee)
      .Field("shootFromBlock", &WeaponSettings::shootFromBlock)
      .Field("tpSwingTimeL", &WeaponSettings::tpSwingTimeL)
      .Field("tpSwingTimeR", &WeaponSettings::tpSwingTimeR)
      .Field("verticalWeapon", &WeaponSettings::verticalWeapon);
}

// A free function outside the unnamed namespace, so other source files can link to it, unlike Clip
// and SettingsOnly, which stay local. It keeps nothing and has no once-only guard, so a second
// call would run the whole registration again on the registry it is given.
void RegisterWeaponBehaviorComponents(eng::ComponentRegistry& r) { WeaponBehavior::Reflect(r); }

}  // namespace outbreak
