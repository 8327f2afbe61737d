/*
 * Lets a player collect ammunition, grenades or health by touching a trigger. The touching
 * collider is traced up to the object tagged "Player", and PickUpItem then searches down from
 * there for the component that receives the item. A dropped item can also be given a lifetime,
 * which Update checks each frame against the time the lifetime was set.
 */
#include "game/match/Pickups.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/fps/player/FPSPlayer.h"

namespace outbreak {

namespace {
// Starts at the collider's own object and climbs, so a hit on a child collider still finds the
// tagged player; null when no ancestor has the tag.
eng::GameObject* PlayerOf(eng::Collider& other) {
  eng::GameObject* g = other.gameObject();
  for (; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    if (g->CompareTag("Player")) return g;
  return nullptr;
}

void Play(const std::shared_ptr<eng::AudioClip>& clip, const eng::Vec3& at) {
  if (clip) eng::AudioSource::PlayClipAtPoint(clip, at, 0.75f);
}
}  // namespace

void AmmoPickup::OnTriggerEnter(eng::Collider& other) {
  if (eng::GameObject* p = PlayerOf(other)) PickUpItem(p);
}

void AmmoPickup::PickUpItem(eng::GameObject* player) {
  // Destruction is queued, not immediate, so a second trigger could still arrive; without this
  // test one item would be handed out twice.
  if (!player || gameObject()->destroyQueued()) return;
  PlayerWeapons* pw = player->GetComponentInChildren<PlayerWeapons>(true);
  if (!pw) return;
  const eng::Vec3 at = transform()->position();
  // Grenades are handled before the current weapon is looked up, so they can be taken with no
  // weapon in hand.
  if (weaponNumber == 11) {
    pw->AddGrendaNum(ammoToAdd);
    Events().TriggerEvent(EventStringEnum::OnShowPickUpPanel, ammoToAdd, 2);
    if (removeOnUse) world()->Destroy(gameObject());
    return;
  }
  WeaponBehavior* w = pw->CurrentWeaponBehaviorComponent.get();
  if (!w) return;
  if (w->ammo > w->maxAmmo) {
    Play(fullSound, at);
    return;
  }
  // A full weapon still takes it: the ammunition stays at the maximum.
  w->ammo = std::min(w->ammo + ammoToAdd, w->maxAmmo);
  Play(pickupSound, at);
  // The panel shows the item's size, not the amount gained: with 90 of 100 rounds and a 30-round
  // item, ammo becomes 100 and the panel gets 30.
  Events().TriggerEvent(EventStringEnum::OnShowPickUpPanel, ammoToAdd, 1);
  if (removeOnUse) world()->Destroy(gameObject());
}

void AmmoPickup::DestroyWeapon(float waitTime) {
  startTime = eng::Time::time();
  // Counted from this call; calling again restarts the countdown. A negative value means no time
  // limit.
  lifetime_ = waitTime;
}

void AmmoPickup::Update() {
  if (lifetime_ >= 0 && eng::Time::time() - startTime > lifetime_) {
    lifetime_ = -1;
    world()->Destroy(gameObject());
  }
}

void HealthPickup::OnTriggerEnter(eng::Collider& other) {
  if (eng::GameObject* p = PlayerOf(other)) PickUpItem(p);
}

void HealthPickup::PickUpItem(eng::GameObject* player) {
  if (!player || gameObject()->destroyQueued()) return;
  FPSPlayer* fp = player->GetComponentInChildren<FPSPlayer>(true);
  if (!fp) return;
  const eng::Vec3 at = transform()->position();
  // A player at zero health or below is refused, so an item cannot bring back the dead; at exactly
  // the maximum it is still used up.
  if (fp->hitPoints > fp->maximumHitPoints || fp->hitPoints <= 0) {
    Play(fullSound, at);
    return;
  }
  Events().TriggerEvent(EventStringEnum::OnShowAddHpEffect);
  Events().TriggerEvent(EventStringEnum::OnShowPickUpPanel, static_cast<int>(healthToAdd), 0);
  fp->HealPlayer(healthToAdd, false);
  Play(pickupSound, at);
  if (removeOnUse) world()->Destroy(gameObject());
}

void HealthPickup::DestroyWeapon(float waitTime) {
  startTime = eng::Time::time();
  lifetime_ = waitTime;
}

void HealthPickup::Update() {
  if (lifetime_ >= 0 && eng::Time::time() - startTime > lifetime_) {
    // Back to "no limit", so that the destruction is requested once.
    lifetime_ = -1;
    world()->Destroy(gameObject());
  }
}

}  // namespace outbreak
