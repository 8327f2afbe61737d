#pragma once
// A character that walks the navigation mesh: give it a destination and the
// NavigationSystem steers it there along a path, at its speed, keeping clear of
// other agents, and moves and turns its Transform every frame (after Update,
// with the scaled frame time). Its Transform sits on the mesh surface (plus
// baseOffset); moving the Transform from code places the agent there.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"

namespace eng {

enum class ObstacleAvoidanceType {
  NoObstacleAvoidance,
  LowQualityObstacleAvoidance,
  MedQualityObstacleAvoidance,
  GoodQualityObstacleAvoidance,
  HighQualityObstacleAvoidance,
};

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;          // metres per second
  float angularSpeed = 120.f;  // degrees per second
  float acceleration = 8.f;    // metres per second squared
  float stoppingDistance = 0;  // stops this far from the destination
  float radius = 0.5f;
  float height = 2.f;
  float baseOffset = 0;        // Transform height above the mesh surface
  bool autoBraking = true;     // slow down so as to stop at the destination
  bool isStopped = false;      // brakes to a stand, keeping the path
  bool updatePosition = true;  // write the simulated position to the Transform
  bool updateRotation = true;  // turn the Transform towards the heading
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;

  // Asks for a path to the nearest point of the mesh to target. False (with a
  // log line) when the agent is not on a mesh or no mesh is near target.
  bool SetDestination(const Vec3& target);
  // The point of the mesh the agent is heading for.
  const Vec3& destination() const { return destination_; }
  // Drops the path; the agent brakes to a stand.
  void ResetPath();
  // Moves the agent to the mesh point nearest position, dropping its path.
  bool Warp(const Vec3& position);

  // Along the path; an estimate past the next few corners, the straight line
  // while the path is being searched, 0 without a path.
  float remainingDistance() const;
  bool hasPath() const;
  bool pathPending() const;
  NavMeshPathStatus pathStatus() const;
  Vec3 velocity() const;
  Vec3 desiredVelocity() const;
  // The next corner of the path the agent is steering to.
  Vec3 steeringTarget() const;
  // The simulated position on the mesh (without baseOffset).
  Vec3 nextPosition() const;
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // The corners of the current path from the agent's position (a fresh search).
  bool CalculatePath(const Vec3& target, NavMeshPath& path) const;

  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshAgent() override;

 private:
  friend class NavigationSystem;
  friend struct NavigationSystem::Impl;
  // Puts the agent on the mesh point nearest `feet`, dropping its path.
  bool Place(const Vec3& feet);
  NavigationSystem::Impl* navImpl() const;
  NavigationSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  Vec3 destination_{0};
  bool hasDestination_ = false;
  Vec3 written_{0};  // what the system last wrote to the Transform
  bool warnedPlace_ = false;
  bool warnedDestination_ = false;
};

}  // namespace eng
