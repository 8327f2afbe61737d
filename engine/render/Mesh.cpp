/*
 * Makes primitive shapes, repairs edited meshes and merges placed parts into one mesh. The shape
 * makers append to parallel vertex, normal and uv arrays through the quad, lathe and disc helpers,
 * which offset their indices by the vertices already present, so several pieces can share a mesh.
 * The shared primitives run a maker once and keep the result in a function-local static.
 * MeshBuilder collects transformed copies of parts in its own mesh, and Build moves that out and
 * passes it through Commit, which drops bad triangles, refreshes the bounds and raises the
 * version.
 */
#include "engine/render/Mesh.h"

#include "engine/log/Log.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends one flat quad a-b-c-d (counter-clockwise seen from outside, i.e.
// cross(b - a, d - a) along the normal).
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  // Must be read before the insert below: a box's second quad gets base 4 and so the indices 4, 5,
  // 6 and 4, 6, 7.
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uv.insert(m.uv.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Adds triangles a-b-c so that cross(b - a, c - a) agrees with the vertices'
// normals, whichever way the caller listed them.
void AddTriOriented(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  // The vertices and their normals must already be in the mesh. The sum of the three normals
  // stands in for the face's outward direction, and swapping two corners reverses the cross
  // product when it disagrees.
  Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
  Vec3 cr = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
  if (glm::dot(cr, n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A grid of rings x segments vertices around the Y axis; `profile` gives the
// radius, height and the normal's (radial, y) parts for each ring.
struct RingPoint {
  // v is the second uv coordinate for the whole ring. nr and ny need not be unit length, as
  // AddLathe normalises them.
  float radius, y, nr, ny, v;
};
void AddLathe(Mesh& m, const std::vector<RingPoint>& rings, int segments) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  for (const RingPoint& p : rings) {
    // Runs one step past the last segment, so the seam has two vertices at the same place, with u
    // = 0 and u = 1. Sharing one vertex would squeeze the whole texture backwards into the last
    // column.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      float ca = std::cos(a), sa = std::sin(a);
      m.vertices.emplace_back(p.radius * ca, p.y, p.radius * sa);
      Vec3 n(p.nr * ca, p.ny, p.nr * sa);
      m.normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, p.ny >= 0 ? 1 : -1, 0));
      m.uv.emplace_back(static_cast<float>(s) / segments, p.v);
    }
  }
  const uint32_t stride = segments + 1;
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      // i0 and i1 lie on ring r, j0 and j1 below them on the next ring. With 24 segments the
      // stride is 25, so r = 1, s = 2 gives base + 27, 28, 52 and 53.
      uint32_t i0 = base + static_cast<uint32_t>(r) * stride + s, i1 = i0 + 1;
      uint32_t j0 = i0 + stride, j1 = j0 + 1;
      // Skip triangles collapsed at a pole.
      if (rings[r].radius > 1e-6f) AddTriOriented(m, i0, j0, i1);
      // This triangle has its edge on ring r + 1 and the one above has its edge on ring r, so each
      // is tested against its own ring. A 24 x 16 sphere keeps 768 - 48 = 720 triangles.
      if (rings[r + 1].radius > 1e-6f) AddTriOriented(m, i1, j0, j1);
    }
  }
}

// The rim gets its own vertices, because a flat cap needs normals along Y where the side's point
// outwards. ny also decides, through AddTriOriented, which way the triangles face.
void AddDisc(Mesh& m, float radius, float y, float ny, int segments) {
  auto center = static_cast<uint32_t>(m.vertices.size());
  m.vertices.emplace_back(0, y, 0);
  m.normals.emplace_back(0, ny, 0);
  m.uv.emplace_back(0.5f, 0.5f);
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    m.vertices.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
    m.normals.emplace_back(0, ny, 0);
    m.uv.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
  }
  for (int s = 0; s < segments; ++s) AddTriOriented(m, center, center + 1 + s, center + 2 + s);
}

// Each caller passes its own static slot, which stays filled after the first call. `make` is a
// plain function pointer, so the lambdas given here cannot capture anything.
std::shared_ptr<const Mesh> Cached(std::shared_ptr<Mesh> (*make)(), std::shared_ptr<const Mesh>& slot) {
  if (!slot) slot = make();
  return slot;
}

}  // namespace

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box. Extents are half
  // sizes: x from 1 to 5 gives centre 3, extent 2.
  Vec3 lo = vertices[0], hi = vertices[0];
  for (const Vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds.center = (lo + hi) * 0.5f;
  bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Left unnormalised on purpose: its length is twice the triangle's area, which is what weights
    // the sum. Only triangles sharing a vertex index are blended, so duplicated corners keep a
    // hard edge.
    Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // Vertices used by no triangle, or whose sums cancel out, have no direction to normalise and
  // point up instead.
  for (Vec3& n : normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0, 1, 0);
}

bool Mesh::Commit() {
  bool ok = true;
  const size_t nv = vertices.size();
  if (indices.size() % 3 != 0) {
    Log::Warning(
        Str("Mesh '", name, "': index count ", indices.size(), " is not a multiple of 3; extra indices dropped"));
    // Rounds down to whole triangles, 7 indices becoming 6, so that the loop below can read i + 1
    // and i + 2 without running off the end.
    indices.resize(indices.size() / 3 * 3);
    ok = false;
  }
  std::vector<uint32_t> kept;
  kept.reserve(indices.size());
  for (size_t i = 0; i < indices.size(); i += 3) {
    if (indices[i] < nv && indices[i + 1] < nv && indices[i + 2] < nv)
      kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  if (kept.size() != indices.size()) {
    Log::Warning(Str("Mesh '", name, "': ", (indices.size() - kept.size()) / 3,
                     " triangles refer to missing vertices and were dropped"));
    indices = std::move(kept);
    ok = false;
  }
  // Comes after the index clean-up, so dropped triangles add nothing to the normals. Arrays of the
  // right length are kept as they are; a uv array of the wrong length is zeroed entirely, while
  // colours are cut or padded with white.
  if (normals.size() != nv) RecalculateNormals();
  if (uv.size() != nv) uv.assign(nv, Vec2(0));
  if (!colors.empty() && colors.size() != nv) colors.resize(nv, Color::White());
  RecalculateBounds();
  // Raised even when triangles were dropped, since the repaired mesh still has to be uploaded.
  ++version;
  return ok;
}

// Each corner is stored three times, once per face that meets there, so the 24 vertices can carry
// flat normals.
std::shared_ptr<Mesh> Mesh::MakeBox(const Vec3& size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Box";
  Vec3 h = size * 0.5f;
  // +X, -X, +Y, -Y, +Z, -Z: corners listed so cross(b - a, d - a) = normal.
  AddQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
  AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0});
  AddQuad(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});
  AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0});
  AddQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
  AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1});
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::MakeSphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  // With a single ring step both rings would be poles and no triangle would be left.
  rings = std::max(rings, 2);
  auto m = std::make_shared<Mesh>();
  m->name = "Sphere";
  std::vector<RingPoint> pts;
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * r / rings;  // 0 at the top
    float s = std::sin(phi), c = std::cos(phi);
    pts.push_back({radius * s, radius * c, s, c, 1.f - static_cast<float>(r) / rings});
  }
  // The sine of kPi is not exactly zero in float. An exact 0 closes the poles and lets AddLathe
  // skip the collapsed triangles.
  pts.front().radius = pts.back().radius = 0;
  AddLathe(*m, pts, segments);
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::MakeCapsule(float radius, float height, int segments, int capRings) {
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 1);
  // A capsule cannot be shorter than its two caps, so `half` never goes below zero for a positive
  // radius.
  height = std::max(height, 2 * radius);
  float half = height * 0.5f - radius;  // half length of the straight part
  auto m = std::make_shared<Mesh>();
  m->name = "Capsule";
  std::vector<RingPoint> pts;
  for (int r = 0; r <= capRings; ++r) {  // top cap, pole to equator
    float phi = 0.5f * kPi * r / capRings;
    float s = std::sin(phi), c = std::cos(phi);
    float y = half + radius * c;
    // Maps y from the bottom to the top onto v from 0 to 1: at radius 0.5 and height 2, y = 0.5
    // gives 0.75.
    pts.push_back({radius * s, y, s, c, 0.5f + 0.5f * y / (height * 0.5f)});
  }
  // The equator is listed again at -half, and the band AddLathe builds between the two equators is
  // the straight side.
  for (int r = 0; r <= capRings; ++r) {  // bottom cap, equator to pole
    float phi = 0.5f * kPi + 0.5f * kPi * r / capRings;
    float s = std::sin(phi), c = std::cos(phi);
    float y = -half + radius * c;
    pts.push_back({radius * s, y, s, c, 0.5f + 0.5f * y / (height * 0.5f)});
  }
  pts.front().radius = pts.back().radius = 0;
  AddLathe(*m, pts, segments);
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::MakeCylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "Cylinder";
  float h = height * 0.5f;
  // The side's normals have no Y part, so it shades as round while the discs stay flat.
  AddLathe(*m, {{radius, h, 1, 0, 1}, {radius, -h, 1, 0, 0}}, segments);
  AddDisc(*m, radius, h, 1, segments);
  AddDisc(*m, radius, -h, -1, segments);
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::MakePlane(float width, float depth, int nx, int nz) {
  nx = std::max(nx, 1);
  nz = std::max(nz, 1);
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  for (int z = 0; z <= nz; ++z)
    for (int x = 0; x <= nx; ++x) {
      float u = static_cast<float>(x) / nx, v = static_cast<float>(z) / nz;
      m->vertices.emplace_back((u - 0.5f) * width, 0, (v - 0.5f) * depth);
      m->normals.emplace_back(0, 1, 0);
      m->uv.emplace_back(u, v);
    }
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x) {
      // a and b are neighbours in one row, c and d the same columns in the next: nx = 10, z = 1, x
      // = 2 gives 13, 14, 24, 25.
      uint32_t a = z * (nx + 1) + x, b = a + 1, c = a + (nx + 1), d = c + 1;
      AddTriOriented(*m, a, c, b);
      AddTriOriented(*m, b, c, d);
    }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<const Mesh> Mesh::Box() {
  static std::shared_ptr<const Mesh> slot;
  return Cached([] { return MakeBox(Vec3(1)); }, slot);
}
std::shared_ptr<const Mesh> Mesh::Sphere() {
  static std::shared_ptr<const Mesh> slot;
  return Cached([] { return MakeSphere(0.5f); }, slot);
}
std::shared_ptr<const Mesh> Mesh::Capsule() {
  static std::shared_ptr<const Mesh> slot;
  return Cached([] { return MakeCapsule(0.5f, 2.f); }, slot);
}
std::shared_ptr<const Mesh> Mesh::Cylinder() {
  static std::shared_ptr<const Mesh> slot;
  return Cached([] { return MakeCylinder(0.5f, 2.f); }, slot);
}
std::shared_ptr<const Mesh> Mesh::Plane() {
  static std::shared_ptr<const Mesh> slot;
  return Cached([] { return MakePlane(10.f, 10.f); }, slot);
}
std::shared_ptr<const Mesh> Mesh::Quad() {
  static std::shared_ptr<const Mesh> slot;
  return Cached(
      [] {
        auto m = std::make_shared<Mesh>();
        m->name = "Quad";
        // Starting at +X makes the winding match the normal: (-1, 0, 0) x (0, 1, 0) = (0, 0, -1).
        // The uvs AddQuad writes here are replaced below, in the same corner order.
        AddQuad(*m, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, -1});
        // Texture reads upright from the front (v = 0 is the picture's top row).
        m->uv = {Vec2(1, 1), Vec2(0, 1), Vec2(0, 0), Vec2(1, 0)};
        m->RecalculateBounds();
        return m;
      },
      slot);
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return Box();
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::Quad: return Quad();
  }
  return Box();  // a value cast from outside the enum's range
}

void MeshBuilder::Add(const Mesh& part, const Mat4& placement, const Color& color) {
  auto base = static_cast<uint32_t>(mesh_.vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2
  // turns (1, 1, 0) into (0.5, 1, 0). The placement must be invertible, so no axis may be scaled
  // to zero.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(placement)));
  // A mirroring placement turns the triangles inside out; swap them back.
  bool mirrored = glm::determinant(glm::mat3(placement)) < 0;
  // The part's own colours count only when there is one per vertex; they then multiply `color`.
  const bool hasColors = part.colors.size() == part.vertices.size();
  if (mesh_.colors.size() != mesh_.vertices.size()) mesh_.colors.resize(mesh_.vertices.size(), Color::White());
  for (size_t i = 0; i < part.vertices.size(); ++i) {
    mesh_.vertices.push_back(Vec3(placement * Vec4(part.vertices[i], 1)));
    Vec3 n = i < part.normals.size() ? nm * part.normals[i] : Vec3(0, 1, 0);
    mesh_.normals.push_back(glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0, 1, 0));
    mesh_.uv.push_back(i < part.uv.size() ? part.uv[i] : Vec2(0));
    Color c = color;
    if (hasColors) c = {c.r * part.colors[i].r, c.g * part.colors[i].g, c.b * part.colors[i].b, c.a * part.colors[i].a};
    mesh_.colors.push_back(c);
  }
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
    if (mirrored) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {base + a, base + b, base + c});
  }
}

void MeshBuilder::AddBox(const Vec3& center, const Vec3& size, const Color& color, const Quat& rotation) {
  // Applied right to left: the unit box is scaled, turned, then moved, so `size` is measured along
  // the box's own axes.
  Mat4 m = glm::translate(Mat4(1), center) * glm::mat4_cast(rotation) * glm::scale(Mat4(1), size);
  Add(*Mesh::Box(), m, color);
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) {
  auto out = std::make_shared<Mesh>(std::move(mesh_));
  out->name = std::move(name);
  out->Commit();
  // The moved-from mesh is replaced with a fresh one, so the builder can start another assembly.
  mesh_ = Mesh();
  return out;
}

}  // namespace eng
