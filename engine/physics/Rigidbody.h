#pragma once
// A body moved by the physics simulation. Its shape is every collider on its
// object and on children that have no Rigidbody of their own; its centre of
// mass and inertia follow from those shapes (by volume).
//
// Dynamic bodies write their pose into the Transform after each physics step;
// moving the Transform by hand teleports the body (keeping its velocity).
// Kinematic bodies are not moved by forces: they follow their Transform (or
// MovePosition / MoveRotation) at each step and push dynamic bodies out of
// their way.
//
// Settings are plain fields; changes take effect at the next step or at the
// next call on the body, whichever comes first. Switching isKinematic either
// way leaves the body at rest (a ragdoll let go does not inherit the jump of
// its last animated move).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

namespace phys {
struct BodyState;
struct Impl;
}  // namespace phys

enum class ForceMode {
  Force,          // mass * distance / time^2, over the next step
  Acceleration,   // distance / time^2, over the next step, whatever the mass
  Impulse,        // mass * distance / time, at once
  VelocityChange  // distance / time, at once, whatever the mass
};

// Bit flags for Rigidbody::constraints.
enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class CollisionDetectionMode {
  Discrete,
  Continuous  // swept against fast motion (projectiles); costs more
};

class Rigidbody : public Component {
 public:
  float mass = 1.f;           // kilograms, above 0
  float drag = 0.f;           // linear: velocity *= 1 / (1 + drag * dt) each step
  float angularDrag = 0.05f;  // the same for the angular velocity
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = kFreezeNone;   // RigidbodyConstraints
  float maxAngularVelocity = 7.f;  // radians per second
  // Energy per unit mass below which a body may fall asleep; 0 never sleeps.
  float sleepThreshold = 0.005f;
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

  // State. Velocities are of the centre of mass, in world space, radians per
  // second for the angular one.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  // The body's pose in the physics scene (its object's position and rotation).
  Vec3 position() const;
  Quat rotation() const;
  Vec3 worldCenterOfMass() const;
  Vec3 centerOfMass() const;  // in the object's local space
  // Velocity of a point fixed to the body.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  // Kinematic: moves there during the next step, pushing what is in the way.
  // Dynamic: teleports there at the next step.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  // Forces and torques do nothing on kinematic bodies.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // A blast at `explosionPosition`. Nothing happens when the body's nearest
  // collider point is farther than `explosionRadius`; otherwise the force
  // falls off linearly with that distance (a radius of 0 applies it in full
  // at any distance). It points from the blast, lowered by `upwardsModifier`,
  // to the centre of mass, and is applied at that nearest point, so it spins
  // the body too.
  void AddExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  // Internal: the body's entry in the physics scene while it is in it.
  phys::BodyState* physicsState() const { return state_; }

 private:
  friend struct phys::Impl;
  // Calls made before the body is in the physics scene wait for it.
  struct Pending {
    enum class Op { Force, ForceAt, Torque, Velocity, AngularVelocity } op;
    Vec3 v{0};
    Vec3 at{0};
    ForceMode mode = ForceMode::Force;
  };
  phys::BodyState* state_ = nullptr;
  std::vector<Pending> pending_;
};

}  // namespace eng
