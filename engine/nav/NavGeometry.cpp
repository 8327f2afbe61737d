/*
 * Collects triangles and boxes in world space as input for a navigation mesh, and hashes them
 * together with the build settings. The Add calls append to shared vertex and index arrays, with
 * spheres passing through the capsule code and capsules through the mesh code. Boxes alone are
 * kept in their own list as transform, centre and size, and become corners and faces only in
 * Triangulate. Triangulate and Hash change nothing here, so they cover whatever has been added by
 * the time they are called.
 */
#include "engine/nav/NavGeometry.h"

#include <cstring>

#include "engine/nav/NavHash.h"

namespace eng {

namespace {

// Winding flips under a mirroring transform; keep fronts facing out.
bool Mirrors(const Mat4& m) { return glm::determinant(glm::mat3(m)) < 0.f; }

// Swapping the last two corners reverses the winding while a stays first.
void PushTri(std::vector<int>& idx, int a, int b, int c, bool flip) {
  idx.push_back(a);
  idx.push_back(flip ? c : b);
  idx.push_back(flip ? b : c);
}

// Unit box corners, bit 0 = +x, bit 1 = +y, bit 2 = +z, and its faces wound so
// that cross(b - a, c - a) points out of the box.
constexpr int kBoxTris[12][3] = {
    {2, 6, 7}, {2, 7, 3},  // +y
    {0, 1, 5}, {0, 5, 4},  // -y
    {1, 3, 7}, {1, 7, 5},  // +x
    {0, 4, 6}, {0, 6, 2},  // -x
    {4, 5, 7}, {4, 7, 6},  // +z
    {0, 2, 3}, {0, 3, 1},  // -z
};

}  // namespace

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.push_back(base);
  indices.push_back(base + 1);
  indices.push_back(base + 2);
}

// Indices in tris count from the start of verts, so base, taken before the append, shifts them to
// where these vertices land. One or two indices left over at the end are ignored.
void NavGeometry::AddMesh(const std::vector<Vec3>& verts, const std::vector<int>& tris, const Mat4& localToWorld) {
  int base = static_cast<int>(vertices.size());
  int n = static_cast<int>(verts.size());
  for (const Vec3& v : verts) vertices.push_back(Vec3(localToWorld * Vec4(v, 1.f)));
  bool flip = Mirrors(localToWorld);
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    // A damaged mesh should cost a triangle, not the build.
    if (tris[i] < 0 || tris[i] >= n || tris[i + 1] < 0 || tris[i + 1] >= n || tris[i + 2] < 0 || tris[i + 2] >= n)
      continue;
    PushTri(indices, base + tris[i], base + tris[i + 1], base + tris[i + 2], flip);
  }
}

void NavGeometry::AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size) {
  boxes.push_back({localToWorld, center, size});
}

// c is the middle, sx and sz full side lengths. With both positive, the corner order makes the two
// triangles face +y.
void NavGeometry::AddQuad(const Vec3& c, float sx, float sz) {
  Vec3 a = c + Vec3(-sx, 0, -sz) * 0.5f, b = c + Vec3(-sx, 0, sz) * 0.5f;
  Vec3 d = c + Vec3(sx, 0, sz) * 0.5f, e = c + Vec3(sx, 0, -sz) * 0.5f;
  AddTriangle(a, b, d);
  AddTriangle(a, d, e);
}

// A height of twice the radius leaves no straight part, so the two equator rings coincide and the
// band between them has no area.
void NavGeometry::AddSphere(const Mat4& localToWorld, const Vec3& center, float radius) {
  AddCapsule(localToWorld, center, radius, 2.f * radius, 1);
}

void NavGeometry::AddCapsule(const Mat4& localToWorld, const Vec3& center, float radius, float height, int axis) {
  // Rings of a UV sphere split at the equator and pulled apart by the straight
  // part of the capsule; built along Y and then turned onto the axis.
  constexpr int kSegments = 12;
  constexpr int kRings = 4;  // per hemisphere
  // height includes both caps: radius 0.5 and height 2 give half = 0.5. A height below the
  // diameter gives a plain sphere.
  float half = std::max(0.f, height * 0.5f - radius);
  std::vector<Vec3> verts;
  std::vector<int> tris;
  verts.push_back({0, half + radius, 0});
  for (int hemi = 0; hemi < 2; ++hemi) {
    for (int r = 1; r <= kRings; ++r) {
      // Top hemisphere: angle from the pole to the equator; bottom: on down.
      float phi = (hemi == 0 ? r : kRings + r - 1) * (3.14159265f * 0.5f / kRings);
      float y = std::cos(phi) * radius + (hemi == 0 ? half : -half);
      float rr = std::sin(phi) * radius;
      for (int s = 0; s < kSegments; ++s) {
        float th = s * (2.f * 3.14159265f / kSegments);
        verts.push_back({rr * std::cos(th), y, rr * std::sin(th)});
      }
    }
  }
  int bottom = static_cast<int>(verts.size());
  verts.push_back({0, -half - radius, 0});
  int rings = kRings * 2;
  // Vertex 0 is the top pole, hence the 1. The modulo closes the ring: s = 12 gives segment 0
  // again.
  auto ring = [&](int r, int s) { return 1 + r * kSegments + (s % kSegments); };
  for (int s = 0; s < kSegments; ++s) {
    tris.insert(tris.end(), {0, ring(0, s + 1), ring(0, s)});
    for (int r = 0; r + 1 < rings; ++r) {
      tris.insert(tris.end(), {ring(r, s), ring(r, s + 1), ring(r + 1, s + 1)});
      tris.insert(tris.end(), {ring(r, s), ring(r + 1, s + 1), ring(r + 1, s)});
    }
    tris.insert(tris.end(), {bottom, ring(rings - 1, s), ring(rings - 1, s + 1)});
  }
  // These turns take +Y to +X or +Z without mirroring, so the winding holds; any other axis value
  // leaves the capsule along Y.
  Mat4 turn(1.f);
  if (axis == 0) turn = glm::rotate(Mat4(1.f), -3.14159265f * 0.5f, Vec3(0, 0, 1));
  if (axis == 2) turn = glm::rotate(Mat4(1.f), 3.14159265f * 0.5f, Vec3(1, 0, 0));
  AddMesh(verts, tris, localToWorld * glm::translate(Mat4(1.f), center) * turn);
}

void NavGeometry::Triangulate(std::vector<float>& verts, std::vector<int>& tris) const {
  verts.clear();
  tris.clear();
  verts.reserve((vertices.size() + boxes.size() * 8) * 3);
  tris.reserve(indices.size() + boxes.size() * 36);
  for (const Vec3& v : vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  int n = static_cast<int>(vertices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] < 0 || indices[i] >= n || indices[i + 1] < 0 || indices[i + 1] >= n || indices[i + 2] < 0 ||
        indices[i + 2] >= n)
      continue;
    tris.insert(tris.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  for (const Box& b : boxes) {
    // verts holds three floats per vertex, so its size is divided to get an index.
    int base = static_cast<int>(verts.size() / 3);
    // A negative size would swap corners and turn faces inward, which Mirrors can't see as it
    // looks only at the transform.
    Vec3 h = glm::abs(b.size) * 0.5f;
    for (int k = 0; k < 8; ++k) {
      Vec3 local = b.center + Vec3(k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z);
      Vec3 w = Vec3(b.localToWorld * Vec4(local, 1.f));
      verts.insert(verts.end(), {w.x, w.y, w.z});
    }
    bool flip = Mirrors(b.localToWorld);
    for (const auto& t : kBoxTris) PushTri(tris, base + t[0], base + t[1], base + t[2], flip);
  }
}

// Each count goes in ahead of its array, marking where one list ends and the next begins. A build
// setting left out here could change without changing the hash.
uint64_t NavGeometry::Hash() const {
  NavHasher h;
  h.Add(vertices.size());
  h.AddBytes(vertices.data(), vertices.size() * sizeof(Vec3));
  h.Add(indices.size());
  h.AddBytes(indices.data(), indices.size() * sizeof(int));
  h.Add(boxes.size());
  for (const Box& b : boxes) {
    h.AddBytes(&b.localToWorld[0][0], sizeof(float) * 16);
    h.AddBytes(&b.center, sizeof(Vec3));
    h.AddBytes(&b.size, sizeof(Vec3));
  }
  const NavMeshBuildSettings& s = settings;
  for (float f :
       {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight, s.minRegionArea,
        s.mergeRegionArea, s.maxEdgeLength, s.maxSimplificationError, s.detailSampleDistance, s.detailSampleMaxError})
    h.Add(f);
  h.Add(s.tileSize);
  return h.value();
}

}  // namespace eng
