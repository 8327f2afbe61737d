#pragma once
// Pickups the player walks into: ammunition (or grenades, weaponNumber 11)
// and health. Bots drop them with a lifetime (DestroyWeapon). Their trigger
// takes the collider tagged "Player".
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/bots/BotQueries.h"

namespace eng {
class AudioClip;
class Collider;
}  // namespace eng

namespace outbreak {

class AmmoPickup : public eng::Component, public IDropLifetime {
 public:
  int weaponNumber = 0;  // 11: grenades
  bool removeOnUse = true;
  std::shared_ptr<eng::AudioClip> pickupSound, fullSound;
  int ammoToAdd = 30;
  float startTime = 0;

  void OnTriggerEnter(eng::Collider& other) override;
  void Update() override;
  void PickUpItem(eng::GameObject* player);
  void DestroyWeapon(float waitTime) override;

 private:
  float lifetime_ = -1;
};

class HealthPickup : public eng::Component, public IDropLifetime {
 public:
  float healthToAdd = 100.f;
  bool removeOnUse = true;
  std::shared_ptr<eng::AudioClip> pickupSound, fullSound;
  float startTime = 0;

  void OnTriggerEnter(eng::Collider& other) override;
  void Update() override;
  void PickUpItem(eng::GameObject* player);
  void DestroyWeapon(float waitTime) override;

 private:
  float lifetime_ = -1;
};

}  // namespace outbreak
