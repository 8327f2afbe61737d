#pragma once
// The player's weapon inventory, on the weapon root. It owns the list of
// weapon objects the player can hold (one WeaponBehavior each), decides
// which of them the player owns in this match and with how much ammunition
// (from the weapon records and the archive's grenade count), draws the
// starting weapon or the weapon lent for this match, switches weapons with
// the draw and holster animations, runs the offhand grenade throw, drops the
// held weapon when the player dies, re-arms the player on revival and keeps
// the weapon root at the camera.
//
// Numbering: weaponOrder[n], weaponBehaviors[n] and the weapon record with
// `id` n are the same weapon; position 0 is the empty-hands entry and the
// grenade weapon sits at 3.
//
// A switch takes 0.87 s from `switchTime` (`switching`), during which no
// weapon fires, reloads by itself or starts another switch from the frame
// logic. Within the first 2 s after the level loads a switch is instant and
// silent of animation; within the first 1 s it plays no switch sound.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/fps/player/PlayerServices.h"
#include "game/fps/effects/ShellEjector.h"

namespace eng {
class Animator;
class AudioClip;
class AudioSource;
class ComponentRegistry;
class GameObject;
class Transform;
}  // namespace eng

namespace outbreak {

class CameraControl;
class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class Ironsights;
class WeaponBehavior;
class WeaponManager;

class PlayerWeapons : public eng::Component, public IPlayerArsenal, public IShellRideTimes {
 public:
  static constexpr float kSwitchDuration = 0.87f;
  static constexpr float kGrenadeDisplayDuration = 2.f;
  static constexpr float kSprintSwitchDuration = 0.44f;
  // Grace after the level loads: no switch sound within the first, no switch
  // animation or wait within the second.
  static constexpr float kSilentSwitchTime = 1.f;
  static constexpr float kInstantSwitchTime = 2.f;
  static constexpr float kSwitchDipWait = 0.2f;
  static constexpr int kEmptyHands = 0;
  static constexpr int kGrenadeSlot = 3;

  eng::Ref<eng::GameObject> playerObj;  // from the camera controller
  eng::Ref<eng::GameObject> cameraObj;  // the parent of the camera
  eng::Ref<InputControl> InputComponent;
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  eng::Ref<Ironsights> IronsightsComponent;
  eng::Ref<CameraControl> CameraControlComponent;
  eng::Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;
  // The outgoing weapon's, the one being processed, the camera's.
  eng::Ref<eng::Animator> WeaponObjAnimatorComponent;
  eng::Ref<eng::Animator> CurWeaponObjAnimatorComponent;
  eng::Ref<eng::Animator> CameraAnimatorComponent;

  int firstWeapon = 1;
  int maxWeapons = 10;  // capacity setting, not enforced
  int backupWeapon = 1;
  int grenadeWeapon = 0;
  int totalWeapons = 0;
  int currentWeapon = 0;
  int currentGrenade = 0;
  std::vector<eng::Ref<eng::GameObject>> weaponOrder;  // template; position = weapon number
  std::vector<eng::Ref<WeaponBehavior>> weaponBehaviors;
  std::vector<eng::Ref<eng::GameObject>> grenadeOrder;  // template; the first is selected at start

  eng::Ref<eng::Transform> myTransform;
  eng::Ref<eng::Transform> mainCamTransform;
  eng::Color waterMuzzleFlashColor{0.4f, 0.6f, 1.f, 1.f};

  float switchTime = -16;
  float sprintSwitchTime = -16;
  bool switching = false;
  bool displayingGrenade = false;
  float grenDisplayTime = -16;
  bool sprintSwitching = false;
  bool proneMove = false;
  bool cameraToggleState = false;
  float cameraToggleTime = -16;
  bool dropWeapon = false;
  bool deadDropped = false;
  std::shared_ptr<eng::AudioClip> changesnd;
  bool audioPaused = false;
  std::vector<eng::Ref<eng::AudioSource>> aSources;
  eng::Ref<eng::AudioSource> aSource;
  eng::Ref<eng::Transform> sunLightObj;
  eng::Color shadeColor{0.5f, 0.5f, 0.5f, 1.f};
  int prevWepToGrenIndex = 0;
  bool pullGrenadeState = false;
  bool grenadeThrownState = false;
  bool offhandThrowActive = false;
  eng::Ref<WeaponBehavior> GrenadeWeaponBehaviorComponent;
  float shellParentTime = 0.5f, shellDzParentTime = 0.1f, shellBtParentTime = 0.2f;
  float ShellParentTime() const override { return shellParentTime; }
  float ShellDzParentTime() const override { return shellDzParentTime; }
  float ShellBtParentTime() const override { return shellBtParentTime; }
  eng::Ref<WeaponManager> weaponManager;
  eng::Ref<eng::GameObject> zoomPic;

  void Start() override;
  void Update() override;
  // Keeps the weapon root at the camera, after every other frame update.
  void LateUpdate() override;

  // Switches to weapon `index` (a timed routine; a switch still waiting is
  // replaced). Refused, changing nothing, when the weapon is not owned (the
  // empty hands always are), is not `cycleSelect` (offhand throws and the
  // empty hands aside), the movement controller hides the weapon or a
  // grenade pull is pending; false then.
  bool SelectWeapon(int index, bool isOffhandThrow = false, bool endOffhandThrow = false);
  // The refusal rules of SelectWeapon.
  bool CanSelect(int index, bool isOffhandThrow = false) const;
  // Re-reads ownership and ammunition from the weapon records; the record
  // with id index + i goes to weaponBehaviors[i].
  void RefreshWeaponOwn(int index);
  void SelectFirstWeapon();
  // Lends the weapon whose record is named `name` for this match and draws it.
  // False when no record has that name (nothing is lent then).
  bool CheckIsHasTryWeapon(const std::string& name);
  void UpdateTotalWeapons();
  void DropWeapon(int weapon);
  // Grenades picked up in the match.
  void AddGrendaNum(int num);
  void GiveAllWeaponsAndAmmo();
  // The revival: clears the death drop, refills every weapon and draws the
  // equipped one.
  void RefillAndDrawFirstWeapon() override;

  const std::vector<eng::Ref<WeaponBehavior>>& WeaponBehaviors() const { return weaponBehaviors; }
  void DeadDropped(bool value) { deadDropped = value; }

  // The component of weapon `index`, or null when there is none.
  WeaponBehavior* WeaponAt(int index) const;
  // weaponBehaviors[index] is owned in this match.
  bool IsOwned(int index) const;

 private:
  eng::Routine SelectWeaponRoutine(int index, bool isOffhandThrow, bool endOffhandThrow, bool atStart);
  void CollectWeapons();
  void FindLinks();
  void FindZoomPic();
  void FrameLogic();
  void ApplyViewToggle();
  bool TryOffhandGrenade();
  void CheckDeathDrop();
  void UpdateTimers();
  void UpdatePause();
  // The weapon draws are refused while the movement controller hides the
  // weapon, except for a hide the held weapon made itself by running dry.
  bool WeaponHiddenByPlayer() const;
  bool HeldWeaponHidItselfEmpty() const;
  bool PlayerAllowsRunOrCrawl() const;
  int FirstWeaponToDraw() const;
  void SpawnDropCopy(WeaponBehavior& w, float strength);
  eng::Animator* ObjectAnimator(int index) const;
  static eng::Animator* ModelAnimator(WeaponBehavior& w);
  static void Trigger(eng::Animator* a, const char* name);
  void CamTrigger(const char* name);
  float LevelTime() const;
  bool SoundOn() const;
  eng::AudioSource* SecondSource() const;

  // Each weapon's maxAmmo before its own set-up added the upgrade and
  // character bonuses (which raise maxAmmo and ammo alike).
  std::vector<int> baseMaxAmmo_;
  bool zoomPicSearched_ = false;
  bool starting_ = false;  // the draws made by Start
  bool lastThirdPerson_ = false;
  eng::RoutineHandle selectRoutine_;
};

// Makes "PlayerWeapons" and "RotateWeapon" known to templates, and the aim
// controller ("Ironsights") and the weapon pivot ("WeaponPivot").
void RegisterPlayerWeaponsComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
