#pragma once
// Private to engine/nav: what the NavigationSystem keeps, shared with the
// NavMeshAgent code.
#include <DetourCrowd.h>

#include <memory>
#include <vector>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystem.h"

namespace eng {

struct NavigationSystem::Impl {
  std::unique_ptr<NavMeshData> data;
  bool fromCache = false;
  dtCrowd* crowd = nullptr;
  int crowdCapacity = 0;
  float crowdRadius = 0;  // the largest agent radius the crowd was made for
  std::vector<NavMeshAgent*> agents;
  mutable int warnings = 0;
  // The scene the mesh was made for. Agents of another scene (created while a
  // new scene is being set up, before its mesh exists) wait for their own.
  int sceneId = 0;
  bool activating = false;
  int activatingScene = 0;

  ~Impl() { dtFreeCrowd(crowd); }

  // Makes or remakes the crowd so that it holds `need` agents of up to
  // `radius`; agents already in it move over.
  bool EnsureCrowd(int need, float radius);
  int PlacedCount() const;
  bool Serves(const NavMeshAgent& agent) const;
  // Nearest polygon within the extents, and the point on it.
  dtPolyRef Nearest(const Vec3& p, const Vec3& extents, Vec3& out, const dtQueryFilter& filter) const;
};

class NavMeshAgent;
dtCrowdAgentParams NavAgentParams(const NavMeshAgent& agent, float maxSpeed);
float NavRemaining(const dtCrowdAgent& agent);

// Filter for an area mask (every polygon carries the flag of its area).
dtQueryFilter NavFilter(int areaMask);

}  // namespace eng
