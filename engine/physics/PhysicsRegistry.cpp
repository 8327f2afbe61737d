// Field names of the physics components for templates and scenes.
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/ComponentRegistry.h"

namespace eng {

namespace {

// Tells the component registry which names map to which members of the colliders, the rigid body
// and the joints. RegisterPhysicsComponents drives it all: two helper templates register a type
// together with the fields its base class supplies, then return the builder so that the type's own
// fields are chained on. Plain members are bound by pointer, while values that need extra work or
// sit inside a nested struct go through setter lambdas.
template <class T>
ComponentTypeBuilder<T> ColliderType(ComponentRegistry& r, const char* name) {
  auto b = r.Register<T>(name);
  // The pointers are to Collider members, so T has to derive from Collider for these to apply.
  b.Field("isTrigger", &Collider::isTrigger)
      .Field("friction", &Collider::friction)
      .Field("bounciness", &Collider::bounciness);
  return b;
}

// The joint counterpart of ColliderType: a field added here appears on the fixed, hinge and
// character joints alike.
template <class T>
ComponentTypeBuilder<T> JointType(ComponentRegistry& r, const char* name) {
  auto b = r.Register<T>(name);
  b.Field("connectedBody", &Joint::connectedBody)
      .Field("anchor", &Joint::anchor)
      .Field("axis", &Joint::axis)
      .Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor)
      .Field("connectedAnchor", &Joint::connectedAnchor)
      .Field("breakForce", &Joint::breakForce)
      .Field("breakTorque", &Joint::breakTorque)
      .Field("enableCollision", &Joint::enableCollision);
  return b;
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& r) {
  r.Enum<CollisionDetectionMode>("CollisionDetectionMode", {{"Discrete", CollisionDetectionMode::Discrete},
                                                            {"Continuous", CollisionDetectionMode::Continuous}});

  // The shared fields are registered inside ColliderType before center and size are chained on.
  ColliderType<BoxCollider>(r, "BoxCollider").Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
  ColliderType<SphereCollider>(r, "SphereCollider")
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius);
  ColliderType<CapsuleCollider>(r, "CapsuleCollider")
      .Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  ColliderType<MeshCollider>(r, "MeshCollider")
      .Property<std::vector<Vec3>>("vertices",
                                   [](MeshCollider& m, std::vector<Vec3> v) {
                                     // A setter is used because replacing the array is not enough:
                                     // the collider also has to be told that its mesh changed. The
                                     // data is moved in to avoid a second copy.
                                     m.vertices = std::move(v);
                                     m.MarkMeshChanged();
                                   })
      .Property<std::vector<int>>("triangles",
                                  [](MeshCollider& m, std::vector<int> t) {
                                    // Vertices and triangles arrive separately, so each setter
                                    // marks the change itself and neither depends on the other
                                    // coming first.
                                    m.triangles = std::move(t);
                                    m.MarkMeshChanged();
                                  })
      .Field("convex", &MeshCollider::convex);

  r.Register<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("constraints", &Rigidbody::constraints)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
      .Field("sleepThreshold", &Rigidbody::sleepThreshold)
      .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);

  // Has no fields beyond the shared joint ones.
  JointType<FixedJoint>(r, "FixedJoint");
  JointType<HingeJoint>(r, "HingeJoint")
      .Field("useLimits", &HingeJoint::useLimits)
      .Property<Vec2>("limits",
                      [](HingeJoint& h, Vec2 v) {
                        // One two-part value fills both ends of the range: (-30, 45) sets min to
                        // -30 and max to 45. The order is not checked here.
                        h.limits.min = v.x;
                        h.limits.max = v.y;
                      })
      .Field("useMotor", &HingeJoint::useMotor)
      .Property<float>("motorTargetVelocity", [](HingeJoint& h, float v) { h.motor.targetVelocity = v; })
      .Property<float>("motorForce", [](HingeJoint& h, float v) { h.motor.force = v; });
  // The four limit setters write only the `limit` member of each nested struct and leave its other
  // members as they were.
  JointType<CharacterJoint>(r, "CharacterJoint")
      .Field("swingAxis", &CharacterJoint::swingAxis)
      .Property<float>("lowTwistLimit", [](CharacterJoint& j, float v) { j.lowTwistLimit.limit = v; })
      .Property<float>("highTwistLimit", [](CharacterJoint& j, float v) { j.highTwistLimit.limit = v; })
      .Property<float>("swing1Limit", [](CharacterJoint& j, float v) { j.swing1Limit.limit = v; })
      .Property<float>("swing2Limit", [](CharacterJoint& j, float v) { j.swing2Limit.limit = v; });
}

}  // namespace eng
