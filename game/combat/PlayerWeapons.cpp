/*
 * Manages the weapons under the player's weapon root: which are owned, how much ammunition they
 * hold, which one is in hand and how one replaces another. Start links the scene, collects the
 * weapons, reads ownership from the records and draws the first weapon. Switches go through
 * SelectWeapon, which asks CanSelect and then starts SelectWeaponRoutine; currentWeapon changes
 * only late in that routine. Update drives the offhand grenade, the drop at death and the timers.
 * weaponOrder and weaponBehaviors are indexed by the same weapon number, so the two lists must
 * stay in step.
 */
#include "game/combat/PlayerWeapons.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "game/combat/WeaponBehavior.h"
#include "game/core/AudioManager.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/combat/RotateWeapon.h"
#include "game/fps/weapons/Ironsights.h"
#include "game/fps/weapons/ViewModelMesh.h"
#include "game/fps/weapons/WeaponPivot.h"
#include "game/combat/CombatQueries.h"
#include "game/core/Queries.h"

namespace outbreak {

using eng::Time;

namespace {

// The archive and WeaponManager both hold this text when there is no trial weapon; an empty name
// is treated the same way.
constexpr const char* kNoTrialWeapon = "null";

// Looks a record up by its id, not by its place in the list. Null for a missing manager or an
// unknown id, so callers must test the result.
const WeaponItem* RecordWithId(const WeaponManager* wm, int id) {
  if (!wm) return nullptr;
  for (const WeaponItem& w : wm->weapons)
    if (w.id == id) return &w;
  return nullptr;
}

// Grenades the player has in this match: the stored count plus those picked up.
int GrenadeSupply(const eng::World* world) {
  // Each part is floored at zero by itself, so a negative stored count can't eat into the
  // picked-up ones: -1 stored and 2 picked up make 2.
  int n = std::max(ArchiveData::GetInstance().GetGrenadeNum(), 0);
  if (IPickedGrenades* pickups = Query<IPickedGrenades>(world)) n += std::max(pickups->GetPickGrendaNum(), 0);
  return n;
}

// Walks the world's whole object list so that switched-off objects are found too, and passes over
// those already queued for destruction. The first match wins.
eng::GameObject* FindTaggedIncludingInactive(eng::World* w, const char* tag) {
  if (!w) return nullptr;
  for (const auto& o : w->objects())
    if (o->tag == tag && !o->destroyQueued()) return o.get();
  return nullptr;
}

}  // namespace

// ---- set-up -------------------------------------------------------------------

void PlayerWeapons::Start() {
  // The links come first: CollectWeapons puts its audio source on the player object, and
  // RefreshWeaponOwn does nothing without the weapon manager.
  FindLinks();
  CollectWeapons();

  // Numbers follow the template's order.
  for (size_t i = 0; i < weaponOrder.size(); ++i)
    if (WeaponBehavior* w = weaponOrder[i] ? weaponOrder[i]->GetComponent<WeaponBehavior>() : nullptr)
      w->weaponNumber = static_cast<int>(i);

  currentGrenade = 0;
  if (!grenadeOrder.empty() && grenadeOrder[0]) {
    // The grenade's index is copied from weaponNumber, so this has to follow the numbering loop
    // above.
    GrenadeWeaponBehaviorComponent = grenadeOrder[0]->GetComponent<WeaponBehavior>();
    if (WeaponBehavior* g = GrenadeWeaponBehaviorComponent.get()) grenadeWeapon = g->weaponNumber;
  }
  if (!GrenadeWeaponBehaviorComponent)
    eng::Log::Warning("PlayerWeapons: no grenade weapon set; offhand throws are off");

  RefreshWeaponOwn(0);
  // The level has just loaded: the first draw is instant and silent, whatever
  // the weapons' level clock says before any of them has woken in this scene.
  starting_ = true;
  SelectFirstWeapon();
  starting_ = false;

  // Taken out of the count before UpdateTotalWeapons runs, so that a total of zero means nothing
  // is left but the backup, the case in which DropWeapon may fall back to it.
  if (WeaponBehavior* b = WeaponAt(backupWeapon)) {
    b->droppable = false;
    b->addsToTotalWeaps = false;
  }
  UpdateTotalWeapons();

  // With no sun set by the template, the first directional light found stands in.
  if (!sunLightObj && world()) {
    for (eng::Light* l : world()->FindObjectsOfType<eng::Light>())
      if (l->type == eng::LightType::Directional) {
        sunLightObj = l->transform();
        break;
      }
  }
  if (FPSPlayer* p = FPSPlayerComponent.get()) p->arsenal = ServiceRef<IPlayerArsenal>(this, this);
  // Starting from the camera's present view keeps the first Update from taking it for a toggle.
  if (CameraControl* c = CameraControlComponent.get()) lastThirdPerson_ = c->thirdPersonActive;
}

// Fills the links to camera, player and manager. A CameraControl is taken from the existing link,
// then from the main camera's parents, then from anywhere in the world; links that are already set
// are mostly left alone, and a missing part is logged or stays null.
void PlayerWeapons::FindLinks() {
  if (!weaponManager && WeaponManager::Instance) weaponManager = WeaponManager::Instance;
  if (!weaponManager) eng::Log::Warning("PlayerWeapons: no WeaponManager; ownership comes from the templates alone");
  myTransform = transform();

  eng::Camera* cam = eng::Camera::main();
  CameraControl* cc = CameraControlComponent.get();
  if (!cc && cam) cc = cam->GetComponentInParent<CameraControl>();
  if (!cc && world()) cc = world()->FindObjectOfType<CameraControl>(true);
  if (cc) {
    CameraControlComponent = cc;
    mainCamTransform = cc->transform();
    if (!playerObj && cc->playerObj) playerObj = cc->playerObj;
    if (eng::Transform* parent = cc->transform()->parent()) cameraObj = parent->gameObject();
    // The link runs both ways: the camera control learns of this weapon root unless it already has
    // one.
    if (!cc->weaponObj) cc->weaponObj = gameObject();
  } else if (cam) {
    mainCamTransform = cam->transform();
  }
  if (!mainCamTransform) eng::Log::Warning("PlayerWeapons: no main camera; the weapon root stays where it is");
  // Without a player from the camera control, the main camera's parent is taken as the player.
  // This must be settled before the component lookups below, which start from playerObj.
  if (!playerObj && mainCamTransform && mainCamTransform->parent())
    playerObj = mainCamTransform->parent()->gameObject();

  if (eng::GameObject* p = playerObj.get()) {
    if (!InputComponent) InputComponent = p->GetComponent<InputControl>();
    if (!FPSWalkerComponent) FPSWalkerComponent = p->GetComponent<FPSRigidBodyWalker>();
    if (!FPSPlayerComponent) FPSPlayerComponent = p->GetComponent<FPSPlayer>();
    if (!IronsightsComponent) IronsightsComponent = p->GetComponentInChildren<Ironsights>(true);
  }
  // Last resort: the aim controller may sit under the weapon root instead of under the player.
  if (!IronsightsComponent) IronsightsComponent = GetComponentInChildren<Ironsights>(true);
}

void PlayerWeapons::CollectWeapons() {
  weaponBehaviors.clear();
  for (WeaponBehavior* w : gameObject()->GetComponentsInChildren<WeaponBehavior>(true)) weaponBehaviors.emplace_back(w);

  // The numbering of the records goes by weaponOrder; a template whose child
  // order differs would hand every weapon another weapon's record.
  bool agree = weaponBehaviors.size() >= weaponOrder.size();
  // Compares the lists entry by entry. Extra weapons found after the end of weaponOrder are
  // accepted; a gap in weaponOrder or a different component is not.
  for (size_t i = 0; agree && i < weaponOrder.size(); ++i)
    agree = weaponOrder[i] && weaponBehaviors[i].get() == weaponOrder[i]->GetComponent<WeaponBehavior>();
  if (!agree && !weaponOrder.empty()) {
    eng::Log::Error(
        "PlayerWeapons: the weapons under the weapon root are not in weaponOrder's order; numbering by weaponOrder");
    weaponBehaviors.clear();
    // A missing object or component still takes up a null entry, so that every later weapon keeps
    // its index.
    for (const auto& o : weaponOrder) weaponBehaviors.emplace_back(o ? o->GetComponent<WeaponBehavior>() : nullptr);
  }
  // The plain capacity has to be noted before set-up raises maxAmmo; RefreshWeaponOwn subtracts it
  // later to find the bonus.
  baseMaxAmmo_.clear();
  for (const auto& w : weaponBehaviors) baseMaxAmmo_.push_back(w ? w->maxAmmo : 0);

  aSources.clear();
  // Collected before the new source is added: without a player object the new one lands on this
  // same object, and could otherwise be taken for the source that SecondSource returns.
  for (eng::AudioSource* s : gameObject()->GetComponents<eng::AudioSource>()) aSources.emplace_back(s);
  eng::GameObject* host = playerObj ? playerObj.get() : gameObject();
  eng::AudioSource* flat = host->AddComponent<eng::AudioSource>();
  flat->playOnAwake = false;
  // A blend of 0 plays the switch sound flat, at the same loudness wherever the listener stands.
  flat->spatialBlend = 0;
  aSource = flat;
}

// ---- ownership and ammunition --------------------------------------------------

WeaponBehavior* PlayerWeapons::WeaponAt(int index) const {
  // Null for an index out of range as well as for an empty entry, so callers have only the pointer
  // to test.
  if (index < 0 || index >= static_cast<int>(weaponBehaviors.size())) return nullptr;
  return weaponBehaviors[static_cast<size_t>(index)].get();
}

bool PlayerWeapons::IsOwned(int index) const {
  WeaponBehavior* w = WeaponAt(index);
  return w && w->haveWeapon;
}

// Brings ownership and ammunition in line with the records. index is an offset added to the
// weapon's position to get the record id; with 0, weapon 3 reads record 3. Weapons without a
// record keep what they have.
void PlayerWeapons::RefreshWeaponOwn(int index) {
  WeaponManager* wm = weaponManager.get();
  if (!wm) return;
  for (size_t i = 0; i < weaponBehaviors.size(); ++i) {
    WeaponBehavior* w = weaponBehaviors[i].get();
    if (!w) continue;
    const WeaponItem* rec = RecordWithId(wm, index + static_cast<int>(i));
    if (!rec) continue;
    if (rec->isGrenade) {
      // The picked-up grenades count too: they are spent like the stored ones.
      const int n = GrenadeSupply(world());
      // Unlike other weapons, grenades can also be taken away here: a supply of zero clears
      // haveWeapon.
      w->haveWeapon = n > 0;
      w->ammo = n;
      continue;
    }
    // Ownership is only ever added, so a weapon the template grants, or one CheckIsHasTryWeapon
    // has just lent, survives a record that says it is not owned.
    w->haveWeapon = w->haveWeapon || rec->owned;
    // A melee weapon spends nothing; the record's figure (0) would leave it
    // unable to swing, so it keeps its own.
    if (rec->isKnife || w->isMeleeWeapon()) continue;
    // A weapon already set up keeps its upgrade and character bonus, which
    // raised maxAmmo by the same amount as the ammunition.
    const int base = i < baseMaxAmmo_.size() ? baseMaxAmmo_[i] : w->maxAmmo;
    // With a plain capacity of 30 raised to 40, the bonus is 10: a record of 25 bullets gives 35,
    // and a record of 60 gives 70, cut to 40.
    const int bonus = std::max(w->maxAmmo - base, 0);
    w->ammo = std::clamp(std::max(rec->bulletNum, 0) + bonus, 0, std::max(w->maxAmmo, 0));
  }
}

void PlayerWeapons::UpdateTotalWeapons() {
  int n = 0;
  // Counting starts at 1 because slot 0 is the empty hands.
  for (size_t i = 1; i < weaponOrder.size(); ++i) {
    WeaponBehavior* w = weaponOrder[i] ? weaponOrder[i]->GetComponent<WeaponBehavior>() : nullptr;
    if (w && w->haveWeapon && w->addsToTotalWeaps) ++n;
  }
  totalWeapons = n;
}

void PlayerWeapons::AddGrendaNum(int num) {
  WeaponBehavior* g = WeaponAt(kGrenadeSlot);
  if (!g) {
    eng::Log::Warning(
        eng::Str("PlayerWeapons.AddGrendaNum: no grenade weapon at ", kGrenadeSlot, "; ", num, " grenades not added"));
    return;
  }
  if (num > 0) g->haveWeapon = true;
  // A negative num takes grenades away, but never below zero: 2 in stock and -3 leave 0.
  // haveWeapon is not cleared by that.
  g->ammo = std::max(g->ammo + num, 0);
}

void PlayerWeapons::GiveAllWeaponsAndAmmo() {
  for (const auto& r : weaponBehaviors)
    if (WeaponBehavior* w = r.get()) {
      w->haveWeapon = true;
      w->ammo = w->maxAmmo;
    }
  UpdateTotalWeapons();
}

// ---- first weapon and trials -------------------------------------------------------

int PlayerWeapons::FirstWeaponToDraw() const {
  // Weapon 0 is the empty hands, never an equipped weapon.
  return firstWeapon >= 1 && IsOwned(firstWeapon) ? firstWeapon : 1;
}

void PlayerWeapons::SelectFirstWeapon() {
  ArchiveData& archive = ArchiveData::GetInstance();
  std::string name = archive.GetPlayerTryWeaponName();
  // Stored before the trial is looked at, so firstWeapon holds the equipped weapon even when a
  // lent one is drawn instead.
  firstWeapon = archive.GetFirstWeaponIndex();
  if (!name.empty() && name != kNoTrialWeapon) {
    // A successful trial has already drawn its weapon, so the ordinary first draw must not follow
    // and replace it.
    if (CheckIsHasTryWeapon(name)) return;
    // A name no record carries (renamed weapon, damaged store) lends
    // nothing; the player still starts armed.
    eng::Log::Warning(eng::Str("PlayerWeapons: no weapon is named \"", name, "\"; no trial weapon this match"));
    name = kNoTrialWeapon;
  }
  SelectWeapon(FirstWeaponToDraw());
  if (WeaponManager* wm = weaponManager.get()) wm->tryWeaponName = name.empty() ? kNoTrialWeapon : name;
}

// Lends the weapon whose record carries this display name and draws it; the record's id serves as
// the weapon index. Returns false when nothing was lent, and the manager's name is then set back
// as well.
bool PlayerWeapons::CheckIsHasTryWeapon(const std::string& name) {
  WeaponManager* wm = weaponManager.get();
  if (wm) wm->tryWeaponName = name;
  bool lent = false;
  if (wm) {
    for (const WeaponItem& rec : wm->weapons) {
      if (rec.displayName != name) continue;
      WeaponBehavior* w = WeaponAt(rec.id);
      if (!w) {
        eng::Log::Warning(eng::Str("PlayerWeapons: trial weapon \"", name, "\" has no weapon ", rec.id, " to lend"));
        continue;
      }
      // Ownership has to be set first, since CanSelect refuses a weapon the player doesn't have;
      // the refresh then loads its ammunition before the draw.
      w->haveWeapon = true;
      RefreshWeaponOwn(0);
      SelectWeapon(rec.id);
      lent = true;
    }
  }
  // A trial lasts one match.
  ArchiveData::GetInstance().SetPlayerTryWeaponName(kNoTrialWeapon);
  if (!lent && wm) wm->tryWeaponName = kNoTrialWeapon;
  return lent;
}

// ---- switching ------------------------------------------------------------------------

bool PlayerWeapons::HeldWeaponHidItselfEmpty() const {
  const FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  const WeaponBehavior* held = WeaponAt(currentWeapon);
  // Decides whether hideWeapon is set because the weapon ran dry: the player is not climbing, and
  // the weapon held is a real one with no reload and no ammunition left. If one of these fails
  // while the flag is set, CanSelect refuses the draw.
  return walker && walker->hideWeapon && !walker->climbing && held && !held->unarmed && !held->doReload &&
         !held->nonReloadWeapon && held->ammo < 1;
}

bool PlayerWeapons::WeaponHiddenByPlayer() const {
  const FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // A consumable that ran dry hides itself; putting it away is the cure, so
  // that hide never blocks the next draw.
  return walker && walker->hideWeapon && !HeldWeaponHidItselfEmpty();
}

bool PlayerWeapons::PlayerAllowsRunOrCrawl() const {
  const FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // Sprinting, or crawling while prone. The switch then uses the SprintBack trigger in place of
  // Switch and SwitchReverse.
  return walker && (walker->sprintActive || (walker->prone && walker->moving));
}

// Only tests and changes nothing, so TryOffhandGrenade can ask before it commits itself to a
// throw.
bool PlayerWeapons::CanSelect(int index, bool isOffhandThrow) const {
  WeaponBehavior* target = WeaponAt(index);
  if (!target) return false;
  // The empty hands need no ownership: drawing any other weapon clears their haveWeapon, and they
  // must still be reachable afterwards.
  if (index != kEmptyHands && !target->haveWeapon) return false;
  // The empty hands are never cycled to, but dying (and a drop with nothing
  // left) must be able to put everything away.
  if (!target->cycleSelect && !isOffhandThrow && index != kEmptyHands) return false;
  if (WeaponHiddenByPlayer()) return false;
  if (pullGrenadeState) return false;
  return true;
}

// Starts a switch. True means that it was accepted, not that the weapon is up yet. isOffhandThrow
// lets through a weapon that is not cycled to; endOffhandThrow marks the draw that follows a
// throw.
bool PlayerWeapons::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
  // WeaponAt is asked first because it rejects a negative index, which the cast to size_t would
  // turn into a huge one.
  if (!WeaponAt(index) || index >= static_cast<int>(weaponOrder.size()) || !weaponOrder[static_cast<size_t>(index)]) {
    eng::Log::Warning(eng::Str("PlayerWeapons.SelectWeapon: there is no weapon ", index));
    return false;
  }
  // A refused request changes nothing: the weapon in hand, its component and
  // the zoom control stay as they are.
  if (!CanSelect(index, isOffhandThrow)) return false;
  // Two switches at once would each draw their weapon; the later request wins.
  if (selectRoutine_) StopRoutine(selectRoutine_);
  // starting_ is passed by value: Start clears the member right after its draw, while the routine
  // must go on knowing how it was begun.
  selectRoutine_ = StartRoutine(SelectWeaponRoutine(index, isOffhandThrow, endOffhandThrow, starting_), "SelectWeapon");
  return true;
}

// Works in two parts around a single wait. Before it, the old weapon is lowered and
// CurrentWeaponBehaviorComponent already names the target; after it, the objects are swapped and
// currentWeapon follows. A routine stopped during the wait therefore leaves currentWeapon on the
// old weapon, which is still the active object.
eng::Routine PlayerWeapons::SelectWeaponRoutine(int index, bool isOffhandThrow, bool endOffhandThrow, bool atStart) {
  // Reads zero for the draw made by Start, so the time tests below skip the sound, the wait and
  // the switch animation.
  auto sinceLoad = [this, atStart] { return atStart ? 0.f : LevelTime(); };
  // 1. References and the zoom control.
  if (eng::Transform* cam = mainCamTransform.get()) {
    eng::Animator* a = cam->GetComponent<eng::Animator>();
    if (!a && cam->parent()) a = cam->parent()->GetComponent<eng::Animator>();
    CameraAnimatorComponent = a;
  }
  // currentWeapon still names the outgoing weapon here, so this is the animator that step 5
  // lowers.
  WeaponObjAnimatorComponent = ObjectAnimator(currentWeapon);
  CurWeaponObjAnimatorComponent = ObjectAnimator(index);
  // Held as a reference, not a plain pointer, because the weapon may be destroyed during the wait;
  // the test after the wait ends the routine in that case.
  eng::Ref<WeaponBehavior> target(WeaponAt(index));
  CurrentWeaponBehaviorComponent = target;
  FindZoomPic();
  if (eng::GameObject* z = zoomPic.get()) z->SetActive(target->canZoom);
  dropWeapon = false;

  // 3. Leave the old weapon's state behind.
  if (index != kEmptyHands)
    if (WeaponBehavior* hands = WeaponAt(kEmptyHands)) hands->haveWeapon = false;
  if (FPSPlayer* p = FPSPlayerComponent.get()) p->zoomed = false;
  if (target->useLight) {
    if (target->spot) target->spot->SetEnabled(false);
    if (target->point) target->point->SetEnabled(false);
    if (target->lightConeMesh) target->lightConeMesh->SetEnabled(false);
  }
  Ironsights* aim = IronsightsComponent.get();
  // A step reload that was cut off starts over instead of resuming with a stale count. This has to
  // come before aim->reloading is cleared below, as the test reads it.
  if (target->isStepReload() && aim && aim->reloading) {
    Trigger(ModelAnimator(*target), "Neutral");
    target->bulletsReloaded = 0;
  }
  if (aim) aim->reloading = false;
  target->StopReload();
  // Stamps the start of the switch for UpdateTimers. The flag is raised at once so that FrameLogic
  // holds back without waiting for the next timer update.
  switchTime = Time::time();
  switching = true;

  // 4. Sound and camera, once the level has settled.
  if (sinceLoad() > kSilentSwitchTime) {
    // Drawing a grenade for an offhand throw makes no switch sound; TryOffhandGrenade raises its
    // flag before asking for the switch.
    if (!offhandThrowActive && !displayingGrenade)
      if (eng::AudioSource* s = aSource.get(); s && changesnd) {
        s->clip = changesnd;
        s->volume = SoundOn() ? 1.f : 0.f;
        s->Play();
      }
    CamTrigger("CamSwitch");
  }

  // 5. The outgoing weapon goes down.
  if (currentWeapon >= 0 && currentWeapon < static_cast<int>(weaponOrder.size())) {
    eng::GameObject* out = weaponOrder[static_cast<size_t>(currentWeapon)].get();
    if (out && out->activeInHierarchy()) {
      if (PlayerAllowsRunOrCrawl()) {
        Trigger(WeaponObjAnimatorComponent.get(), "SprintBack");
        target->sprintAnimState = true;
      } else {
        Trigger(WeaponObjAnimatorComponent.get(), "Switch");
      }
    }
  }

  // 6. The dip, and the moment the old weapon takes to go.
  if (sinceLoad() > kInstantSwitchTime) {
    // Tells the aim controller how far to dip, deeper for a vertical weapon unless it is drawn for
    // an offhand throw. Step 7 sets it back to 0.
    if (aim) aim->switchMove = (target->verticalWeapon && !isOffhandThrow) ? -1.2f : -0.4f;
    co_await eng::Wait(kSwitchDipWait);
    if (!target) co_return;
  }

  // 7. Put every other weapon away and bring the target up.
  const eng::Vec3 rootPos = transform()->position();
  for (size_t i = 0; i < weaponOrder.size(); ++i) {
    eng::GameObject* obj = weaponOrder[i].get();
    if (!obj) continue;
    if (static_cast<int>(i) != index) {
      obj->transform()->SetPosition(rootPos);
      // The trigger goes out while the object is still switched on, hence ahead of
      // SetActive(false).
      if (obj->activeSelf()) Trigger(obj->GetComponent<eng::Animator>(), "SprintBack");
      if (WeaponBehavior* w = obj->GetComponent<WeaponBehavior>()) w->sprintState = true;
      obj->SetActive(false);
      continue;
    }
    WeaponBehavior* w = target.get();
    if (aim) {
      // Aim, player and camera are pointed at the new weapon before it is activated and
      // initialised, so that whatever runs on waking already finds the right links.
      aim->gun = obj->transform();
      aim->gunObj = obj;
      aim->WeaponBehaviorComponent = w;
    }
    if (FPSPlayer* p = FPSPlayerComponent.get()) p->WeaponBehaviorComponent = w;
    if (CameraControl* c = CameraControlComponent.get()) c->gun = obj;
    CurrentWeaponBehaviorComponent = w;
    obj->SetActive(true);
    if (endOffhandThrow) {
      w->isOffhandThrow = true;
      // Setting the stamp half a second into the past shortens the remaining switch time by that
      // much, so the weapon is ready sooner after a throw.
      switchTime = Time::time() - 0.5f;
    }
    w->InitializeWeapon();
    currentWeapon = index;
    eng::Vec3& lp = obj->transform()->localPosition;
    // Doubles the height and takes off 0.3, which starts the weapon low: a y of -0.1 becomes -0.5.
    lp.y = 2.f * lp.y - 0.3f;  // the aim controller raises it back into place
    eng::Animator* anim = obj->GetComponent<eng::Animator>();
    if (sinceLoad() > kInstantSwitchTime) {
      if (aim) aim->switchMove = 0;
      if (PlayerAllowsRunOrCrawl()) {
        Trigger(anim, "SprintBack");
        w->sprintAnimState = true;
      } else {
        Trigger(anim, "SwitchReverse");
      }
    } else {
      Trigger(anim, "IdleForward");
    }
  }
}

// ---- the frame ------------------------------------------------------------------------

void PlayerWeapons::Update() {
  // Nothing below may run before a weapon is chosen; ApplyViewToggle and FrameLogic use this
  // component without testing it.
  if (!CurrentWeaponBehaviorComponent) return;
  // A change of view is noticed by comparing with the last one seen, so each toggle is handled
  // once.
  if (CameraControl* c = CameraControlComponent.get(); c && c->thirdPersonActive != lastThirdPerson_) {
    lastThirdPerson_ = c->thirdPersonActive;
    cameraToggleState = true;
    cameraToggleTime = Time::time();
  }
  if (cameraToggleState) ApplyViewToggle();

  if (grenadeThrownState) {
    grenadeThrownState = false;
    SelectWeapon(prevWepToGrenIndex, false, true);
    pullGrenadeState = false;
    offhandThrowActive = false;
  }

  // Runs ahead of UpdateTimers and so goes by the switching flags of the previous frame, or by
  // those a switch has raised since.
  FrameLogic();
  UpdateTimers();
  UpdatePause();
}

// Puts weapon and camera back to their idle poses after a change of view, so that no pose from the
// old view carries over.
void PlayerWeapons::ApplyViewToggle() {
  WeaponBehavior* cur = CurrentWeaponBehaviorComponent.get();
  Trigger(ObjectAnimator(currentWeapon), "IdleForward");
  cur->gunAnglesTarget = eng::Vec3(0);
  if (cur->bulletsToReload <= 1 && currentWeapon != kEmptyHands) Trigger(ModelAnimator(*cur), "Neutral");
  CamTrigger("CamIdle");
  cameraToggleState = false;
}

void PlayerWeapons::FrameLogic() {
  // Nothing is started during the first moments of the level or while the game is paused.
  if (LevelTime() <= kInstantSwitchTime || Time::timeScale() <= 0) return;
  const FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  const FPSPlayer* player = FPSPlayerComponent.get();
  const WeaponBehavior* cur = CurrentWeaponBehaviorComponent.get();
  const bool dead = player && player->hitPoints < 1;
  if (walker && !walker->grounded && walker->sprintActive) return;
  if (switching) return;
  // Firing holds back a grenade throw, but it must not hold back the drop of a player who died
  // while shooting.
  if (cur->shooting && !dead) return;
  if (walker && walker->holdingObject) return;

  TryOffhandGrenade();
  if (!sprintSwitching) CheckDeathDrop();
}

// Begins a throw while another weapon is in hand, and returns true only if it did. The grenade key
// must be held, grenades must be left, and no throw may be pending or on display.
bool PlayerWeapons::TryOffhandGrenade() {
  WeaponBehavior* g = GrenadeWeaponBehaviorComponent.get();
  const InputControl* in = InputComponent.get();
  const CameraControl* cam = CameraControlComponent.get();
  if (!g || g->ammo <= 0 || displayingGrenade || !in || !in->grenadeHold || pullGrenadeState) return false;
  if (cam && cam->rotating) return false;
  // Already in hand (drawn some other way): the fire button throws it.
  if (currentWeapon == grenadeWeapon) return false;
  // A throw that could not draw the grenade would leave its pull pending
  // forever, and a pending pull refuses every later draw.
  if (!CanSelect(grenadeWeapon, true)) return false;
  if (WeaponBehavior* cur = CurrentWeaponBehaviorComponent.get()) cur->CancelWeaponPull(false);
  offhandThrowActive = true;
  // Noted before the switch changes currentWeapon; Update draws this weapon again after the throw.
  prevWepToGrenIndex = currentWeapon;
  SelectWeapon(grenadeWeapon, true, false);
  // Raised only after SelectWeapon: set any earlier, it would make CanSelect refuse the grenade
  // itself.
  pullGrenadeState = true;
  grenadeThrownState = false;
  return true;
}

void PlayerWeapons::CheckDeathDrop() {
  const FPSPlayer* player = FPSPlayerComponent.get();
  // deadDropped limits this to once per death; RefillAndDrawFirstWeapon clears it at revival.
  if (!player || player->hitPoints >= 1 || deadDropped) return;
  WeaponBehavior* cur = CurrentWeaponBehaviorComponent.get();
  cur->droppable = true;
  // The player may have died in the middle of a shot, with the flash still lit.
  if (cur->muzzleFlash) cur->muzzleFlash->SetEnabled(false);
  deadDropped = true;
  // A throw still in the hand dies with the player: a pending pull would
  // refuse the empty hands now and the weapon drawn at revival.
  pullGrenadeState = false;
  grenadeThrownState = false;
  offhandThrowActive = false;
  DropWeapon(currentWeapon);
}

// Works the flags out from time stamps, so whoever starts a period only has to set its stamp.
// displayingGrenade is merely ended here, never begun.
void PlayerWeapons::UpdateTimers() {
  const float now = Time::time();
  switching = now < switchTime + kSwitchDuration;
  if (displayingGrenade && now > grenDisplayTime + kGrenadeDisplayDuration) displayingGrenade = false;
  sprintSwitching = now < sprintSwitchTime + kSprintSwitchDuration;
}

void PlayerWeapons::UpdatePause() {
  eng::AudioSource* s = SecondSource();
  if (!s) return;
  if (Time::timeScale() == 0) {
    // audioPaused records that the sound was stopped by this pause, so a source that was already
    // silent isn't resumed afterwards.
    if (!audioPaused && s->isPlaying()) {
      s->Pause();
      audioPaused = true;
    }
  } else if (audioPaused) {
    s->UnPause();
    audioPaused = false;
  }
}

void PlayerWeapons::LateUpdate() {
  // LateUpdate follows the frame's Update calls, so a camera moved in them is caught up with in
  // the same frame. Only the position is copied, not the rotation.
  if (eng::Transform* cam = mainCamTransform.get()) transform()->SetPosition(cam->position());
}

// ---- death and revival ---------------------------------------------------------------

void PlayerWeapons::DropWeapon(int weapon) {
  WeaponBehavior* w = WeaponAt(weapon);
  if (!w || !w->haveWeapon) return;
  if (eng::AudioSource* s = SecondSource()) s->Stop();
  const FPSPlayer* player = FPSPlayerComponent.get();
  const bool dead = player && player->hitPoints < 1;
  const float forward = FPSWalkerComponent ? FPSWalkerComponent->inputY : 0.f;
  // The throw follows the player's movement: 8 when running forward, 4 standing, 2 moving back. A
  // dead player manages 4 moving forward and 2 otherwise.
  float strength = 0;
  if (dead)
    strength = forward > 0 ? 4.f : 2.f;
  else
    strength = forward > 0 ? 8.f : (forward < 0 ? 2.f : 4.f);
  // The backup weapon raises this flag only at death. The next accepted switch clears it again.
  if (currentWeapon != kEmptyHands && (dead || currentWeapon != backupWeapon)) dropWeapon = true;
  UpdateTotalWeapons();
  if (!w->weaponDropObj.empty()) SpawnDropCopy(*w, strength);

  if (dead) {
    SelectWeapon(kEmptyHands);
    return;
  }
  if (totalWeapons == 0 && currentWeapon != kEmptyHands && currentWeapon != backupWeapon) {
    // With nothing else left, the backup comes up if it is owned and the player has more than one
    // hit point; otherwise the hands stay empty.
    const bool backupReady = IsOwned(backupWeapon) && player && player->hitPoints > 1;
    SelectWeapon(backupReady ? backupWeapon : kEmptyHands);
  }
}

// Throws a short-lived copy of the weapon for show; the weapon object itself is not touched. The
// copy starts at the player in third person and at the camera otherwise, a quarter unit ahead and
// below, and is destroyed after one second.
void PlayerWeapons::SpawnDropCopy(WeaponBehavior& w, float strength) {
  eng::TemplatePtr t = eng::Resources::LoadTemplate(w.weaponDropObj);
  if (!t) return;  // logged by the loader
  eng::GameObject* player = playerObj.get();
  eng::Transform* cam = mainCamTransform.get();
  const CameraControl* cc = CameraControlComponent.get();
  const bool tp = cc && cc->thirdPersonActive;
  eng::Vec3 from = transform()->position();
  if (tp && player)
    from = player->transform()->position();
  else if (cam)
    from = cam->position();
  const eng::Vec3 fwd = player ? player->transform()->forward() : (cam ? cam->forward() : eng::VecForward());
  const eng::Quat rot = cam ? cam->rotation() : transform()->rotation();
  eng::GameObject* copy =
      eng::Resources::Instantiate(*world(), t, nullptr, from + fwd * 0.25f + eng::Vec3(0, -0.25f, 0), rot);
  if (!copy) return;
  if (eng::Rigidbody* rb = copy->GetComponent<eng::Rigidbody>()) {
    rb->AddForce(fwd * strength, eng::ForceMode::Impulse);
    // A coin toss for each axis picks the sign, so copies tumble in varying directions with the
    // same strength.
    const float up = eng::Random::Range(0, 2) == 0 ? 7.f : -7.f;
    const float right = eng::Random::Range(0, 2) == 0 ? 7.f : -7.f;
    rb->AddRelativeTorque(eng::Vec3(0, up, 0), eng::ForceMode::Impulse);
    rb->AddRelativeTorque(eng::Vec3(right, 0, 0), eng::ForceMode::Impulse);
  }
  world()->Destroy(copy, 1.f);
}

// Readies the weapons for a revived player. The throw flags are cleared first because a pending
// pull would make CanSelect refuse the draw at the end.
void PlayerWeapons::RefillAndDrawFirstWeapon() {
  deadDropped = false;
  pullGrenadeState = false;
  grenadeThrownState = false;
  offhandThrowActive = false;
  const WeaponItem* grenadeRecord = RecordWithId(weaponManager.get(), kGrenadeSlot);
  // Null when the slot's record is missing or isn't a grenade; that weapon is then filled up like
  // the rest.
  WeaponBehavior* counted = grenadeRecord && grenadeRecord->isGrenade ? WeaponAt(kGrenadeSlot) : nullptr;
  for (size_t i = 0; i < weaponOrder.size(); ++i) {
    WeaponBehavior* w = weaponOrder[i] ? weaponOrder[i]->GetComponent<WeaponBehavior>() : nullptr;
    if (!w) continue;
    if (w == counted) {
      // Grenades are counted in the archive; a refill beyond that count would
      // throw grenades the player does not have.
      const int n = GrenadeSupply(world());
      w->haveWeapon = n > 0;
      w->ammo = n;
      continue;
    }
    // Fills reserve and clip but leaves haveWeapon alone, so a refill never hands out a weapon the
    // player lacks.
    w->ammo = w->maxAmmo;
    w->bulletsLeft = w->bulletsPerClip;
  }
  firstWeapon = ArchiveData::GetInstance().GetFirstWeaponIndex();
  // The equipped weapon may not be owned (a new player's default): the
  // revived player is never left empty-handed.
  SelectWeapon(FirstWeaponToDraw());
}

// ---- helpers -----------------------------------------------------------------------------

void PlayerWeapons::FindZoomPic() {
  // The search walks the whole world, so it is made once even if it finds nothing. A picture set
  // by the template needs no search.
  if (zoomPic || zoomPicSearched_) return;
  zoomPicSearched_ = true;
  zoomPic = FindTaggedIncludingInactive(world(), "Zoom");
}

eng::Animator* PlayerWeapons::ObjectAnimator(int index) const {
  if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return nullptr;
  eng::GameObject* o = weaponOrder[static_cast<size_t>(index)].get();
  return o ? o->GetComponent<eng::Animator>() : nullptr;
}

// Tries the weapon's own link, then the animators under its mesh, and at last one on the weapon
// object. May still return null, which Trigger accepts.
eng::Animator* PlayerWeapons::ModelAnimator(WeaponBehavior& w) {
  if (eng::Animator* a = w.WeaponAnimatorComponent.get()) return a;
  if (eng::GameObject* mesh = w.weaponMesh.get())
    if (eng::Animator* a = mesh->GetComponentInChildren<eng::Animator>(true)) return a;
  return w.GetComponent<eng::Animator>();
}

void PlayerWeapons::Trigger(eng::Animator* a, const char* name) {
  if (a) a->SetTrigger(name);
}

void PlayerWeapons::CamTrigger(const char* name) {
  if (eng::Animator* a = CameraAnimatorComponent.get()) {
    // The speed is put back to 1 so that a camera animator left slowed or stopped still plays this
    // trigger at its normal pace.
    a->speed = 1;
    a->SetTrigger(name);
  }
}

float PlayerWeapons::LevelTime() const { return WeaponBehavior::TimeSinceLevelLoad(); }

bool PlayerWeapons::SoundOn() const {
  // The running AudioManager decides; the stored setting counts only while there is none.
  if (AudioManager::instance) return AudioManager::instance->isSoundVolumeOn();
  return ArchiveData::GetInstance().GetSoundIsOn();
}

// The second audio source on the weapon root, the one that is paused with the game and silenced by
// a drop. Null when the root has fewer than two.
eng::AudioSource* PlayerWeapons::SecondSource() const { return aSources.size() > 1 ? aSources[1].get() : nullptr; }

// ---- registration --------------------------------------------------------------------

void PlayerWeapons::Reflect(eng::ComponentRegistry& r) {
  using P = PlayerWeapons;
  // The position in weaponOrder is the weapon's number, so reordering that list in a template
  // changes which record each weapon gets. changesnd is given as a path; an empty one leaves no
  // clip, and switches are then silent.
  r.Register<P>("PlayerWeapons")
      .Field("firstWeapon", &P::firstWeapon)
      .Field("maxWeapons", &P::maxWeapons)
      .Field("backupWeapon", &P::backupWeapon)
      .Field("weaponOrder", &P::weaponOrder)
      .Field("grenadeOrder", &P::grenadeOrder)
      .Field("waterMuzzleFlashColor", &P::waterMuzzleFlashColor)
      .Property<std::string>(
          "changesnd", [](P& p, std::string path) { p.changesnd = path.empty() ? nullptr : eng::Audio::Load(path); })
      .Field("sunLightObj", &P::sunLightObj)
      .Field("shadeColor", &P::shadeColor)
      .Field("shellParentTime", &P::shellParentTime)
      .Field("shellDzParentTime", &P::shellDzParentTime)
      .Field("shellBtParentTime", &P::shellBtParentTime)
      .Field("zoomPic", &P::zoomPic);
}

// Registers the weapon root together with the aiming and view-model parts.
// RegisterCombatComponents does not include these, so they need this call of their own.
void RegisterPlayerWeaponsComponents(eng::ComponentRegistry& r) {
  PlayerWeapons::Reflect(r);
  RotateWeapon::Reflect(r);
  Ironsights::Reflect(r);
  WeaponPivot::Reflect(r);
  ViewModelMesh::Reflect(r);
}

}  // namespace outbreak
