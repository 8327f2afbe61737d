#pragma once
// Triangle meshes kept on the CPU. The renderer uploads a mesh the first time
// it is drawn and again whenever `version` changes.
//
// Primitives follow the usual unit sizes so scenes can be laid out in metres:
//   Box       1 x 1 x 1, centred
//   Sphere    radius 0.5
//   Capsule   radius 0.5, height 2 along Y
//   Cylinder  radius 0.5, height 2 along Y
//   Plane     10 x 10 in XZ, facing +Y, 10 x 10 quads
//   Quad      1 x 1 in XY, facing -Z (towards a camera looking along +Z)
// They are built once and shared. Triangles wind so that
// cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// The shared primitives by kind, for content files that name one ("mesh": "Box").
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<Color> colors;      // optional per-vertex tint, multiplied with the material
  std::vector<uint32_t> indices;  // triangles
  Bounds bounds;
  uint64_t version = 1;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }

  void RecalculateBounds();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // Call after editing the arrays: fills missing normals/uvs, checks indices,
  // refreshes the bounds and asks for a new upload. Returns false (and logs)
  // when an index is out of range; such triangles are dropped.
  bool Commit();

  static std::shared_ptr<const Mesh> Box();
  static std::shared_ptr<const Mesh> Sphere();
  static std::shared_ptr<const Mesh> Capsule();
  static std::shared_ptr<const Mesh> Cylinder();
  static std::shared_ptr<const Mesh> Plane();
  static std::shared_ptr<const Mesh> Quad();
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);

  // Uncached builders with their own proportions.
  static std::shared_ptr<Mesh> MakeBox(const Vec3& size);
  static std::shared_ptr<Mesh> MakeSphere(float radius, int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int segments = 24, int capRings = 8);
  static std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments = 24);
  static std::shared_ptr<Mesh> MakePlane(float width, float depth, int divisionsX = 10, int divisionsZ = 10);
};

// Merges primitives, each with its own placement and colour, into one mesh: an
// assembly of boxes (a character, a weapon, a wall run) becomes one draw.
class MeshBuilder {
 public:
  void Add(const Mesh& part, const Mat4& placement, const Color& color = Color::White());
  // A box of `size` centred at `center`, turned by `rotation`.
  void AddBox(const Vec3& center, const Vec3& size, const Color& color = Color::White(),
              const Quat& rotation = Quat(1, 0, 0, 0));
  bool empty() const { return mesh_.vertices.empty(); }
  std::shared_ptr<Mesh> Build(std::string name = "");

 private:
  Mesh mesh_;
};

}  // namespace eng
