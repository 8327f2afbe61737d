#pragma once
// A character's physical body: box limbs (Rigidbody + BoxCollider) joined to
// their parent limb by CharacterJoints, built as children of the object from
// a description. While animated the limbs are kinematic; on death SetRagdoll
// lets physics take them, and AddImpulseAt pushes the limb nearest a point.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Rigidbody;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

struct RagdollLimb {
  std::string name;
  int parent = -1;        // index of the limb it hangs from; -1 for the root limb
  eng::Vec3 position{0};  // centre, in the character's local space
  eng::Vec3 size{0.2f};
  float massShare = 0.1f;   // of the ragdoll's totalMass
  eng::Vec3 anchor{0};      // joint point, in the limb's local space
  eng::Vec3 axis{0, 1, 0};  // twist axis, limb space
  float lowTwist = -20.f, highTwist = 70.f, swing1 = 40.f, swing2 = 40.f;
};

class Ragdoll : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  std::vector<RagdollLimb> limbs;  // empty: a humanoid of `height`
  float height = 1.8f;
  float totalMass = 60.f;
  int limbLayer = -1;  // -1: the object's layer
  bool buildOnAwake = true;

  static std::vector<RagdollLimb> Humanoid(float height);

  // Creates the limbs (once), kinematic. False when the description is bad
  // (a parent index that is not an earlier limb); nothing is built then.
  bool Build();
  // true: limbs go to physics, the object's animator and navigation agent stop.
  // false: limbs follow the animation again.
  void SetRagdoll(bool on);
  void GoLimp() { SetRagdoll(true); }
  // An impulse at `point` on the limb nearest to it; false without limbs.
  bool AddImpulseAt(const eng::Vec3& point, const eng::Vec3& impulse);

  bool ragdollActive() const { return active_; }
  bool built() const { return !bodies_.empty(); }
  std::vector<eng::Rigidbody*> bodies() const;
  eng::Rigidbody* Limb(const std::string& name) const;

  void Awake() override;

 private:
  std::vector<eng::Ref<eng::Rigidbody>> bodies_;
  bool active_ = false;
};

}  // namespace outbreak
