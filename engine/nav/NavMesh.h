#pragma once
// Navigation mesh queries: the nearest point on the mesh, paths between two
// points and straight-line walks along the mesh. The static functions ask the
// NavigationSystem of the running World; with no system or no mesh they fail
// (return false) and leave the result empty.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Every area bit; there is one walkable area for now.
inline constexpr int kNavAllAreas = -1;

struct NavMeshHit {
  Vec3 position{0};
  Vec3 normal{0};
  float distance = 0;
  int mask = 0;
  bool hit = false;
};

enum class NavMeshPathStatus {
  PathComplete,  // reaches the end point
  PathPartial,   // the end cannot be reached; ends at the closest reachable point
  PathInvalid,   // no path (no mesh, or start or end too far from it)
};

struct NavMeshPath {
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  // Length of the polyline through the corners.
  float Length() const;
};

class NavMesh {
 public:
  static constexpr int AllAreas = kNavAllAreas;

  // Closest point of the mesh within maxDistance of point. Returns hit.hit.
  static bool SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask = kNavAllAreas);
  // Path from `from` to `to`; both are first moved to the nearest polygon. True
  // for a complete or a partial path.
  static bool CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path, int areaMask = kNavAllAreas);
  // Walks the mesh surface from source towards target; true when an edge of the
  // mesh stops it first (hit holds that point), false when target is reached.
  static bool Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask = kNavAllAreas);
};

}  // namespace eng
