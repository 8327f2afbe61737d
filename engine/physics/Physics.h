#pragma once
// Scene queries and physics settings of the running World:
//
//   RaycastHit hit;
//   if (Physics::Raycast(cam->position(), cam->forward(), hit, 750.f, bulletMask)) ...
//   for (Collider* c : Physics::OverlapSphere(centre, 7.f, blastMask, QueryTriggerInteraction::Ignore)) ...
//
// Every static function works on the PhysicsWorld of World::current(); with no
// physics in that World the queries find nothing. Queries see colliders where
// the last physics step (or SyncTransforms) left them, as the simulation does.
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

// Whether a query reports trigger colliders. UseGlobal follows
// Physics::queriesHitTriggers (true unless changed).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vec3 point{0};       // where the ray (or the swept shape) touches the collider
  Vec3 normal{0};      // surface normal there, facing the query
  float distance = 0;  // along the direction, from the origin to the hit
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's attached rigid body, if any
  // The rigid body's transform when there is one, else the collider's.
  Transform* transform = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  int triangleIndex = -1;            // mesh colliders only
};

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};        // points from the other collider towards this one
  float separation = 0;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter / OnCollisionExit receive, seen from the receiver:
// everything here describes the other side of the contact.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;    // the other collider's object
  Transform* transform = nullptr;      // the other rigid body's transform, else the collider's
  std::vector<ContactPoint> contacts;  // empty on exit
  // Velocity of the other body relative to the receiver's, before the step
  // that made the contact.
  Vec3 relativeVelocity{0};
  Vec3 impulse{0};  // total impulse the solver applied in that step
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

// Names of the 32 layers. 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water" and 5 "UI" are named from the start; the game names the rest.
class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // "" for a layer without a name or out of range.
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  // Bit mask of the named layers; unknown names are skipped with a warning.
  static int GetMask(std::initializer_list<std::string_view> names);
};

class Physics {
 public:
  static constexpr int AllLayers = ~0;
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Rays. A ray that starts inside a box, sphere, capsule or convex mesh does
  // not hit it; mesh colliders are hit from their front faces unless
  // queriesHitBackfaces is on. A zero or non-finite direction finds nothing.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const Vec3& start, const Vec3& end, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Swept shapes. The single-hit casts skip colliders the shape already
  // overlaps where it starts (push out with ComputePenetration first); the
  // ...All variants report those at distance 0 with the normal against the
  // direction and a zero point. hit.distance is how far the shape travelled.
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  static std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // point1 and point2 are the centres of the capsule's two end spheres.
  static bool CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction, RaycastHit& hit,
                          float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> CapsuleCastAll(const Vec3& point1, const Vec3& point2, float radius,
                                                const Vec3& direction, float maxDistance = kInfinity,
                                                int layerMask = DefaultRaycastLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Overlaps: every collider whose shape touches the query shape.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Fills `results` without allocating; returns how many were written.
  static int OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Collider*> results,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius,
                                               int layerMask = AllLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& orientation = Quat(1, 0, 0, 0), int layerMask = AllLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vec3& center, float radius, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckCapsule(const Vec3& start, const Vec3& end, float radius, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Minimum translation that separates collider a, posed at (positionA,
  // rotationA), from collider b at (positionB, rotationB): move a by
  // direction * distance. False when they do not overlap. The poses replace
  // the objects' own; each collider's centre and scale still apply.
  static bool ComputePenetration(const Collider& a, const Vec3& positionA, const Quat& rotationA, const Collider& b,
                                 const Vec3& positionB, const Quat& rotationB, Vec3& direction, float& distance);

  // Contacts and triggers between two particular colliders (kept until either
  // is destroyed), and between whole layers.
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider* a, const Collider* b);
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  static Vec3 gravity();
  static void SetGravity(const Vec3& g);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);
  static bool queriesHitBackfaces();
  static void SetQueriesHitBackfaces(bool on);
  // Pushes moved transforms and changed collider settings into the physics
  // scene now instead of at the next step.
  static void SyncTransforms();
  // When on, every query syncs first.
  static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool on);
};

}  // namespace eng
