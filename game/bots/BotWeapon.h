#pragma once
// A bot's gun: fires the catalogue record it names (the same damage and rate
// of fire as the player's copy of that weapon), with a magazine and reload,
// muzzle flash, sound and tracer. Each bullet carries the shooter's id, kill
// type and level: the player takes it scaled by level, a bot hit box takes it
// unless it is friendly to the shooter.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/data/WeaponItem.h"
#include "game/fps/ai/KillType.h"

namespace eng {
class AudioClip;
class GameObject;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}  // namespace eng

namespace outbreak {

class BotWeapon : public eng::Component {
 public:
  int targetId = -1;  // the shooter's participant id
  KillType killType = KillType::M4Super;
  int weaponId = 5;          // catalogue record
  WeaponItem currentWeapon;  // the record, shown as the killer's weapon
  float damage = 0;          // 0: the record's power
  float fireRate = 0;        // 0: the record's seconds between shots
  int clipSize = 30;
  float reloadTime = 2.2f;
  float range = 60.f;
  eng::Ref<eng::GameObject> muzzle;  // shot origin and flash (shown flashTime per shot)
  float flashTime = 0.05f;
  std::shared_ptr<eng::AudioClip> shotSound;

  void Awake() override;
  void OnDisable() override;
  void Update() override;

  // Fires one bullet along `direction` from the muzzle when the gun is ready; true when it fired.
  bool Fire(const eng::Vec3& direction);
  bool Ready() const;
  bool reloading() const { return reloadLeft_ > 0; }
  int bulletsLeft() const { return bullets_; }
  eng::Vec3 origin() const;

  // Counters for the match report.
  int shotsFired = 0;
  int shotsHit = 0;  // bullets that struck a participant and hurt them

  // The record with that id in the catalogue (read once per run); nullptr when missing.
  static const WeaponItem* CatalogueRecord(int id);

 private:
  float cooldown_ = 0;
  float reloadLeft_ = 0;
  int bullets_ = 0;

 public:
  static void Reflect(eng::ComponentRegistry& r);
};

}  // namespace outbreak
