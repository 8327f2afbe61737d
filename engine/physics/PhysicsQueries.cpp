// Scene queries: Bullet's broadphase finds the candidates, then each
// collider's shape is tested exactly (PhysicsShapes.cpp).
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsImpl.h"

namespace eng {

using namespace phys;

namespace {

// Turns rays, sweeps and overlap requests into hits in two stages: a broadphase walk yields the
// objects whose boxes are in reach, then ForEachShape hands their colliders to an exact test.
// BeforeQuery runs before the broadphase is read, in Raycast and RaycastAll directly and for the
// other queries inside Sweep or Overlap. Rays and sweeps also pass through PrepareRay, whose unit
// direction and finite length make distances come out in world units. Accept filters by layer and
// trigger before the costlier geometry tests.
bool FiniteVec(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

template <class F>
struct RayWalker : btBroadphaseRayCallback {
  F* f;
  explicit RayWalker(F* fn) : f(fn) {}
  bool process(const btBroadphaseProxy* p) override {
    (*f)(static_cast<const btCollisionObject*>(p->m_clientObject));
    // The walk is not cut short from here; callers after the nearest hit shrink their own reach
    // instead.
    return true;
  }
};

template <class F>
struct BoxWalker : btBroadphaseAabbCallback {
  F* f;
  explicit BoxWalker(F* fn) : f(fn) {}
  bool process(const btBroadphaseProxy* p) override {
    (*f)(static_cast<const btCollisionObject*>(p->m_clientObject));
    return true;
  }
};

// Visits every collision object whose box the segment (grown by the box
// half-size `ext`) crosses.
template <class F>
void WalkRay(Impl& I, const btVector3& from, const btVector3& dir, float len, const btVector3& ext, F&& f) {
  // Sweep passes a named lambda, so F deduces to a reference; stripping it is what allows a plain
  // pointer to the callable.
  RayWalker<std::remove_reference_t<F>> cb(&f);
  for (int i = 0; i < 3; ++i) {
    // Bullet's slab test multiplies by the inverse, so a zero component gets a huge finite number
    // in place of a division by zero. For dir (0, -1, 0) the signs become 0, 1, 0.
    cb.m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1.f / dir[i];
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
  }
  // dir has unit length, so the slab parameters are distances and the limit is len itself, not 1.
  cb.m_lambda_max = len;
  I.broadphase.rayTest(from, from + dir * len, cb, -ext, ext);
}

template <class F>
void WalkBox(Impl& I, const btVector3& mn, const btVector3& mx, F&& f) {
  BoxWalker<std::remove_reference_t<F>> cb(&f);
  I.broadphase.aabbTest(mn, mx, cb);
}

// Unit direction and a finite length for a query; an endless one stops where
// the scene's colliders end.
bool PrepareRay(Impl& I, const Vec3& origin, const Vec3& direction, float maxDistance, float pad, btVector3& from,
                btVector3& dir, float& len) {
  // Written as !(x > 0) so that NaN is refused along with zero and negatives; infinity passes and
  // is cut to the scene bounds below.
  if (!FiniteVec(origin) || !FiniteVec(direction) || !(maxDistance > 0)) return false;
  float l = glm::length(direction);
  if (!(l > 1e-12f)) return false;
  from = ToBt(origin);
  dir = ToBt(direction / l);
  btVector3 mn, mx;
  I.broadphase.getBroadphaseAabb(mn, mx);
  // A swept shape can touch a collider while its centre is still outside the scene box, hence pad.
  // The extra 1 is slack on each side.
  btVector3 grow(pad + 1, pad + 1, pad + 1);
  mn -= grow;
  mx += grow;
  // These bracket the part of the ray inside the grown box. From x = -10 towards +x, with
  // colliders from 0 to 20 and pad 0, the slab is -1 to 21, so t0 = 9 and t1 = 31.
  float t0 = 0, t1 = maxDistance;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(dir[i]) < 1e-12f) {
      if (from[i] < mn[i] || from[i] > mx[i]) return false;
      continue;
    }
    float a = (mn[i] - from[i]) / dir[i], b = (mx[i] - from[i]) / dir[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  // The length still counts from the origin, not from t0, so hit distances need no correction.
  len = t1;
  return len > 0;
}

bool Accept(const ColliderState* s, int mask, bool triggers) {
  int layer = s->collider->gameObject()->layer;
  // Shifting a 32-bit value by more than 31 is undefined, so an outside layer counts as 0. With
  // mask 8, layer 3 passes (8 >> 3 is 1) and layer 2 does not (8 >> 2 is 2, whose low bit is 0).
  if (layer < 0 || layer > 31) layer = 0;
  return ((static_cast<unsigned>(mask) >> layer) & 1u) && (triggers || !s->trigger);
}

// The world's queriesHitTriggers counts only under UseGlobal; Collide includes triggers whatever
// it says, and any other value leaves them out.
bool HitsTriggers(const PhysicsWorld& w, QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
}

// Storing and returning the fraction narrows the rest of Bullet's search, so a later report
// replaces an earlier one only when it is nearer.
struct SweepResult : btCollisionWorld::ConvexResultCallback {
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    // basis is the collider's rotation and must be set before the sweep, because btMatrix3x3 does
    // not initialise itself.
    normal = normalInWorldSpace ? r.m_hitNormalLocal : basis * r.m_hitNormalLocal;
    point = r.m_hitPointLocal;
    hit = true;
    return r.m_hitFraction;
  }
  btMatrix3x3 basis;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
  bool hit = false;
};

// A convex query shape swept against any collider shape, through Bullet.
bool SweepConvex(const ColliderState& s, const btTransform& pose, const QueryShape& q, const btVector3& dir, float maxT,
                 ShapeRay& out) {
  if (!s.geo.shape || maxT <= 0) return false;
  btTransform fromT = q.pose, toT = q.pose;
  toT.setOrigin(q.pose.getOrigin() + dir * maxT);
  SweepResult cb;
  cb.basis = pose.getBasis();
  btCollisionObject* owner = s.object ? s.object.get() : s.body->body.get();
  btCollisionWorld::objectQuerySingle(q.shape, fromT, toT, owner, s.geo.shape.get(), pose, cb, 0);
  if (!cb.hit) return false;
  btVector3 n = cb.normal;
  if (n.length2() > 1e-20f) n.normalize();
  if (n.dot(dir) > 0) n = -n;
  // The fraction is relative to this call's maxT, not to the whole query: 0.25 with maxT 8 is a
  // distance of 2.
  out.t = cb.m_closestHitFraction * maxT;
  out.normal = n;
  out.point = cb.point;
  return true;
}

// Owns the Bullet shape of a query.
struct QueryHolder {
  // q.shape points into `shape`. Moving the holder keeps that valid because the heap object stays
  // put, but a copy of q must not outlive the holder.
  QueryShape q;
  std::unique_ptr<btConvexShape> shape;
};

QueryHolder SphereQuery(const btVector3& c, float r) {
  QueryHolder h;
  h.q.kind = QueryShape::Kind::Sphere;
  h.q.p0 = h.q.p1 = c;
  h.q.radius = r;
  // Bullet's shape gets a tiny minimum radius, while q.radius keeps the exact value, zero
  // included, for the closed-form tests.
  h.shape = std::make_unique<btSphereShape>(std::max(r, 1e-5f));
  h.q.shape = h.shape.get();
  h.q.pose = btTransform(btQuaternion::getIdentity(), c);
  return h;
}

QueryHolder CapsuleQuery(const btVector3& p0, const btVector3& p1, float r) {
  btVector3 axis = p1 - p0;
  float len = axis.length();
  // Points this close give no usable axis to divide by, so the capsule becomes a sphere at their
  // midpoint.
  if (len < 1e-6f) return SphereQuery((p0 + p1) * 0.5f, r);
  QueryHolder h;
  h.q.kind = QueryShape::Kind::Capsule;
  h.q.p0 = p0;
  h.q.p1 = p1;
  h.q.radius = r;
  // Bullet's capsule height runs between the cap centres and leaves out the caps, so len goes in
  // as it is.
  h.shape = std::make_unique<btCapsuleShape>(std::max(r, 1e-5f), len);
  h.q.shape = h.shape.get();
  btVector3 up(0, 1, 0), a = axis / len;
  btQuaternion rot = shortestArcQuatNormalize2(up, a);
  // Straight down has no unique shortest arc from +Y. A half turn about X is one valid choice, and
  // a capsule is the same from either end.
  if (a.dot(up) < -0.9999f) rot = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
  h.q.pose = btTransform(rot, (p0 + p1) * 0.5f);
  return h;
}

QueryHolder BoxQuery(const btVector3& c, const btVector3& he, const btQuaternion& rot) {
  QueryHolder h;
  h.q.kind = QueryShape::Kind::Box;
  h.q.halfExtents = he;
  auto box = std::make_unique<btBoxShape>(he);
  // btBoxShape takes its margin out of the box, so a thin box needs a small one or its core would
  // have a negative size: a smallest half-extent of 0.01 gets 0.0025, one of 1 gets 0.04.
  box->setMargin(std::min(0.04f, 0.25f * he[he.minAxis()]));
  h.shape = std::move(box);
  h.q.shape = h.shape.get();
  h.q.pose = btTransform(rot, c);
  h.q.p0 = h.q.p1 = c;
  return h;
}

// For a collider already touched at the start: the normal faces against the sweep, and the point
// is (0, 0, 0), so it must not be read as a contact position.
RaycastHit StartingHit(const ColliderState& s, const btVector3& dir) {
  ShapeRay r;
  r.t = 0;
  r.point = btVector3(0, 0, 0);
  r.normal = -dir;
  return MakeHit(s, r);
}

// Sphere or capsule casts. With `all`, every collider hit goes to `list`
// (starting overlaps at distance 0); otherwise the nearest into `best`.
bool Sweep(PhysicsWorld& w, Impl& I, const QueryShape& q, const Vec3& direction, float maxDistance, int mask,
           QueryTriggerInteraction qt, RaycastHit* hit, std::vector<RaycastHit>* list) {
  I.BeforeQuery();
  btVector3 mn, mx;
  // Taken at the origin with the query's rotation, so the box is relative to the shape's centre;
  // the larger side on each axis then gives a symmetric half-size.
  q.shape->getAabb(btTransform(q.pose.getBasis(), btVector3(0, 0, 0)), mn, mx);
  btVector3 ext = mx.absolute();
  ext.setMax(mn.absolute());
  btVector3 from, dir;
  float len;
  if (!PrepareRay(I, ToVec(q.pose.getOrigin()), direction, maxDistance, ext[ext.maxAxis()], from, dir, len))
    return false;
  bool trig = HitsTriggers(w, qt);
  bool all = list != nullptr;
  // Starts at the full length; checking bestS as well lets in a first hit at exactly that
  // distance.
  float best = len;
  const ColliderState* bestS = nullptr;
  ShapeRay bestR;
  auto visit = [&](const btCollisionObject* o) {
    I.ForEachShape(o, [&](const Candidate& c) {
      if (!c.state->geo.shape || !Accept(c.state, mask, trig)) return;
      // This comes first because the closed-form sweeps report nothing when they start in contact.
      // In nearest-hit mode such a collider is skipped altogether.
      if (OverlapsShape(c.state->geo, c.pose, q)) {
        if (all) list->push_back(StartingHit(*c.state, dir));
        return;
      }
      // Nearest-hit mode shortens the reach with each hit, while list mode needs the colliders up
      // to the full length.
      float maxT = all ? len : best;
      ShapeRay r;
      using K = ColliderShape::Kind;
      bool closedForm = q.kind == QueryShape::Kind::Sphere && c.state->geo.kind != K::Mesh;
      bool got = closedForm ? SweepSphereShape(*c.state, c.pose, from, dir, q.radius, maxT, r)
                            : SweepConvex(*c.state, c.pose, q, dir, maxT, r);
      if (!got) return;
      if (all) {
        list->push_back(MakeHit(*c.state, r));
      } else if (!bestS || r.t < best) {
        best = r.t;
        bestS = c.state;
        bestR = r;
      }
    });
  };
  WalkRay(I, from, dir, len, ext, visit);
  if (all) {
    // The broadphase visits in no distance order. Equal distances, such as several starting
    // overlaps, may come out in either order.
    std::sort(list->begin(), list->end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return !list->empty();
  }
  if (!bestS) return false;
  if (hit) *hit = MakeHit(*bestS, bestR);
  return true;
}

void Overlap(PhysicsWorld& w, Impl& I, const QueryShape& q, int mask, QueryTriggerInteraction qt,
             const std::function<bool(Collider*)>& out) {
  I.BeforeQuery();
  btVector3 mn, mx;
  q.shape->getAabb(q.pose, mn, mx);
  bool trig = HitsTriggers(w, qt);
  bool stop = false;
  WalkBox(I, mn, mx, [&](const btCollisionObject* o) {
    // The walk itself goes on after `out` has returned false, so the remaining objects are passed
    // over here.
    if (stop) return;
    I.ForEachShape(o, [&](const Candidate& c) {
      if (stop || !Accept(c.state, mask, trig)) return;
      if (OverlapsShape(c.state->geo, c.pose, q) && !out(c.state->collider)) stop = true;
    });
  });
}

bool GoodRadius(float r, const char* what) {
  // Zero is allowed and makes the query a point or a bare segment.
  if (std::isfinite(r) && r >= 0) return true;
  Log::Warning(Str(what, ": radius ", r, " is not a size; nothing is found"));
  return false;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction qt) {
  Impl& I = *impl_;
  I.BeforeQuery();
  btVector3 from, dir;
  float len;
  if (!PrepareRay(I, origin, direction, maxDistance, 0, from, dir, len)) return false;
  bool trig = HitsTriggers(*this, qt);
  bool backfaces = queriesHitBackfaces;
  float best = len;
  const ColliderState* bestS = nullptr;
  ShapeRay bestR;
  WalkRay(I, from, dir, len, btVector3(0, 0, 0), [&](const btCollisionObject* o) {
    I.ForEachShape(o, [&](const Candidate& c) {
      if (!Accept(c.state, layerMask, trig)) return;
      ShapeRay r;
      // Passing best as the reach lets later shapes reject anything farther; the strict comparison
      // keeps the first of two equal hits.
      if (RayShape(*c.state, c.pose, from, dir, best, backfaces, r) && (!bestS || r.t < best)) {
        best = r.t;
        bestS = c.state;
        bestR = r;
      }
    });
  });
  if (!bestS) return false;
  if (hit) *hit = MakeHit(*bestS, bestR);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction qt) {
  std::vector<RaycastHit> out;
  Impl& I = *impl_;
  I.BeforeQuery();
  btVector3 from, dir;
  float len;
  if (!PrepareRay(I, origin, direction, maxDistance, 0, from, dir, len)) return out;
  bool trig = HitsTriggers(*this, qt);
  bool backfaces = queriesHitBackfaces;
  WalkRay(I, from, dir, len, btVector3(0, 0, 0), [&](const btCollisionObject* o) {
    I.ForEachShape(o, [&](const Candidate& c) {
      if (!Accept(c.state, layerMask, trig)) return;
      ShapeRay r;
      if (RayShape(*c.state, c.pose, from, dir, len, backfaces, r)) out.push_back(MakeHit(*c.state, r));
    });
  });
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction qt) {
  if (!GoodRadius(radius, "SphereCast") || !FiniteVec(origin)) return false;
  QueryHolder h = SphereQuery(ToBt(origin), radius);
  return Sweep(*this, *impl_, h.q, direction, maxDistance, layerMask, qt, hit, nullptr);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance, int layerMask, QueryTriggerInteraction qt) {
  std::vector<RaycastHit> out;
  if (!GoodRadius(radius, "SphereCastAll") || !FiniteVec(origin)) return out;
  QueryHolder h = SphereQuery(ToBt(origin), radius);
  Sweep(*this, *impl_, h.q, direction, maxDistance, layerMask, qt, nullptr, &out);
  return out;
}

bool PhysicsWorld::CapsuleCast(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction, RaycastHit* hit,
                               float maxDistance, int layerMask, QueryTriggerInteraction qt) {
  // p1 and p2 are the centres of the end caps, so the capsule's full length is their distance plus
  // 2 * radius.
  if (!GoodRadius(radius, "CapsuleCast") || !FiniteVec(p1) || !FiniteVec(p2)) return false;
  QueryHolder h = CapsuleQuery(ToBt(p1), ToBt(p2), radius);
  return Sweep(*this, *impl_, h.q, direction, maxDistance, layerMask, qt, hit, nullptr);
}

std::vector<RaycastHit> PhysicsWorld::CapsuleCastAll(const Vec3& p1, const Vec3& p2, float radius,
                                                     const Vec3& direction, float maxDistance, int layerMask,
                                                     QueryTriggerInteraction qt) {
  std::vector<RaycastHit> out;
  if (!GoodRadius(radius, "CapsuleCastAll") || !FiniteVec(p1) || !FiniteVec(p2)) return out;
  QueryHolder h = CapsuleQuery(ToBt(p1), ToBt(p2), radius);
  Sweep(*this, *impl_, h.q, direction, maxDistance, layerMask, qt, nullptr, &out);
  return out;
}

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction qt,
                                 const std::function<bool(Collider*)>& out) {
  if (!GoodRadius(radius, "OverlapSphere") || !FiniteVec(center)) return;
  QueryHolder h = SphereQuery(ToBt(center), radius);
  Overlap(*this, *impl_, h.q, layerMask, qt, out);
}

void PhysicsWorld::OverlapCapsule(const Vec3& p0, const Vec3& p1, float radius, int layerMask,
                                  QueryTriggerInteraction qt, const std::function<bool(Collider*)>& out) {
  if (!GoodRadius(radius, "OverlapCapsule") || !FiniteVec(p0) || !FiniteVec(p1)) return;
  QueryHolder h = CapsuleQuery(ToBt(p0), ToBt(p1), radius);
  Overlap(*this, *impl_, h.q, layerMask, qt, out);
}

void PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation, int layerMask,
                              QueryTriggerInteraction qt, const std::function<bool(Collider*)>& out) {
  if (!FiniteVec(center) || !FiniteVec(halfExtents)) return;
  // Negative half-extents are mirrored and zero ones raised to 1e-4, so a flat box still has some
  // thickness.
  Vec3 he = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
  // glm takes w first, so Quat(1, 0, 0, 0) is no rotation. It replaces a zero-length or NaN
  // orientation, which cannot be normalised.
  Quat q = glm::length(orientation) > 1e-6f ? glm::normalize(orientation) : Quat(1, 0, 0, 0);
  QueryHolder h = BoxQuery(ToBt(center), ToBt(he), ToBt(q));
  Overlap(*this, *impl_, h.q, layerMask, qt, out);
}

}  // namespace eng
