#pragma once
// A spent shell: taken from the pool by the weapon, parented to the eject
// point's parent and given its impulse there (the weapon does that), then
// told here who fired it. The shell rides with the weapon for a moment so it
// clears the view (shorter while dead-zone aiming, longer in bullet time),
// then drops free into the world, and goes back to its pool slot once its
// life is over. It never collides with the player who fired it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class AudioClip;
class GameObject;
class Rigidbody;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

// The weapons' inventory above a weapon sets how long its shells ride with
// it (normal, dead-zone zoom, bullet time); without one the ejector's own.
class IShellRideTimes {
 public:
  virtual ~IShellRideTimes() = default;
  virtual float ShellParentTime() const = 0;
  virtual float ShellDzParentTime() const = 0;
  virtual float ShellBtParentTime() const = 0;
};

class ShellEjector : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float shellDuration = 5.f;                    // life; the firing weapon's shellDuration replaces it
  float parentTime = 0.5f;                      // riding with the weapon
  float dzParentTime = 0.1f;                    // the same while dead-zone aiming
  float btParentTime = 0.2f;                    // the same in bullet time (time scale below 1)
  float spin = 8.f;                             // random tumble, radians per second at most
  std::shared_ptr<eng::AudioClip> bounceSound;  // first contact after ejection
  eng::Ref<eng::Rigidbody> RigidbodyComponent;  // own body; found when unset

  void InitializeShell(eng::GameObject* player, eng::GameObject* weapon, int poolSlot, bool deadzoneZooming);

  bool riding() const { return riding_; }
  bool initialized() const { return initialized_; }
  int poolSlot() const { return poolSlot_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& c) override;

 private:
  void Release();
  void IgnorePlayer(eng::GameObject* player, bool ignore);
  eng::Ref<eng::GameObject> player_;
  double startTime_ = 0;
  float rideFor_ = 0;
  int poolSlot_ = -1;
  bool initialized_ = false;
  bool riding_ = false;
  bool sounded_ = false;
};

}  // namespace outbreak
