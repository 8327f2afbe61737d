#pragma once
// What a dying character asks of the pickup it drops: to go away by itself after a time.
// Pickups (match/pickups) implement it; the drop looks it up on the object it made.
namespace outbreak {

struct IPickupDrop {
  virtual ~IPickupDrop() = default;
  // Removes the pickup once more than waitTime seconds (game time) have passed.
  virtual void DestroyWeapon(float waitTime) = 0;
};

}  // namespace outbreak
