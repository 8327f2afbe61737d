#pragma once
// What a navigation mesh is built from: world-space triangles, boxes with
// their world transforms, and the settings of the agents that will walk it.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct NavMeshBuildSettings {
  // The agent the mesh is made for: walls keep this far from the walkable edge,
  // ceilings lower than the height and steps higher than the climb block.
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float agentSlope = 45.f;  // degrees; steeper triangles are not walkable
  // Voxel size. Smaller cells follow walls closer but cost more to build.
  float cellSize = 1.f / 6.f;
  float cellHeight = 0.1f;
  int tileSize = 128;                   // cells along a tile's side
  float minRegionArea = 2.f;            // square metres; smaller islands are dropped
  float mergeRegionArea = 12.f;         // square metres; smaller regions merge into neighbours
  float maxEdgeLength = 12.f;           // metres along walls before a polygon edge is split
  float maxSimplificationError = 1.3f;  // cells a simplified contour may stray
  float detailSampleDistance = 6.f;     // cells between height samples
  float detailSampleMaxError = 1.f;     // cell heights

  bool operator==(const NavMeshBuildSettings&) const = default;
};

struct NavGeometry {
  struct Box {
    Mat4 localToWorld{1.f};
    Vec3 center{0.f};  // local
    Vec3 size{1.f};    // local
  };

  // Triangles in world space, wound counter-clockwise seen from their front
  // (a floor's front faces up: its normal is cross(b - a, c - a)).
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
  std::vector<Box> boxes;
  NavMeshBuildSettings settings;

  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
  // Adds a mesh, moving its vertices into world space.
  void AddMesh(const std::vector<Vec3>& verts, const std::vector<int>& tris, const Mat4& localToWorld);
  void AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size);
  // A horizontal rectangle facing up, centred at `center` (convenient floors).
  void AddQuad(const Vec3& center, float sizeX, float sizeZ);
  // Low-poly stand-ins for round colliders (their exact shape does not matter
  // once voxelised at cell size).
  void AddSphere(const Mat4& localToWorld, const Vec3& center, float radius);
  // axis: 0 = X, 1 = Y, 2 = Z; height includes the two caps.
  void AddCapsule(const Mat4& localToWorld, const Vec3& center, float radius, float height, int axis);

  bool empty() const { return indices.empty() && boxes.empty(); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3 + boxes.size() * 12); }

  // Every triangle, boxes included, in world space (three vertices each).
  void Triangulate(std::vector<float>& verts, std::vector<int>& tris) const;
  // Key of the geometry and the settings: equal inputs give equal keys.
  uint64_t Hash() const;
};

}  // namespace eng
