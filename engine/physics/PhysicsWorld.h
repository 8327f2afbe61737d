#pragma once
// The physics scene of one World, as an engine system: each fixed step of the
// World it syncs moved colliders and kinematic bodies, steps the simulation by
// exactly that step (no sub-steps, no interpolation), writes dynamic bodies
// back into their Transforms, then calls the trigger and collision hooks.
//
// Colliders and bodies find it with PhysicsWorld::Get(*world()), which adds one
// (owned by the World) on first use. The static Physics:: functions use the
// one of World::current().
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace eng {

namespace phys {
struct Impl;
}

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  // A PhysicsWorld that the World does not own must be removed from it
  // (World::RemoveSystem) before it goes; colliders still in it are let go.
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The World's physics, added on first use.
  static PhysicsWorld* Get(World& world);
  // The physics of World::current(), or nullptr when it has none.
  static PhysicsWorld* Current();

  void FixedStep(World& world, float dt) override;
  // One simulation step of dt seconds with its sync and callbacks.
  void Simulate(float dt);
  void SyncTransforms();

  Vec3 gravity() const;
  void SetGravity(const Vec3& g);
  bool queriesHitTriggers = true;
  bool queriesHitBackfaces = false;
  bool autoSyncTransforms = false;

  void IgnoreCollision(Collider* a, Collider* b, bool ignore);
  bool GetIgnoreCollision(const Collider* a, const Collider* b) const;
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;

  // The queries of Physics::, on this scene.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                     QueryTriggerInteraction triggers);
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                  int layerMask, QueryTriggerInteraction triggers);
  std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                        int layerMask, QueryTriggerInteraction triggers);
  bool CapsuleCast(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction, RaycastHit* hit,
                   float maxDistance, int layerMask, QueryTriggerInteraction triggers);
  std::vector<RaycastHit> CapsuleCastAll(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction,
                                         float maxDistance, int layerMask, QueryTriggerInteraction triggers);
  // Calls `out` for each overlapping collider until it returns false.
  void OverlapSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction triggers,
                     const std::function<bool(Collider*)>& out);
  void OverlapCapsule(const Vec3& p0, const Vec3& p1, float radius, int layerMask, QueryTriggerInteraction triggers,
                      const std::function<bool(Collider*)>& out);
  void OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation, int layerMask,
                  QueryTriggerInteraction triggers, const std::function<bool(Collider*)>& out);

  // Counts, for tests and tools.
  int colliderCount() const;
  int bodyCount() const;
  int activeBodyCount() const;
  int jointCount() const;  // joints holding right now

  phys::Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<phys::Impl> impl_;
};

}  // namespace eng
