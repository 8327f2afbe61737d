#pragma once
// Things the player picks up in a match: ammunition and grenades (`AmmoPickup`), health
// (`HealthPickup`), pickups that come and go at random (`RanomPickUp`), and the trigger that
// switches on an edge climb (`EdgeClimbTriggerActivate`). A pickup is taken when a collider
// tagged "Player" enters its trigger; it is taken once, however many of the player's colliders
// touch it in that frame.
//
// Dropped by a dying character, a pickup removes itself after its stay (`DestroyWeapon`):
//
//   GameObject* drop = Resources::Instantiate(world, Resources::LoadTemplate("Pickups/Ammo"),
//                                             nullptr, position);
//   if (auto* d = drop->GetComponent<IPickupDrop>()) d->DestroyWeapon(10.f);
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/combat/PickupDrop.h"

namespace eng {
class BoxCollider;
class Collider;
class ComponentRegistry;
class Transform;
}  // namespace eng

namespace outbreak {

class FPSPlayer;
class PlayerWeapons;
class WeaponBehavior;

// Common part: taken once, removed on use, a timed stay for drops.
class PickupBase : public eng::Component, public IPickupDrop {
 public:
  bool removeOnUse = true;
  std::shared_ptr<eng::AudioClip> pickupSound;
  std::shared_ptr<eng::AudioClip> fullSound;
  float startTime = 0;

  void OnTriggerEnter(eng::Collider& other) override;
  void Update() override;
  void DestroyWeapon(float waitTime) override;
  virtual bool PickUpItem() = 0;  // true when taken
  bool taken() const { return taken_; }
  float lifetime() const { return waitTime_; }

 protected:
  void PlayAt(const std::shared_ptr<eng::AudioClip>& clip);
  // Releases what stuck to it (marks, arrows) and removes the object.
  virtual void RemovePickup();
  void ReleaseAttachments();
  bool taken_ = false;
  int tookFrame_ = -1;
  float waitTime_ = -1;
};

class AmmoPickup : public PickupBase {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  static constexpr int kGrenades = 11;
  eng::Ref<eng::GameObject> weaponObj;  // the player's weapon holder; found when unset
  eng::Ref<WeaponBehavior> WeaponBehaviorComponent;
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
  eng::Ref<eng::Transform> myTransform;
  int weaponNumber = 0;     // 11: grenades
  int objectPoolIndex = 0;  // 0: a scene object; otherwise its pool slot
  int ammoToAdd = 1;
  std::string ammoPickupReticle;

  void Start() override;
  bool PickUpItem() override;

 protected:
  void RemovePickup() override;

 private:
  PlayerWeapons* Weapons();
};

class HealthPickup : public PickupBase {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  eng::Ref<eng::Transform> myTransform;
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  float healthToAdd = 100;
  std::string healthPickupReticle;

  void Start() override;
  bool PickUpItem() override;
};

struct RandomPickUpItem {
  int randomNum = 0;  // percent
  eng::Ref<eng::GameObject> item;
};

class RanomPickUp : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  static constexpr float kPeriod = 45.f;
  std::vector<RandomPickUpItem> pickUpList;
  // As written in content: the chances and the items, in the same order.
  std::vector<int> randomNums;
  std::vector<eng::Ref<eng::GameObject>> items;

  void Awake() override;
  void Start() override;
  void Update() override;
  void Roll();
  int rolls() const { return rolls_; }

 private:
  float next_ = 0;
  int rolls_ = 0;
};

class EdgeClimbTriggerActivate : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  eng::Ref<eng::BoxCollider> triggerToActivate;
  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace outbreak
