// Primitive meshes: sizes, normals, winding, closedness, sharing; and the
// builder that merges boxes into one mesh.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/Mesh.h"

namespace eng {
namespace {

// Signed volume by the divergence theorem: positive only for a closed surface
// whose triangles all wind outwards.
float SignedVolume(const Mesh& m) {
  // Each triangle forms a tetrahedron with the origin, of signed volume a . (b x c) / 6. Faces
  // turned away from the origin add and faces turned towards it subtract, so a closed surface
  // leaves just the enclosed volume. The sum is kept in double to limit rounding over many
  // triangles.
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

// Expected shape of one primitive. Zero triangles also means not checked, as for the rounded
// shapes.
struct PrimitiveCase {
  const char* name;
  std::shared_ptr<const Mesh> (*make)();
  int vertices;  // 0: not checked
  int triangles;
  Vec3 size;
  float volume;  // 0: open surface
};

constexpr float kPi = 3.14159265f;

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, SizeNormalsAndWinding) {
  const PrimitiveCase& pc = GetParam();
  auto m = pc.make();
  ASSERT_TRUE(m);
  if (pc.vertices) {
    EXPECT_EQ(m->vertexCount(), pc.vertices);
  }
  if (pc.triangles) {
    EXPECT_EQ(m->triangleCount(), pc.triangles);
  }
  EXPECT_EQ(m->normals.size(), m->vertices.size());
  EXPECT_EQ(m->uv.size(), m->vertices.size());
  EXPECT_NEAR(glm::distance(m->bounds.size(), pc.size), 0.f, 1e-4f);
  EXPECT_NEAR(glm::length(m->bounds.center), 0.f, 1e-4f);
  for (const Vec3& n : m->normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f);
  // Must pass before the loop below, which uses these indices without a check.
  for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
  int against = 0;
  for (size_t i = 0; i < m->indices.size(); i += 3) {
    uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
    // The cross product of two edges follows the winding order, and its length is zero when the
    // triangle has no area. Comparing it with the sum of the three corner normals also works on
    // rounded shapes, where the corners differ.
    Vec3 cr = glm::cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
    ASSERT_GT(glm::length(cr), 0.f) << "degenerate triangle " << i / 3;
    if (glm::dot(cr, m->normals[a] + m->normals[b] + m->normals[c]) <= 0) ++against;
  }
  EXPECT_EQ(against, 0) << "triangles winding against their normals";
  if (pc.volume > 0) {
    // Flat facets enclose a little less than the ideal curved shape, hence the 3 percent: about
    // 0.016 on a sphere of 0.524.
    EXPECT_NEAR(SignedVolume(*m), pc.volume, pc.volume * 0.03f);
  }
  EXPECT_EQ(pc.make().get(), m.get()) << "primitives are built once and shared";
}

// Volumes use a radius of 0.5: the capsule is a cylinder of length 1 plus a sphere, about 1.309.
// The box has 4 vertices per face, 24 in all, so that each face keeps its own normals. The plane
// is a grid of 11 x 11 vertices and 10 x 10 cells of two triangles.
INSTANTIATE_TEST_SUITE_P(
    Unit, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"Box", &Mesh::Box, 24, 12, {1, 1, 1}, 1.f},
                      PrimitiveCase{"Sphere", &Mesh::Sphere, 0, 0, {1, 1, 1}, 4.f / 3 * kPi * 0.125f},
                      PrimitiveCase{"Capsule", &Mesh::Capsule, 0, 0, {1, 2, 1}, kPi * 0.25f + 4.f / 3 * kPi * 0.125f},
                      PrimitiveCase{"Cylinder", &Mesh::Cylinder, 0, 0, {1, 2, 1}, kPi * 0.25f * 2},
                      PrimitiveCase{"Plane", &Mesh::Plane, 121, 200, {10, 0, 10}, 0},
                      PrimitiveCase{"Quad", &Mesh::Quad, 4, 2, {1, 1, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mesh, PlaneAndQuadFaceTheirDocumentedWays) {
  for (const Vec3& n : Mesh::Plane()->normals) EXPECT_EQ(n, Vec3(0, 1, 0));
  for (const Vec3& n : Mesh::Quad()->normals) EXPECT_EQ(n, Vec3(0, 0, -1));
}

TEST(MeshBuilder, MergesPartsWithPlacementAndColour) {
  MeshBuilder b;
  b.AddBox({0, 0.5f, 0}, {1, 1, 1}, Color::Red());
  b.AddBox({3, 1, 0}, {2, 2, 2}, Color::Blue(), EulerToQuat({0, 45, 0}));
  // A mirrored part must still face outwards.
  b.Add(*Mesh::Box(), glm::scale(glm::translate(Mat4(1), Vec3(-3, 0.5f, 0)), Vec3(-1, 1, 1)), Color::Green());
  auto m = b.Build("Crates");
  EXPECT_TRUE(b.empty()) << "Build hands the mesh over and starts afresh";
  EXPECT_EQ(m->vertexCount(), 72);
  EXPECT_EQ(m->triangleCount(), 36);
  ASSERT_EQ(m->colors.size(), 72u);
  EXPECT_EQ(m->colors[0], Color::Red());
  // Vertices stay in the order the parts were added, 24 per box, so each part's colours start at a
  // multiple of 24.
  EXPECT_EQ(m->colors[24], Color::Blue());
  EXPECT_EQ(m->colors[48], Color::Green());
  // The negative scale reverses the winding of the third box. If the builder did not turn it back,
  // that box would count as -1 and the total would be 8 instead of 10.
  EXPECT_NEAR(SignedVolume(*m), 1 + 8 + 1, 1e-3f);
  EXPECT_NEAR(m->bounds.min().x, -3.5f, 1e-4f);
  // A cube of side 2 turned by 45 degrees reaches half its diagonal, the square root of 2, from
  // its centre at x = 3.
  EXPECT_NEAR(m->bounds.max().x, 3 + std::sqrt(2.f), 1e-4f);
  EXPECT_NEAR(m->bounds.max().y, 2, 1e-4f);
  for (const Vec3& n : m->normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f);
  EXPECT_EQ(m->name, "Crates");
}

TEST(Mesh, CommitRepairsBadData) {
  LogCapture log;
  Mesh m;
  m.name = "Broken";
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Only the first triple is usable: the second names vertex 7 of 3, and the last index has no
  // partners.
  m.indices = {0, 1, 2, 0, 2, 7, 1};
  uint64_t before = m.version;
  // False reports that something was dropped, yet the mesh is left usable with what remains.
  EXPECT_FALSE(m.Commit());
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(m.normals.size(), 3u);
  // No normals were given, so they come from the winding: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
  EXPECT_EQ(m.normals[0], Vec3(0, 0, 1));
  EXPECT_GT(m.version, before) << "a commit asks for a new upload";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Broken"));
  EXPECT_NEAR(m.bounds.max().x, 1, 1e-6f);
}

}  // namespace
}  // namespace eng
