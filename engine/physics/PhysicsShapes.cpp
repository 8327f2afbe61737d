// Collider shapes: building them for Bullet, and the exact tests the queries
// run on each collider the broadphase finds. Boxes, spheres and capsules are
// tested in closed form; meshes and hulls go through Bullet's triangle and
// GJK code.
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsImpl.h"

namespace eng::phys {

namespace {

// Smallest radius or half extent a collider may have. A size or scale of 0 is raised to this, so
// volumes stay above zero and the divisions by a radius in the ray tests stay defined.
constexpr float kMinExtent = 1e-4f;
constexpr float kPi = 3.14159265358979f;

// The finite test has to come first: NaN < 0 is false, so a NaN would otherwise pass through as a
// valid size. A radius of -2 becomes 2 and a NaN radius becomes the fallback. Zero is let through,
// and the callers raise it to kMinExtent after scaling.
float Sanitize(float v, float fallback, const std::string& who, const char* field) {
  if (!std::isfinite(v)) {
    Log::Warning(Str(who, ": ", field, " is not a number; using ", fallback));
    return fallback;
  }
  if (v < 0) {
    Log::Warning(Str(who, ": ", field, " is negative; using ", -v));
    return -v;
  }
  return v;
}

// The axis indexes the vector directly, so it must be 0, 1 or 2. BuildGeometry forces a capsule's
// axis into that range before it is stored.
btVector3 AxisVec(int axis) {
  btVector3 v(0, 0, 0);
  v[axis] = 1;
  return v;
}

}  // namespace

// Bakes the object's scale into the shape, so a new scale needs a new call. The geometry is
// cleared first, which means every early return leaves a null shape; the queries and Impl::Place
// read that as "nothing to collide with". g ends up owning the shape and, for a triangle mesh, the
// arrays the shape reads from.
void BuildGeometry(const ColliderShape& d, const Vec3& scaleIn, bool forceHull, const std::string& who, Geometry& g) {
  g = Geometry();
  g.kind = d.kind;
  Vec3 sc = scaleIn;
  // A scale component that is not finite counts as 1. The signed scale is kept for meshes, where
  // mirroring matters; boxes, spheres and capsules look the same mirrored and use the absolute
  // one.
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(sc[i])) sc[i] = 1;
  Vec3 s = glm::abs(sc);
  switch (d.kind) {
    case ColliderShape::Kind::None: return;
    case ColliderShape::Kind::Box: {
      Vec3 size(Sanitize(d.size.x, 1, who, "size.x"), Sanitize(d.size.y, 1, who, "size.y"),
                Sanitize(d.size.z, 1, who, "size.z"));
      // Bullet takes half sizes: a size of 2 at scale 3 gives a half extent of 3.
      btVector3 h(std::max(size.x * s.x * 0.5f, kMinExtent), std::max(size.y * s.y * 0.5f, kMinExtent),
                  std::max(size.z * s.z * 0.5f, kMinExtent));
      auto* box = new btBoxShape(h);
      // The margin is taken out of the box's inner core, not added outside, so it must stay below
      // the thinnest half extent. A half extent of 0.1 gives a margin of 0.025; from 0.16 upwards
      // it is the full 0.04.
      box->setMargin(std::min(0.04f, 0.25f * h[h.minAxis()]));
      g.halfExtents = h;
      g.volume = 8 * h.x() * h.y() * h.z();
      g.shape.reset(box);
      return;
    }
    case ColliderShape::Kind::Sphere: {
      // A sphere can't be stretched, so the largest scale axis decides: radius 0.5 at scale (1, 2,
      // 3) becomes 1.5.
      float r = Sanitize(d.radius, 0.5f, who, "radius") * std::max({s.x, s.y, s.z});
      r = std::max(r, kMinExtent);
      g.radius = r;
      g.volume = 4.f / 3.f * kPi * r * r * r;
      g.shape.reset(new btSphereShape(r));
      return;
    }
    case ColliderShape::Kind::Capsule: {
      int axis = d.direction;
      if (axis < 0 || axis > 2) {
        Log::Warning(Str(who, ": direction ", axis, " is not 0, 1 or 2; using 1 (Y)"));
        axis = 1;
      }
      // The modulo picks the two axes across the capsule: for axis 1 these are 2 and 0. The larger
      // of their scales widens the radius, while the capsule's own axis scales only the height.
      float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(Sanitize(d.radius, 0.5f, who, "radius") * across, kMinExtent);
      float h = Sanitize(d.height, 2.f, who, "height") * s[axis];
      // The height includes both round caps, so the radius comes off each half. Height 2 with
      // radius 0.5 leaves a half segment of 0.5; height 0.6 with the same radius would give -0.2
      // and is held at 0, which makes the capsule a sphere.
      float half = std::max(0.f, h * 0.5f - r);
      g.radius = r;
      g.halfHeight = half;
      g.axis = axis;
      g.volume = kPi * r * r * 2 * half + 4.f / 3.f * kPi * r * r * r;
      // Bullet's capsules take the distance between the cap centres, not the full height, hence 2
      // * half.
      if (axis == 0)
        g.shape.reset(new btCapsuleShapeX(r, 2 * half));
      else if (axis == 2)
        g.shape.reset(new btCapsuleShapeZ(r, 2 * half));
      else
        g.shape.reset(new btCapsuleShape(r, 2 * half));
      return;
    }
    case ColliderShape::Kind::Mesh: {
      if (!d.vertices || !d.triangles) return;
      const auto& V = *d.vertices;
      const auto& T = *d.triangles;
      // A bad vertex keeps its slot with a placeholder at the origin, so the triangle indices
      // still point at the right entries. The flags then keep it out of the triangles, the bounds
      // and the hull points.
      std::vector<char> bad(V.size(), 0);
      size_t badVerts = 0;
      g.verts.reserve(V.size() * 3);
      for (size_t i = 0; i < V.size(); ++i) {
        Vec3 v = V[i] * sc;
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
          bad[i] = 1;
          ++badVerts;
          v = Vec3(0);
        }
        g.verts.insert(g.verts.end(), {v.x, v.y, v.z});
      }
      if (badVerts) Log::Warning(Str(who, ": ", badVerts, " vertices are not numbers; their triangles are left out"));
      if (T.size() % 3)
        Log::Warning(Str(who, ": ", T.size(), " triangle indices are not a multiple of 3; the last ", T.size() % 3,
                         " are left out"));
      // A mirrored object turns its triangles inside out; keep the front faces outward.
      bool flip = sc.x * sc.y * sc.z < 0;
      size_t dropped = 0;
      for (size_t t = 0; t + 2 < T.size(); t += 3) {
        int a = T[t], b = T[t + 1], c = T[t + 2];
        // Indices are checked against the vertex count as well as the flags, because Bullet reads
        // the vertex array with them unchecked.
        auto ok = [&](int i) { return i >= 0 && static_cast<size_t>(i) < V.size() && !bad[static_cast<size_t>(i)]; };
        if (!ok(a) || !ok(b) || !ok(c)) {
          ++dropped;
          continue;
        }
        if (flip) std::swap(b, c);
        g.indices.insert(g.indices.end(), {a, b, c});
      }
      if (dropped) Log::Warning(Str(who, ": ", dropped, " triangles use missing vertices and are left out"));
      // The bounds cover the finite vertices, whether or not a triangle uses them. Their box
      // stands in for the mesh's volume when a body's mass is shared out; a flat 10 by 10 sheet
      // gets 10 * 10 * 0.0001 = 0.01 instead of zero.
      btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
      size_t used = 0;
      for (size_t i = 0; i < V.size(); ++i) {
        if (bad[i]) continue;
        btVector3 p(g.verts[i * 3], g.verts[i * 3 + 1], g.verts[i * 3 + 2]);
        mn.setMin(p);
        mx.setMax(p);
        ++used;
      }
      if (used) {
        btVector3 e = mx - mn;
        g.volume = std::max(e.x(), kMinExtent) * std::max(e.y(), kMinExtent) * std::max(e.z(), kMinExtent);
      }
      g.hull = forceHull || d.convex;
      if (g.hull) {
        // Without a finite vertex there is no first point to hand to the hull computer below.
        if (!used) return;
        std::vector<btVector3> pts;
        for (size_t i = 0; i < V.size(); ++i)
          if (!bad[i]) pts.emplace_back(g.verts[i * 3], g.verts[i * 3 + 1], g.verts[i * 3 + 2]);
        btConvexHullComputer hc;
        hc.compute(&pts[0].x(), sizeof(btVector3), static_cast<int>(pts.size()), 0, 0);
        auto* hull = new btConvexHullShape();
        // Fewer than four hull corners can't enclose a volume. In that case the raw points are
        // added and no planes are stored, and the empty plane list is what sends RayShape to its
        // GJK branch.
        if (hc.vertices.size() >= 4) {
          for (int i = 0; i < hc.vertices.size(); ++i) hull->addPoint(hc.vertices[i], false);
          // Face planes give rays an exact answer without the collision margin.
          btVector3 centre(0, 0, 0);
          for (int i = 0; i < hc.vertices.size(); ++i) centre += hc.vertices[i];
          centre /= btScalar(hc.vertices.size());
          for (int f = 0; f < hc.faces.size(); ++f) {
            const btConvexHullComputer::Edge* e0 = &hc.edges[hc.faces[f]];
            const btConvexHullComputer::Edge* e1 = e0->getNextEdgeOfFace();
            const btConvexHullComputer::Edge* e2 = e1->getNextEdgeOfFace();
            btVector3 a = hc.vertices[e0->getSourceVertex()], b = hc.vertices[e1->getSourceVertex()],
                      c = hc.vertices[e2->getSourceVertex()];
            // Three corners give the face's direction, and the mean of the hull's corners lies
            // inside, so a normal pointing towards it is turned round. The stored plane gives a
            // positive distance outside: the face x = 1 becomes (1, 0, 0, -1), and a point at x =
            // 3 lies 2 in front of it. Three corners almost in line have no usable normal and are
            // skipped.
            btVector3 n = (b - a).cross(c - a);
            if (n.length2() < 1e-20f) continue;
            n.normalize();
            if (n.dot(centre - a) > 0) n = -n;
            g.planes.emplace_back(n.x(), n.y(), n.z(), -n.dot(a));
          }
        } else {
          for (auto& p : pts) hull->addPoint(p, false);  // flat or tiny: rays go through GJK
        }
        // The points were added without updating the bounds each time, so the bounds have to be
        // worked out once here before the shape is used.
        hull->recalcLocalAabb();
        hull->setMargin(0.005f);
        g.volume *= 0.5f;  // a hull fills roughly half its box
        g.shape.reset(hull);
        return;
      }
      if (g.indices.empty()) return;
      // Bullet keeps pointers into the index and vertex vectors, and the shape keeps a pointer to
      // this array; nothing is copied. It must be made after the last insert, and the vectors may
      // not grow or go away while the shape lives.
      g.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(g.indices.size() / 3), g.indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(V.size()), g.verts.data(), static_cast<int>(3 * sizeof(float)));
      g.shape.reset(new btBvhTriangleMeshShape(g.meshArray.get(), true, true));
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Closed-form pieces, in the shape's local frame. `d` is a unit vector.

namespace {

// Starting inside (or on) the sphere is no hit.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float maxT, float& t,
               btVector3& n) {
  // Solves t² + 2bt + cc = 0 for the nearer root. For a sphere of radius 1 at the origin and a ray
  // from (-3, 0, 0) along +X, b is -3, cc is 8 and disc is 1, so t is 2 and the normal is (-1, 0,
  // 0). A positive b means the ray is leaving the sphere, so no root lies ahead. On a miss t and n
  // keep their old values.
  btVector3 m = o - c;
  float b = m.dot(d);
  float cc = m.length2() - r * r;
  if (cc <= 0 || b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  float tt = -b - std::sqrt(disc);
  if (tt < 0) tt = 0;
  if (tt > maxT) return false;
  t = tt;
  n = (m + d * tt) / r;
  return true;
}

// Slab test. insideOk: a start inside gives t = 0 (used for the rounded box).
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& e, float maxT, bool insideOk, float& t,
            btVector3& n) {
  // The ray is inside the box while it is between both faces on every axis, so the latest entry
  // and the earliest exit decide. From (-3, 0, 0) along +X against half extents of 1, the X faces
  // are met at 2 and 4, giving t = 2 and the normal (-1, 0, 0).
  float tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces never crosses them: it either lies between them all the way or
    // misses the box. This also keeps the division below away from zero.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -e[i] || o[i] > e[i]) return false;
      continue;
    }
    float inv = 1.f / d[i];
    float t1 = (-e[i] - o[i]) * inv, t2 = (e[i] - o[i]) * inv;
    float s = -1;  // face hit first: -e when travelling up the axis
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (tmax < 0) return false;
  // A negative entry means the ray starts inside. If no axis was ever picked, the direction was
  // practically zero and there is no face to report.
  if (tmin < 0 || axis < 0) {
    if (!insideOk) return false;
    t = 0;
    n = btVector3(0, 0, 0);
    return true;
  }
  if (tmin > maxT) return false;
  t = tmin;
  n = btVector3(0, 0, 0);
  n[axis] = sign;
  return true;
}

btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  btVector3 ab = b - a;
  float l2 = ab.length2();
  // A capsule shrunk to a sphere has both ends in one place; returning that point avoids dividing
  // by a zero length.
  if (l2 < 1e-20f) return a;
  float s = std::clamp((p - a).dot(ab) / l2, 0.f, 1.f);
  return a + ab * s;
}

// A ray against the capsule around segment a-b. Starting inside is no hit.
bool RayCapsuleSeg(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b, float r, float maxT,
                   float& t, btVector3& n) {
  if ((o - ClosestOnSegment(o, a, b)).length2() <= r * r) return false;
  float best = BT_LARGE_FLOAT;
  btVector3 bestN(0, 0, 0);
  btVector3 ab = b - a;
  float len = ab.length();
  if (len > 1e-9f) {
    btVector3 u = ab / len;
    btVector3 m = o - a;
    // With the parts along the axis removed, the curved side becomes a circle and the test a
    // quadratic in the plane across the capsule. For a segment from (0, -1, 0) to (0, 1, 0),
    // radius 0.5 and a ray from (-3, 0, 0) along +X: qa = 1, qb = -3, qc = 8.75, disc = 0.25, so
    // the hit is at 2.5. A ray parallel to the axis has qa near 0 and can only meet the caps.
    btVector3 mp = m - u * m.dot(u), dp = d - u * d.dot(u);
    float qa = dp.length2();
    if (qa > 1e-12f) {
      float qb = mp.dot(dp), qc = mp.length2() - r * r;
      float disc = qb * qb - qa * qc;
      if (disc >= 0) {
        float tt = (-qb - std::sqrt(disc)) / qa;
        if (tt >= 0) {
          // The quadratic treats the side as endless, so a hit counts only between the two ends.
          // Beyond them the end spheres below decide.
          float along = (m + d * tt).dot(u);
          if (along >= 0 && along <= len) {
            best = tt;
            bestN = (mp + dp * tt) / r;
          }
        }
      }
    }
  }
  float ts;
  btVector3 ns;
  if (RaySphere(o, d, a, r, maxT, ts, ns) && ts < best) best = ts, bestN = ns;
  if (RaySphere(o, d, b, r, maxT, ts, ns) && ts < best) best = ts, bestN = ns;
  if (best > maxT) return false;
  t = best;
  n = bestN;
  return true;
}

// A sphere of radius R swept against a box (the ray against the box rounded
// by R). Starting in contact is no hit.
bool RayRoundedBox(const btVector3& o, const btVector3& d, const btVector3& e, float R, float maxT, float& t,
                   btVector3& n) {
  btVector3 q(std::clamp(o.x(), -e.x(), e.x()), std::clamp(o.y(), -e.y(), e.y()), std::clamp(o.z(), -e.z(), e.z()));
  if ((o - q).length2() <= R * R) return false;
  btVector3 E = e + btVector3(R, R, R);
  float te;
  btVector3 ne;
  // The box grown by R contains the rounded box, so missing it means no hit. A start inside is
  // accepted because near an edge or corner a point can be within the grown box and still clear of
  // the rounded one.
  if (!RayBox(o, d, E, maxT, true, te, ne)) return false;
  btVector3 p = o + d * te;
  // One bit per axis records where the ray enters beyond the real box, u on the low side and v on
  // the high side. One axis outside means a face, where the grown box is exact: half extents 1, R
  // 0.5 and a ray from (-5, 0, 0) along +X give t = 3.5. Two axes mean an edge and three a corner,
  // where the grown box sticks out past the rounding.
  int u = 0, v = 0;
  for (int i = 0; i < 3; ++i) {
    if (p[i] < -e[i]) u |= 1 << i;
    if (p[i] > e[i]) v |= 1 << i;
  }
  int m = u | v;
  int count = (m & 1) + ((m >> 1) & 1) + ((m >> 2) & 1);
  if (count <= 1 && te > 0) {
    t = te;
    n = ne;
    return true;
  }
  // Edge or corner region: the capsules along the box edges there.
  auto corner = [&](int bits) {
    return btVector3((bits & 1) ? e.x() : -e.x(), (bits & 2) ? e.y() : -e.y(), (bits & 4) ? e.z() : -e.z());
  };
  float best = BT_LARGE_FLOAT;
  btVector3 bestN;
  auto tryEdge = [&](int c0, int c1) {
    float tt;
    btVector3 nn;
    if (RayCapsuleSeg(o, d, corner(c0), corner(c1), R, maxT, tt, nn) && tt < best) best = tt, bestN = nn;
  };
  if (count == 3) {
    // A set bit in v selects the high corner on that axis, and flipping one bit walks along one
    // edge. If X and Z are high and Y is low, v is 5, and the edges run from corner 5 to corners
    // 4, 7 and 1.
    for (int i = 0; i < 3; ++i) tryEdge(v, v ^ (1 << i));
  } else if (count == 2) {
    // With X high and Y low, v is 1 and m is 3, so the free axis is 4 (Z) and the edge runs from
    // corner 1 to corner 5.
    int free = 7 & ~m;  // the axis the edge runs along
    tryEdge(v, v | free);
  } else {
    return false;  // started in a face region inside E: already touching
  }
  if (best > maxT) return false;
  t = best;
  n = bestN;
  return true;
}

btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  // Finds which region of the triangle p projects into: first the corners, then the edges, and
  // what remains is the face, taken from the three area weights. With corners (0,0,0), (2,0,0),
  // (0,2,0) and p = (1,-1,0), d1 is 2, d3 is -2 and vc is -8, so edge a-b wins with 2 / 4 and
  // gives (1,0,0).
  btVector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  btVector3 bp = p - b;
  float d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  btVector3 cp = p - c;
  float d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float den = 1.f / (va + vb + vc);
  return a + ab * (vb * den) + ac * (vc * den);
}

// Squared distance between segments p1-q1 and p2-q2.
float SegSegDist2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
  // Finds the nearest parameters s and t on the two lines, clamps them to the segments, and works
  // out s again whenever t had to be clamped. Segments of zero length count as points, which lets
  // OverlapsShape pass a sphere as one. For (0,0,0)-(2,0,0) against (1,1,0)-(1,3,0), s is 0.5, t
  // comes out at -0.5 and is held at 0, and the result is 1.
  btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  float s = 0, t = 0;
  const float eps = 1e-12f;
  if (a <= eps && e <= eps) return r.length2();
  if (a <= eps) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    float c = d1.dot(r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      float b = d1.dot(d2), den = a * e - b * b;
      // Parallel segments have no single nearest pair, so s starts at 0 and the steps below fit t
      // to it.
      s = den > eps ? std::clamp((b * f - c * e) / den, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

void CapsuleEnds(const Geometry& g, btVector3& a, btVector3& b) {
  a = AxisVec(g.axis) * -g.halfHeight;
  b = AxisVec(g.axis) * g.halfHeight;
}

struct MeshRay : btTriangleRaycastCallback {
  MeshRay(const btVector3& f, const btVector3& t, unsigned flags) : btTriangleRaycastCallback(f, t, flags) {}
  // The returned fraction becomes the base class's new limit, so later triangles are reported only
  // when they are nearer. What is stored at the end therefore belongs to the nearest hit.
  btScalar reportHit(const btVector3& n, btScalar fraction, int, int tri) override {
    normal = n;
    triangle = tri;
    hit = true;
    return fraction;
  }
  btVector3 normal{0, 0, 0};
  int triangle = -1;
  bool hit = false;
};

struct HullRay : btCollisionWorld::RayResultCallback {
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    hit = true;
    normal = r.m_hitNormalLocal;
    inWorld = normalInWorldSpace;
    return r.m_hitFraction;
  }
  btVector3 normal{0, 0, 0};
  bool inWorld = true;
  bool hit = false;
};

// A ray against a convex polyhedron given by its face planes. Starting inside
// is no hit.
bool RayPlanes(const std::vector<btVector4>& planes, const btVector3& o, const btVector3& d, float maxT, float& t,
               btVector3& n) {
  // Planes facing the ray push the entry later and planes facing away pull the exit earlier; once
  // they cross, the ray has missed. For a cube of half size 1 and a ray from (-3, 0, 0) along +X,
  // entry is 2 and exit is 4. The starting value of -1 stays negative when no facing plane lies
  // ahead, which is how a start inside becomes a miss.
  float enter = -1, exit = maxT;
  btVector3 en(0, 0, 0);
  for (const btVector4& p : planes) {
    btVector3 pn(p.x(), p.y(), p.z());
    float dist = pn.dot(o) + p.w(), denom = pn.dot(d);
    if (std::abs(denom) < 1e-12f) {
      if (dist > 0) return false;
      continue;
    }
    float tt = -dist / denom;
    if (denom < 0) {
      if (tt > enter) enter = tt, en = pn;
    } else {
      exit = std::min(exit, tt);
    }
    if (enter > exit) return false;
  }
  if (enter < 0 || enter > maxT) return false;
  t = enter;
  n = en;
  return true;
}

// Runs fn(a, b, c, index) for the mesh triangles touching a local box.
template <class F>
void ForTriangles(const Geometry& g, const btVector3& mn, const btVector3& mx, F&& fn) {
  // The unchecked cast needs a mesh that was not turned into a hull. Bullet selects triangles by
  // their bounding boxes, so fn may also get some that don't touch the box, and it can't stop the
  // walk; callers keep a flag for that.
  struct Cb : btTriangleCallback {
    F* f;
    void processTriangle(btVector3* v, int, int index) override { (*f)(v[0], v[1], v[2], index); }
  } cb;
  cb.f = &fn;
  static_cast<const btBvhTriangleMeshShape*>(g.shape.get())->processAllTriangles(&cb, mn, mx);
}

// Separation of two convex shapes' cores, margins added back; true when they touch.
bool ConvexTouch(const btConvexShape* a, const btTransform& ta, float marginA, const btConvexShape* b,
                 const btTransform& tb, float marginB) {
  // GJK measures between the shapes with their margins left off, which for a sphere is just its
  // centre. The margins are added back in the comparison, and exact contact counts as touching.
  // The guess is a search direction and so may not be zero.
  btGjkEpaSolver2::sResults res;
  btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
  if (!btGjkEpaSolver2::Distance(a, ta, b, tb, guess, res)) return true;  // cores overlap
  return res.distance <= marginA + marginB;
}

}  // namespace

bool RayShape(const ColliderState& s, const btTransform& pose, const btVector3& from, const btVector3& dir, float maxT,
              bool backfaces, ShapeRay& out) {
  const Geometry& g = s.geo;
  if (!g.shape || maxT < 0) return false;
  // The pose only turns and moves, so the direction stays a unit vector and t is the same distance
  // in local and world space. The hit point can therefore be taken straight from the world ray.
  btTransform inv = pose.inverse();
  btVector3 o = inv * from, d = inv.getBasis() * dir;
  float t = 0;
  btVector3 n;
  switch (g.kind) {
    case ColliderShape::Kind::Box:
      if (!RayBox(o, d, g.halfExtents, maxT, false, t, n)) return false;
      break;
    case ColliderShape::Kind::Sphere:
      if (!RaySphere(o, d, btVector3(0, 0, 0), g.radius, maxT, t, n)) return false;
      break;
    case ColliderShape::Kind::Capsule: {
      btVector3 a, b;
      CapsuleEnds(g, a, b);
      if (!RayCapsuleSeg(o, d, a, b, g.radius, maxT, t, n)) return false;
      break;
    }
    case ColliderShape::Kind::Mesh:
      if (g.hull && !g.planes.empty()) {
        if (!RayPlanes(g.planes, o, d, maxT, t, n)) return false;
      } else if (g.hull) {
        auto* hull = static_cast<const btConvexShape*>(g.shape.get());
        btGjkEpaSolver2::sResults res;
        // The cast below has no rule of its own for a start inside, so this keeps hulls in line
        // with the closed-form shapes.
        if (btGjkEpaSolver2::SignedDistance(o, 0, hull, btTransform::getIdentity(), res) <= 0) return false;
        HullRay cb;
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        btTransform f = btTransform::getIdentity(), to = btTransform::getIdentity();
        f.setOrigin(o);
        to.setOrigin(o + d * maxT);
        const btCollisionObject* owner = s.object ? s.object.get() : (s.body ? s.body->body.get() : nullptr);
        btCollisionWorld::rayTestSingle(f, to, const_cast<btCollisionObject*>(owner), g.shape.get(),
                                        btTransform::getIdentity(), cb);
        if (!cb.hit) return false;
        // Bullet reports a fraction of the cast's length: 0.25 of a 20 unit ray is a distance of
        // 5.
        t = cb.m_closestHitFraction * maxT;
        n = cb.normal;
      } else {
        MeshRay cb(o, o + d * maxT, backfaces ? 0u : unsigned(btTriangleRaycastCallback::kF_FilterBackfaces));
        static_cast<btBvhTriangleMeshShape*>(g.shape.get())->performRaycast(&cb, o, o + d * maxT);
        if (!cb.hit) return false;
        t = cb.m_hitFraction * maxT;
        n = cb.normal;
        out.triangle = cb.triangle;
      }
      break;
    case ColliderShape::Kind::None: return false;
  }
  if (n.length2() > 1e-20f) n.normalize();
  // Callers get a normal that never points along the ray, even when a mesh triangle was hit from
  // behind.
  if (n.dot(d) > 0) n = -n;
  out.t = t;
  out.point = from + dir * t;
  out.normal = pose.getBasis() * n;
  return true;
}

bool SweepSphereShape(const ColliderState& s, const btTransform& pose, const btVector3& from, const btVector3& dir,
                      float R, float maxT, ShapeRay& out) {
  // A sphere moving along a ray hits when its centre reaches the shape grown by R, so the ray
  // tests are reused with R added. The types without a closed form here, meshes among them, return
  // false.
  const Geometry& g = s.geo;
  btTransform inv = pose.inverse();
  btVector3 o = inv * from, d = inv.getBasis() * dir;
  float t = 0;
  btVector3 n;
  switch (g.kind) {
    case ColliderShape::Kind::Box:
      if (!RayRoundedBox(o, d, g.halfExtents, R, maxT, t, n)) return false;
      break;
    case ColliderShape::Kind::Sphere:
      if (!RaySphere(o, d, btVector3(0, 0, 0), g.radius + R, maxT, t, n)) return false;
      break;
    case ColliderShape::Kind::Capsule: {
      btVector3 a, b;
      CapsuleEnds(g, a, b);
      if (!RayCapsuleSeg(o, d, a, b, g.radius + R, maxT, t, n)) return false;
      break;
    }
    default: return false;
  }
  if (n.length2() > 1e-20f) n.normalize();
  out.t = t;
  out.normal = pose.getBasis() * n;
  // At the hit the sphere's centre is R away from the surface, so the contact lies back along the
  // normal. With R = 0.5 and a box of half size 1, the centre stops at (-1.5, 0, 0), the normal is
  // (-1, 0, 0) and the point is (-1, 0, 0).
  out.point = from + dir * t - out.normal * R;
  return true;
}

btVector3 ClosestOnShape(const Geometry& g, const btTransform& pose, const btVector3& p) {
  if (!g.shape) return pose.getOrigin();
  // A point inside a box, sphere, capsule or hull is returned exactly as given, not sent through
  // the pose and back, so OverlapsShape measures a distance of exactly zero for it.
  btVector3 q = pose.invXform(p);
  switch (g.kind) {
    case ColliderShape::Kind::Box: {
      const btVector3& e = g.halfExtents;
      btVector3 c(std::clamp(q.x(), -e.x(), e.x()), std::clamp(q.y(), -e.y(), e.y()), std::clamp(q.z(), -e.z(), e.z()));
      return c == q ? p : pose * c;
    }
    case ColliderShape::Kind::Sphere: {
      float l = q.length();
      return l <= g.radius ? p : pose * (q * (g.radius / l));
    }
    case ColliderShape::Kind::Capsule: {
      btVector3 a, b;
      CapsuleEnds(g, a, b);
      btVector3 c = ClosestOnSegment(q, a, b);
      btVector3 off = q - c;
      float l = off.length();
      return l <= g.radius ? p : pose * (c + off * (g.radius / l));
    }
    case ColliderShape::Kind::Mesh: {
      if (g.hull) {
        btGjkEpaSolver2::sResults res;
        auto* hull = static_cast<const btConvexShape*>(g.shape.get());
        if (btGjkEpaSolver2::SignedDistance(q, 0, hull, btTransform::getIdentity(), res) <= 0) return p;
        return pose * res.witnesses[0];
      }
      // A concave mesh is a surface without an inside, so the nearest point on any triangle is the
      // answer, even for a point it encloses. The loop visits the whole mesh, so the cost grows
      // with the triangle count.
      btVector3 best = q;
      float bestD = BT_LARGE_FLOAT;
      for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        auto vert = [&](int k) {
          size_t at = static_cast<size_t>(g.indices[i + static_cast<size_t>(k)]) * 3;
          return btVector3(g.verts[at], g.verts[at + 1], g.verts[at + 2]);
        };
        btVector3 c = ClosestOnTriangle(q, vert(0), vert(1), vert(2));
        float dd = (c - q).length2();
        if (dd < bestD) bestD = dd, best = c;
      }
      return pose * best;
    }
    case ColliderShape::Kind::None: break;
  }
  return p;
}

bool OverlapsShape(const Geometry& g, const btTransform& pose, const QueryShape& q) {
  if (!g.shape) return false;
  using K = ColliderShape::Kind;
  // The cheapest exact test comes first: a closest point for spheres, segment distance for
  // capsules, GJK for other convex pairs and single triangles for concave meshes. Touching counts
  // as overlapping in each of them.
  if (q.kind == QueryShape::Kind::Sphere && g.kind != K::Mesh) {
    btVector3 c = ClosestOnShape(g, pose, q.p0);
    return (c - q.p0).length2() <= q.radius * q.radius;
  }
  if (q.kind == QueryShape::Kind::Capsule && (g.kind == K::Sphere || g.kind == K::Capsule)) {
    // For a sphere both ends stay at its centre, a segment of zero length.
    btVector3 a(0, 0, 0), b(0, 0, 0);
    if (g.kind == K::Capsule) CapsuleEnds(g, a, b);
    a = pose * a;
    b = pose * b;
    float r = q.radius + g.radius;
    return SegSegDist2(q.p0, q.p1, a, b) <= r * r;
  }
  if (g.kind != K::Mesh || g.hull) {
    auto* cs = static_cast<const btConvexShape*>(g.shape.get());
    return ConvexTouch(q.shape, q.pose, q.shape->getMargin(), cs, pose, cs->getMargin());
  }
  // A concave mesh: the triangles near the query shape, in mesh space.
  btTransform local = pose.inverse() * q.pose;
  btVector3 mn, mx;
  q.shape->getAabb(local, mn, mx);
  bool touch = false;
  if (q.kind == QueryShape::Kind::Sphere) {
    btVector3 c = pose.invXform(q.p0);
    float r2 = q.radius * q.radius;
    ForTriangles(g, mn, mx, [&](const btVector3& a, const btVector3& b, const btVector3& cc, int) {
      if (!touch && (ClosestOnTriangle(c, a, b, cc) - c).length2() <= r2) touch = true;
    });
    return touch;
  }
  float margin = q.shape->getMargin();
  ForTriangles(g, mn, mx, [&](const btVector3& a, const btVector3& b, const btVector3& c, int) {
    if (touch) return;
    btTriangleShape tri(a, b, c);
    // Bullet gives a new triangle shape a margin of its own; setting it to zero keeps the surface
    // where the mesh has it.
    tri.setMargin(0);
    if (ConvexTouch(q.shape, local, margin, &tri, btTransform::getIdentity(), 0)) touch = true;
  });
  return touch;
}

bool Penetration(const Geometry& a, const btTransform& ta, const Geometry& b, const btTransform& tb,
                 btVector3& direction, float& distance) {
  // The result is the shortest push that moves a out of b: a unit direction and a distance. Shape
  // a has to be convex, while b may also be a concave mesh. On false the outputs are left as they
  // were.
  if (!a.shape || !b.shape || !a.convex()) return false;
  auto* sa = static_cast<const btConvexShape*>(a.shape.get());
  auto best = [&](const btConvexShape* other, const btTransform& to, btVector3& dir, float& dist) {
    btGjkEpaSolver2::sResults res;
    btVector3 guess = to.getOrigin() - ta.getOrigin();
    if (guess.length2() < 1e-12f) guess = btVector3(0, 1, 0);
    if (!btGjkEpaSolver2::Penetration(sa, ta, other, to, guess, res, true)) return false;
    btVector3 push = res.witnesses[1] - res.witnesses[0];
    float len = push.length();
    // Shapes that barely touch give a push too short to be turned into a direction.
    if (len < 1e-7f) return false;
    dir = push / len;
    dist = len;
    return true;
  };
  if (b.convex()) return best(static_cast<const btConvexShape*>(b.shape.get()), tb, direction, distance);
  // Concave: the deepest triangle decides.
  btTransform local = tb.inverse() * ta;
  btVector3 mn, mx;
  sa->getAabb(local, mn, mx);
  bool any = false;
  float deepest = 0;
  btVector3 bestDir(0, 0, 0);
  ForTriangles(b, mn, mx, [&](const btVector3& p0, const btVector3& p1, const btVector3& p2, int) {
    // The search box is in mesh space but the pose of a is in world space, so the triangles are
    // moved to world space before the two are compared.
    btTriangleShape tri(tb * p0, tb * p1, tb * p2);
    tri.setMargin(0);
    btVector3 dir;
    float dist;
    if (best(&tri, btTransform::getIdentity(), dir, dist) && dist > deepest) {
      deepest = dist;
      bestDir = dir;
      any = true;
    }
  });
  if (!any) return false;
  direction = bestDir;
  distance = deepest;
  return true;
}

RaycastHit MakeHit(const ColliderState& s, const ShapeRay& r) {
  RaycastHit h;
  h.point = ToVec(r.point);
  h.normal = ToVec(r.normal);
  h.distance = r.t;
  h.collider = s.collider;
  h.rigidbody = s.body ? s.body->rb : nullptr;
  // A hit on a body reports the body's transform, while gameObject stays the collider's own
  // object. The two differ when the collider sits on a child of the body.
  h.transform = h.rigidbody ? h.rigidbody->transform() : s.collider->transform();
  h.gameObject = s.collider->gameObject();
  h.triangleIndex = r.triangle;
  return h;
}

}  // namespace eng::phys
