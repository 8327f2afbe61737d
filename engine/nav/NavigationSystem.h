#pragma once
// The navigation service of a World: owns the navigation mesh and moves the
// NavMeshAgents.
//
// When a scene activates it gathers the static colliders of the scene (those
// without a non-kinematic rigid body, not under a NavMeshAgent or an ignoring
// NavMeshModifier, on bakeLayerMask) and builds the mesh from them, or reads it
// from "<cacheDirectory>/<scene>.navmesh" when that file was written for the
// same geometry and settings. A damaged or outdated file is logged and rebuilt.
// Build() takes explicit geometry instead.
//
// Agents are stepped in AfterUpdate with the scaled frame time.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"

namespace eng {

class NavMeshAgent;

class NavigationSystem : public EngineSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  // The NavigationSystem of the running World, or null.
  static NavigationSystem* Current();

  // For scene builds.
  NavMeshBuildSettings buildSettings;
  std::string cacheDirectory;  // "" keeps no cache files
  unsigned bakeLayerMask = ~0u;
  int buildThreads = 4;
  // How far (half sizes of a box) an off-mesh point may lie from the mesh and
  // still be moved onto it: path ends, destinations, agent placement.
  Vec3 clampExtents{5.f, 5.f, 5.f};

  // Replaces the mesh. False (and no mesh) when nothing walkable came out.
  bool Build(const NavGeometry& geometry);
  // As Build, but reads cacheFile when it holds the mesh of this geometry, and
  // otherwise writes it after building.
  bool BuildCached(const NavGeometry& geometry, const std::string& cacheFile);
  bool SaveCache(const std::string& path) const;
  void Clear();

  bool hasMesh() const;
  bool loadedFromCache() const;  // the current mesh came from a cache file
  uint64_t meshKey() const;      // NavGeometry::Hash of the current mesh
  int tileCount() const;
  int polygonCount() const;
  int agentCount() const;

  // The static colliders of the active scene, as baked on scene activation.
  NavGeometry CollectSceneGeometry(World& world) const;

  bool SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask = kNavAllAreas) const;
  bool CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path, int areaMask = kNavAllAreas) const;
  bool Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask = kNavAllAreas) const;

  void AfterUpdate(World& world) override;
  void OnSceneActivated(World& world, const std::string& sceneName) override;

  struct Impl;

 private:
  friend class NavMeshAgent;
  void Install(std::unique_ptr<struct NavMeshData> data, bool fromCache);
  void Register(NavMeshAgent* agent);
  void Unregister(NavMeshAgent* agent);
  // Logs a warning, at most a few per scene, so a query failing every frame
  // does not flood the log.
  void Warn(const std::string& text) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
