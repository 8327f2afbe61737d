#pragma once
// Joints tie the Rigidbody on their object to `connectedBody` (or to the spot
// in the world where they start, when no body is set). Ragdolls use a
// CharacterJoint per limb, connected to the parent limb's body.
//
// A joint takes hold at the first physics step at which both bodies are in the
// scene, in the pose they have then (its rest pose). `anchor` and `axis` are
// in the object's local space. Changing its fields rebuilds it at the next
// step; a new anchor, axis or connected body takes the rest pose anew. Joints
// whose force or torque goes past breakForce / breakTorque break: they leave
// the scene and their component is destroyed. A joint whose connected body is
// destroyed lets go.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Rigidbody;
namespace phys {
struct JointState;
struct Impl;
}  // namespace phys

struct JointLimits {
  float min = 0;  // degrees
  float max = 0;
};

struct SoftJointLimit {
  float limit = 0;  // degrees
};

struct JointMotor {
  float targetVelocity = 0;  // degrees per second
  float force = 0;           // most torque the motor may use
};

class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0};
  Vec3 axis{1, 0, 0};
  // When set, the connected anchor is wherever `anchor` lies when the joint
  // takes hold; otherwise `connectedAnchor` in the connected object's space
  // (or in world space without a connected body).
  bool autoConfigureConnectedAnchor = true;
  Vec3 connectedAnchor{0};
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();
  bool enableCollision = false;  // between the two joined bodies

  bool broken() const { return broken_; }
  // True while the joint holds the bodies together in the physics scene.
  bool active() const;

  void OnEnable() override;
  void OnDisable() override;

  enum class Kind { Fixed, Hinge, Character };
  virtual Kind kind() const = 0;
  phys::JointState* physicsState() const { return state_; }

 private:
  friend struct phys::Impl;
  phys::JointState* state_ = nullptr;
  bool broken_ = false;
};

// Holds the two bodies in their relative pose.
class FixedJoint : public Joint {
 public:
  Kind kind() const override { return Kind::Fixed; }
};

// Turns about `axis` only.
class HingeJoint : public Joint {
 public:
  bool useLimits = false;
  JointLimits limits;  // degrees from the starting angle
  bool useMotor = false;
  JointMotor motor;
  Kind kind() const override { return Kind::Hinge; }
  // Degrees from the starting angle (0 while not active).
  float angle() const;
};

// A ball joint with limits: twist about `axis` between the low and high twist
// limits, and swing of `axis` within swing1Limit about `swingAxis` and
// swing2Limit about the axis normal to both.
class CharacterJoint : public Joint {
 public:
  Vec3 swingAxis{0, 1, 0};
  SoftJointLimit lowTwistLimit{-20.f};
  SoftJointLimit highTwistLimit{70.f};
  SoftJointLimit swing1Limit{40.f};
  SoftJointLimit swing2Limit{40.f};
  Kind kind() const override { return Kind::Character; }
};

}  // namespace eng
