/*
 * Lets the player take items by touching them: the base class filters the entering collider, the
 * derived PickUpItem applies the effect and reports whether the item was taken, and RemovePickup
 * takes the object out of play. Once taken_ is set, neither another touch nor the timed stay has
 * any effect. Removal first frees the bullet marks and arrows parented to the pickup, so they do
 * not share its fate. Separately, RanomPickUp switches a list of objects on and off by timed
 * rolls, and EdgeClimbTriggerActivate enables a collider when something enters its trigger.
 */
#include "game/match/pickups/Pickups.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/combat/CombatQueries.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/Queries.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"

namespace outbreak {

namespace {
constexpr int kPickHealth = 0, kPickAmmo = 1, kPickGrenade = 2;

// The HUD's pick-up panel hears it over the bus.
void ShowPick(int count, int type) { Events().TriggerEvent(EventStringEnum::OnShowPickUp, count, type); }

// Walks from the collider's own object up to the root, so a collider on an untagged child counts
// as the player when one of its ancestors carries the tag.
bool IsPlayer(const eng::Collider& c) {
  for (eng::Transform* t = c.gameObject()->transform(); t; t = t->parent())
    if (t->gameObject()->CompareTag("Player")) return true;
  return false;
}
}  // namespace

// --- common -------------------------------------------------------------------

void PickupBase::OnTriggerEnter(eng::Collider& other) {
  if (taken_ || !IsPlayer(other)) return;
  // Two of the player's colliders entering in one frame take it once.
  if (tookFrame_ == eng::Time::frameCount()) return;
  // The frame is noted only on success, so a refused pickup stays open to the next touch. With
  // removeOnUse off, taken_ stays false and the item can be taken again in a later frame.
  if (PickUpItem()) tookFrame_ = eng::Time::frameCount();
}

// Only arms the timer; Update does the removal. Called at time 20 with a wait of 10, the pickup
// goes at the first update after time 30. A second call restarts the count, and a negative wait
// switches it off.
void PickupBase::DestroyWeapon(float waitTime) {
  startTime = eng::Time::time();
  waitTime_ = waitTime;
}

void PickupBase::Update() {
  if (waitTime_ < 0 || taken_) return;
  if (eng::Time::time() - startTime > waitTime_) {
    waitTime_ = -1;
    RemovePickup();
  }
}

void PickupBase::PlayAt(const std::shared_ptr<eng::AudioClip>& clip) {
  if (clip) eng::AudioSource::PlayClipAtPoint(clip, transform()->position(), 0.75f);
}

void PickupBase::ReleaseAttachments() {
  // Bullet marks and impacts parented to the pickup go back to their pool; anything else stuck
  // in it (an arrow) is let go and falls.
  ObjectPool* pool = ObjectPool::instance.get();
  // Works on a copy, because SetParent(nullptr) takes entries out of the child list while the loop
  // runs.
  std::vector<eng::Transform*> kids(transform()->children().begin(), transform()->children().end());
  for (eng::Transform* c : kids) {
    eng::GameObject* g = c->gameObject();
    if (pool && g->GetComponent<PooledObject>()) {
      // Detached before it goes back, since a mark still parented here would be destroyed along
      // with the pickup.
      c->SetParent(nullptr, true);
      g->SetActive(false);
      pool->Return(g);
    } else if (g->CompareTag("Arrow")) {
      c->SetParent(nullptr, true);
      g->tag = "Usable";
      if (auto* rb = g->GetComponent<eng::Rigidbody>()) {
        rb->isKinematic = false;
        rb->useGravity = true;
      }
    }
  }
}

void PickupBase::RemovePickup() {
  // Set first, so a touch or an update that still arrives before the object is gone is ignored.
  taken_ = true;
  ReleaseAttachments();
  if (eng::World* w = world()) w->Destroy(gameObject());
}

// --- ammunition and grenades ----------------------------------------------------

void AmmoPickup::Start() {
  if (!myTransform) myTransform = transform();
  Weapons();
}

// Tries the cached reference, then the children of weaponObj, then the whole world, and caches
// what it finds. PickUpItem calls it again, so weapons that appear after Start are still found.
// The result can be null.
PlayerWeapons* AmmoPickup::Weapons() {
  if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) return pw;
  if (eng::GameObject* holder = weaponObj.get())
    PlayerWeaponsComponent = holder->GetComponentInChildren<PlayerWeapons>(true);
  if (!PlayerWeaponsComponent)
    if (eng::World* w = world()) PlayerWeaponsComponent = w->FindObjectOfType<PlayerWeapons>(true);
  if (PlayerWeapons* pw = PlayerWeaponsComponent.get(); pw && !weaponObj) weaponObj = pw->gameObject();
  return PlayerWeaponsComponent.get();
}

bool AmmoPickup::PickUpItem() {
  PlayerWeapons* pw = Weapons();
  if (!pw) return false;
  // The number only tells grenades from ammunition: any value other than kGrenades feeds the
  // weapon currently in hand, whichever that is.
  if (weaponNumber == kGrenades) {
    // Both counts by the same amount: the match's picked grenades and the grenade stock.
    if (IPickedGrenades* picked = Query<IPickedGrenades>(world()))
      picked->SetPickGrendaNum(picked->GetPickGrendaNum() + ammoToAdd);
    pw->AddGrendaNum(ammoToAdd);
    ShowPick(ammoToAdd, kPickGrenade);
    PlayAt(pickupSound);
    if (removeOnUse) RemovePickup();
    return true;
  }
  WeaponBehavior* w = pw->CurrentWeaponBehaviorComponent.get();
  WeaponBehaviorComponent = w;
  if (!w) return false;
  if (w->ammo > w->maxAmmo) {
    PlayAt(fullSound);
    return false;
  }
  // The surplus is lost at the cap: 25 rounds plus 10 with a maximum of 30 gives 30.
  w->ammo = std::min(w->ammo + ammoToAdd, w->maxAmmo);
  PlayAt(pickupSound);
  // For a weapon with doReload and nonReloadWeapon both off, the ammunition also brings the weapon
  // itself, so it is marked as held and selected.
  if (!w->doReload && !w->haveWeapon && !w->nonReloadWeapon) {
    w->haveWeapon = true;
    pw->SelectWeapon(w->weaponNumber, false, false);
  }
  if (removeOnUse) RemovePickup();
  ShowPick(ammoToAdd, kPickAmmo);
  return true;
}

// A pickup with a pool slot is handed back to that slot instead of being destroyed; without a pool
// it is destroyed after all.
void AmmoPickup::RemovePickup() {
  if (objectPoolIndex == 0) {
    PickupBase::RemovePickup();
    return;
  }
  taken_ = true;
  ReleaseAttachments();
  if (ObjectPool* pool = ObjectPool::instance.get())
    pool->Return(objectPoolIndex, gameObject());
  else if (eng::World* w = world())
    w->Destroy(gameObject());
}

// --- health ---------------------------------------------------------------------

void HealthPickup::Start() {
  if (!myTransform) myTransform = transform();
  // PickUpItem only reads this reference and, unlike the ammunition pickup, does not search again.
  // Without a player it reports false and the item stays.
  if (!FPSPlayerComponent)
    if (eng::World* w = world()) FPSPlayerComponent = w->FindObjectOfType<FPSPlayer>(true);
}

bool HealthPickup::PickUpItem() {
  FPSPlayer* p = FPSPlayerComponent.get();
  if (!p) return false;
  if (p->hitPoints > p->maximumHitPoints) {
    PlayAt(fullSound);
    return false;
  }
  Events().TriggerEvent(EventStringEnum::OnShowAddHpEffect);
  ShowPick(static_cast<int>(healthToAdd), kPickHealth);
  p->HealPlayer(healthToAdd, false);
  PlayAt(pickupSound);
  if (removeOnUse) RemovePickup();
  return true;
}

// --- random pickups -----------------------------------------------------------------

void RanomPickUp::Awake() {
  // A list that is already filled is kept. Otherwise items and chances are paired by index, and an
  // item without a chance gets 0: two items with the single chance 50 become 50 and 0.
  if (!pickUpList.empty()) return;
  for (size_t i = 0; i < items.size(); ++i) pickUpList.push_back({i < randomNums.size() ? randomNums[i] : 0, items[i]});
}

void RanomPickUp::Start() {
  Roll();
  next_ = eng::Time::time() + kPeriod;
}

void RanomPickUp::Update() {
  if (eng::Time::time() < next_) return;
  Roll();
  // Counts from the previous due time, not from now, so a late update does not shift the rhythm: a
  // start at 10 makes rolls due at 55, 100 and 145.
  next_ += kPeriod;
}

// Each entry draws its own number, so several items or none may be active after a roll. Entries
// without an object are skipped.
void RanomPickUp::Roll() {
  ++rolls_;
  for (RandomPickUpItem& e : pickUpList)
    if (eng::GameObject* g = e.item.get()) g->SetActive(e.randomNum >= eng::Random::Range(0, 100));
}

// --- edge climb -----------------------------------------------------------------------

void EdgeClimbTriggerActivate::OnTriggerEnter(eng::Collider&) {
  // There is no player check here: any collider that enters enables the trigger, and nothing in
  // this component disables it again.
  if (eng::BoxCollider* b = triggerToActivate.get()) b->SetEnabled(true);
}

namespace {
// An empty path gives a null clip, which PlayAt skips silently.
std::shared_ptr<eng::AudioClip> PickupClip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}

template <class T>
void CommonFields(eng::ComponentTypeBuilder<T>& b) {
  b.Field("removeOnUse", &T::removeOnUse)
      .template Property<std::string>("pickupSound", [](T& p, std::string s) { p.pickupSound = PickupClip(s); })
      .template Property<std::string>("fullSound", [](T& p, std::string s) { p.fullSound = PickupClip(s); });
}
}  // namespace

void AmmoPickup::Reflect(eng::ComponentRegistry& r) {
  auto ammo = r.Register<AmmoPickup>("AmmoPickup");
  CommonFields(ammo);
  ammo.Field("weaponObj", &AmmoPickup::weaponObj)
      .Field("weaponNumber", &AmmoPickup::weaponNumber)
      .Field("objectPoolIndex", &AmmoPickup::objectPoolIndex)
      .Field("ammoToAdd", &AmmoPickup::ammoToAdd)
      .Field("ammoPickupReticle", &AmmoPickup::ammoPickupReticle);
}

void HealthPickup::Reflect(eng::ComponentRegistry& r) {
  auto health = r.Register<HealthPickup>("HealthPickup");
  CommonFields(health);
  health.Field("healthToAdd", &HealthPickup::healthToAdd)
      .Field("healthPickupReticle", &HealthPickup::healthPickupReticle);
}

// Content fills the two parallel lists; pickUpList itself is not a registered field, and Awake
// builds it from them.
void RanomPickUp::Reflect(eng::ComponentRegistry& r) {
  r.Register<RanomPickUp>("RanomPickUp")
      .Field("randomNums", &RanomPickUp::randomNums)
      .Field("items", &RanomPickUp::items);
}

void EdgeClimbTriggerActivate::Reflect(eng::ComponentRegistry& r) {
  r.Register<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate")
      .Field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

}  // namespace outbreak
