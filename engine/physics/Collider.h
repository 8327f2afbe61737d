#pragma once
// Collision shapes on objects. A collider takes its object's layer, position,
// rotation and scale; a collider with a Rigidbody on its object or on a parent
// moves with that body, any other collider is static and follows its
// Transform at each physics step.
//
// Colliders join the physics scene in OnEnable and leave it in OnDisable.
// Field changes (size, radius, isTrigger ...) and moves of static colliders
// are picked up at the next physics step or by Physics::SyncTransforms().
//
// Trigger colliders do not block; they call OnTriggerEnter / OnTriggerStay /
// OnTriggerExit(Collider& other) on every component of both objects (and of
// the objects of their rigid bodies), as long as at least one of the two has a
// Rigidbody (kinematic counts). Solid contacts with a moving (non-kinematic)
// body call OnCollisionEnter / OnCollisionExit the same way. Components get
// these calls even while disabled, so they can enable themselves on contact.
// When a collider leaves the scene (disabled, deactivated, destroyed) while
// touching others, those others receive the exit calls at once.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace eng {

class Rigidbody;
namespace phys {
struct ColliderState;
struct Impl;
}  // namespace phys

// What a collider describes, in its object's local units (before scale).
struct ColliderShape {
  enum class Kind : unsigned char { None, Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::None;
  Vec3 center{0};
  Vec3 size{0};                                 // box
  float radius = 0;                             // sphere, capsule
  float height = 0;                             // capsule, end caps included
  int direction = 1;                            // capsule axis: 0 X, 1 Y, 2 Z
  const std::vector<Vec3>* vertices = nullptr;  // mesh
  const std::vector<int>* triangles = nullptr;
  size_t vertexCount = 0, indexCount = 0;
  unsigned meshVersion = 0;
  bool convex = false;
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  // Surface material. A contact takes the average of both sides' friction and
  // of their bounciness. A rigid body made of several colliders uses the
  // first one's.
  float friction = 0.6f;
  float bounciness = 0.f;

  // World-space box around the shape, from the object's current transform.
  Bounds bounds() const;
  // The Rigidbody this collider belongs to in the physics scene (on its object
  // or the nearest parent with one), or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;
  // The point of the shape nearest to `position`; `position` itself when it
  // lies inside. Uses the object's current transform.
  Vec3 ClosestPoint(const Vec3& position) const;
  // A ray against this collider alone (it must be in the physics scene).
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance) const;

  int layer() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The shape this collider describes now.
  virtual ColliderShape Describe() const = 0;
  // Internal: the collider's entry in the physics scene while it is in it.
  phys::ColliderState* physicsState() const { return state_; }

 private:
  friend struct phys::Impl;
  phys::ColliderState* state_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 center{0};
  Vec3 size{1};
  ColliderShape Describe() const override;
};

class SphereCollider : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;
  ColliderShape Describe() const override;
};

// A cylinder with half spheres at both ends along `direction`.
class CapsuleCollider : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included
  int direction = 1;   // 0 X, 1 Y, 2 Z
  ColliderShape Describe() const override;
};

// Triangles in the object's local space, three indices per triangle, wound
// counter-clockwise seen from the front. A convex mesh collider uses the hull
// of its vertices; only convex ones (or kinematic bodies) can move under
// physics, a concave one on a moving body is turned into its hull with a
// warning.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  bool convex = false;

  // Replaces the mesh. After editing the vectors in place without changing
  // their sizes, call MarkMeshChanged so the physics scene rebuilds it.
  void SetMesh(std::vector<Vec3> verts, std::vector<int> tris);
  void MarkMeshChanged() { ++meshVersion_; }
  ColliderShape Describe() const override;

 private:
  unsigned meshVersion_ = 0;
};

}  // namespace eng
