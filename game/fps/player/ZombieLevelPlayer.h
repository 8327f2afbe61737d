#pragma once
// What a zombie-level controller needs of the player: where it stands, whether
// it is alive and whether it has finally died (no revival taken). The player
// controller implements this next to eng::Component; after a revival it calls
// GameControllerNormalMode::RespawnPlayer on the current controller.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace eng {
class Object;
}

namespace outbreak {

class IPlayerRevivalHost;

class IZombieLevelPlayer {
 public:
  virtual ~IZombieLevelPlayer() = default;
  // Moves the player (and whatever it carries) to a world position.
  virtual void SetPlayerPosition(const eng::Vec3& position) = 0;
  virtual bool IsPlayerAlive() const = 0;
  // Set once the player's health ran out and no revival was taken.
  virtual bool IsFinalDeath() const = 0;
  // The level the player is in now: the player asks it whether a revival may
  // be offered and tells it when the player has been revived. Held with the
  // liveness of `owner`.
  virtual void JoinZombieLevel(IPlayerRevivalHost* host, const eng::Object* owner) {}
};

// The implementation on the object or its children, or null.
IZombieLevelPlayer* FindZombieLevelPlayer(eng::GameObject* obj);

}  // namespace outbreak
