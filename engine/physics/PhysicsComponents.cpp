// The physics components' own methods: they hand themselves to the scene's
// PhysicsWorld and read or push state through their entries in it.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsImpl.h"

namespace eng {

using namespace phys;

namespace {

// False for NaN as well as infinity, so the callers below can turn a bad vector away before it
// reaches the pending queue or Bullet.
bool FiniteVec(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A collider's shape as built from its object's current transform: the one
// in the scene when that is still the same, else a fresh one.
struct LooseShape {
  // Filled only when ShapeNow has to build a fresh shape. geo then points at this member, so a
  // LooseShape must stay where it is while geo is in use; otherwise geo points into the collider's
  // own entry.
  Geometry own;
  const Geometry* geo = nullptr;
  btTransform pose;
};
void ShapeNow(const Collider& c, LooseShape& s) {
  Transform* t = c.transform();
  ColliderShape d = c.Describe();
  Vec3 scale = t->lossyScale();
  // The pose carries no scale, so the centre is scaled here: centre (0, 1, 0) at scale (2, 3, 2)
  // lies 3 units along the object's own y axis.
  s.pose = ObjectPose(*t) * btTransform(btQuaternion::getIdentity(), ToBt(d.center * scale));
  // A moved or turned object can still reuse the entry's geometry, since the pose was just
  // computed afresh; only a changed description or scale needs a new shape.
  if (ColliderState* st = c.physicsState(); st && st->desc == d && st->scale == scale) {
    s.geo = &st->geo;
    return;
  }
  BuildGeometry(d, scale, false, Str("Collider on '", c.gameObject()->path(), "'"), s.own);
  s.geo = &s.own;
}

Vec3 Corner(const Vec3& c, const Quat& q, const Vec3& local) { return c + q * local; }

}  // namespace

// ---------------------------------------------------------------------------
// Collider

void Collider::OnEnable() {
  if (World* w = world()) PhysicsWorld::Get(*w)->impl().AddCollider(this);
}

void Collider::OnDisable() {
  if (state_) state_->impl->RemoveCollider(this);
}

void Collider::OnDestroy() {
  if (state_) state_->impl->RemoveCollider(this);
  // Ignore pairs are keyed by the collider rather than by its entry, so they are dropped even when
  // state_ is null. The world may have no physics system, hence the lookup that can come back
  // empty.
  if (World* w = world())
    if (auto* p = w->GetSystem<PhysicsWorld>()) p->impl().ForgetCollider(this);
}

int Collider::layer() const { return gameObject() ? gameObject()->layer : 0; }
const std::string& Collider::tag() const {
  // The function returns a reference, so the empty tag needs storage that outlives the call.
  static const std::string none;
  return gameObject() ? gameObject()->tag : none;
}
bool Collider::CompareTag(std::string_view t) const { return gameObject() && gameObject()->CompareTag(t); }

Rigidbody* Collider::attachedRigidbody() const {
  // With an entry, the scene's own placement decides, and a static collider gives null. Without
  // one, the search goes through the object and its parents.
  if (state_) return state_->body ? state_->body->rb : nullptr;
  return GetComponentInParent<Rigidbody>();
}

// Works from the live transform and the described fields rather than Bullet's data, so it needs no
// entry in the scene.
Bounds Collider::bounds() const {
  Transform* t = transform();
  ColliderShape d = Describe();
  Vec3 scale = t->lossyScale(), s = glm::abs(scale);
  Vec3 p = t->position();
  Quat q = t->rotation();
  Vec3 c = p + q * (d.center * scale);
  Bounds b{c, Vec3(0)};
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      Vec3 he = glm::abs(d.size) * s * 0.5f;
      glm::mat3 r = glm::mat3_cast(q);
      // Each world extent sums the box's half extents weighted by how far its turned axes reach
      // along that world axis. Half extents (1, 2, 3) turned 90 degrees about z become (2, 1, 3).
      for (int i = 0; i < 3; ++i)
        b.extents[i] = std::abs(r[0][i]) * he.x + std::abs(r[1][i]) * he.y + std::abs(r[2][i]) * he.z;
      break;
    }
    case ColliderShape::Kind::Sphere: b.extents = Vec3(std::abs(d.radius) * std::max({s.x, s.y, s.z})); break;
    case ColliderShape::Kind::Capsule: {
      // A direction outside 0 to 2 falls back to the y axis.
      int a = (d.direction >= 0 && d.direction <= 2) ? d.direction : 1;
      float r = std::abs(d.radius) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      // The height includes both caps, so the radius comes off each half. Height 2, radius 0.5 and
      // scale 2 along the axis with 1 across it give 2 - 0.5 = 1.5. A height below the diameter
      // gives 0, which leaves a sphere.
      float half = std::max(0.f, std::abs(d.height) * s[a] * 0.5f - r);
      Vec3 ax(0);
      ax[a] = half;
      Vec3 e0 = Corner(c, q, ax), e1 = Corner(c, q, -ax);
      Vec3 mn = glm::min(e0, e1) - Vec3(r), mx = glm::max(e0, e1) + Vec3(r);
      b.center = (mn + mx) * 0.5f;
      b.extents = (mx - mn) * 0.5f;
      break;
    }
    case ColliderShape::Kind::Mesh: {
      // An empty mesh keeps the zero-sized box set up above; going on would leave infinite bounds.
      if (!d.vertices || d.vertices->empty()) break;
      Vec3 mn(INFINITY), mx(-INFINITY);
      for (const Vec3& v : *d.vertices) {
        Vec3 w = p + q * (v * scale);
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
      }
      b.center = (mn + mx) * 0.5f;
      b.extents = (mx - mn) * 0.5f;
      break;
    }
    case ColliderShape::Kind::None: break;
  }
  return b;
}

Vec3 Collider::ClosestPoint(const Vec3& position) const {
  // A point that is not finite comes back unchanged.
  if (!FiniteVec(position)) return position;
  LooseShape s;
  ShapeNow(*this, s);
  return ToVec(ClosestOnShape(*s.geo, s.pose, ToBt(position)));
}

bool Collider::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance) const {
  // Needs an entry in the scene, unlike ClosestPoint. The negated comparison also rejects a NaN
  // distance.
  if (!state_ || !FiniteVec(origin) || !FiniteVec(direction) || !(maxDistance > 0)) return false;
  float l = glm::length(direction);
  if (!(l > 1e-12f)) return false;
  ShapeRay r;
  // An infinite range becomes a large finite one, so the ray has a usable end.
  float maxT = std::isfinite(maxDistance) ? maxDistance : 1e7f;
  // RayShape expects a unit direction; dividing by the length keeps maxT and the hit distance in
  // world units whatever length the caller passed.
  if (!RayShape(*state_, state_->impl->ShapeWorld(state_), ToBt(origin), ToBt(direction / l), maxT,
                state_->impl->owner->queriesHitBackfaces, r))
    return false;
  hit = MakeHit(*state_, r);
  return true;
}

ColliderShape BoxCollider::Describe() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

ColliderShape SphereCollider::Describe() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

ColliderShape CapsuleCollider::Describe() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void MeshCollider::SetMesh(std::vector<Vec3> verts, std::vector<int> tris) {
  vertices = std::move(verts);
  triangles = std::move(tris);
  // Describe hands out pointers and counts, which stay the same when a mesh is replaced by one of
  // equal size; the version number marks that change.
  ++meshVersion_;
}

ColliderShape MeshCollider::Describe() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  // The description borrows these vectors, so it must not outlive the collider.
  s.vertices = &vertices;
  s.triangles = &triangles;
  s.vertexCount = vertices.size();
  s.indexCount = triangles.size();
  s.meshVersion = meshVersion_;
  s.convex = convex;
  return s;
}

// ---------------------------------------------------------------------------
// Rigidbody

void Rigidbody::OnEnable() {
  if (World* w = world()) PhysicsWorld::Get(*w)->impl().AddBody(this);
}

void Rigidbody::OnDisable() {
  if (state_) state_->impl->RemoveBody(this);
}

namespace {
// The body ready for a call: settings applied; null when kinematic.
btRigidBody* Movable(BodyState* b) {
  // This comes first because the kinematic test below, and the mass the force methods read
  // afterwards, come from the applied settings. Callers drop the call on null.
  b->impl->ApplySettings(b, false);
  return b->applied.isKinematic ? nullptr : b->body.get();
}
btMatrix3x3 WorldInertia(const btRigidBody* body, bool& ok) {
  btMatrix3x3 inv = body->getInvInertiaTensorWorld();
  // Bullet keeps the inverse inertia, which cannot be inverted back when an axis has zero inverse
  // inertia. The caller must check ok, as the identity returned then is only a filler.
  ok = std::abs(inv.determinant()) > 1e-20f;
  return ok ? inv.inverse() : btMatrix3x3::getIdentity();
}
}  // namespace

Vec3 Rigidbody::velocity() const {
  if (!state_) {
    // Before the body has an entry, the last velocity queued wins, so the search runs from the
    // back. Queued forces are not counted.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
      if (it->op == Pending::Op::Velocity) return it->v;
    return Vec3(0);
  }
  return ToVec(state_->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!FiniteVec(v)) return;
  if (!state_) {
    pending_.push_back({Pending::Op::Velocity, v, Vec3(0), ForceMode::Force});
    return;
  }
  if (btRigidBody* body = Movable(state_)) {
    // The linear factor masks locked axes: with factor (1, 0, 1), a velocity of (3, 4, 5) becomes
    // (3, 0, 5).
    body->setLinearVelocity(ToBt(v) * body->getLinearFactor());
    // Setting a velocity does not wake a sleeping body in Bullet, and a sleeping body is not
    // moved.
    body->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (!state_) {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
      if (it->op == Pending::Op::AngularVelocity) return it->v;
    return Vec3(0);
  }
  return ToVec(state_->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!FiniteVec(w)) return;
  if (!state_) {
    pending_.push_back({Pending::Op::AngularVelocity, w, Vec3(0), ForceMode::Force});
    return;
  }
  if (btRigidBody* body = Movable(state_)) {
    body->setAngularVelocity(ToBt(w) * body->getAngularFactor());
    body->activate(true);
  }
}

// Bullet's body frame sits at the centre of mass; ObjectWorld takes that offset back out to give
// the object's origin.
Vec3 Rigidbody::position() const { return state_ ? ToVec(state_->ObjectWorld().getOrigin()) : transform()->position(); }

Quat Rigidbody::rotation() const {
  return state_ ? ToQuat(state_->ObjectWorld().getRotation()) : transform()->rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  return state_ ? ToVec(state_->body->getCenterOfMassPosition()) : transform()->position();
}

Vec3 Rigidbody::centerOfMass() const {
  if (!state_) return Vec3(0);
  Vec3 off = ToVec(state_->comFrame.getOrigin());
  Vec3 s = transform()->lossyScale();
  // The stored offset is in world units along the object's axes, so dividing by scale gives local
  // units: 3 at scale 2 becomes 1.5. A flattened axis gives 0 instead of a division by zero.
  for (int i = 0; i < 3; ++i) off[i] = std::abs(s[i]) > 1e-9f ? off[i] / s[i] : 0.f;
  return off;
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
  if (!state_) return Vec3(0);
  const btRigidBody* body = state_->body.get();
  // Bullet wants the point relative to the centre of mass, in world axes, and adds the spin's
  // share to the linear velocity.
  return ToVec(body->getVelocityInLocalPoint(ToBt(p) - body->getCenterOfMassPosition()));
}

void Rigidbody::MovePosition(const Vec3& p) {
  if (!FiniteVec(p)) return;
  if (!state_) {
    transform()->SetPosition(p);
    return;
  }
  // Only the target is recorded, so position() does not change here and a later call replaces an
  // earlier one. Without an entry the transform moves at once.
  state_->hasMovePos = true;
  state_->movePos = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
  // Too short a quaternion cannot be normalized; written this way, the test also rejects NaN.
  if (!(glm::length(q) > 1e-6f)) return;
  if (!state_) {
    transform()->SetRotation(q);
    return;
  }
  state_->hasMoveRot = true;
  state_->moveRot = glm::normalize(q);
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (!FiniteVec(f)) return;
  if (!state_) {
    pending_.push_back({Pending::Op::Force, f, Vec3(0), mode});
    return;
  }
  btRigidBody* body = Movable(state_);
  if (!body) return;
  float m = state_->applied.mass;
  // Bullet divides by mass, so the two mass-independent modes multiply by it first. For mass 70, a
  // VelocityChange of 2 becomes an impulse of 140 and adds exactly 2. Forces act over the step,
  // impulses at once.
  switch (mode) {
    case ForceMode::Force: body->applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: body->applyCentralForce(ToBt(f * m)); break;
    case ForceMode::Impulse: body->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: body->applyCentralImpulse(ToBt(f * m)); break;
  }
  body->activate(true);
}

// The turn to world axes happens at the call, so a queued force does not follow later rotation of
// the object.
void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& at, ForceMode mode) {
  if (!FiniteVec(f) || !FiniteVec(at)) return;
  if (!state_) {
    pending_.push_back({Pending::Op::ForceAt, f, at, mode});
    return;
  }
  btRigidBody* body = Movable(state_);
  if (!body) return;
  // The lever arm runs from the centre of mass in world axes; a force applied right there causes
  // no spin.
  btVector3 rel = ToBt(at) - body->getCenterOfMassPosition();
  float m = state_->applied.mass;
  switch (mode) {
    case ForceMode::Force: body->applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: body->applyForce(ToBt(f * m), rel); break;
    case ForceMode::Impulse: body->applyImpulse(ToBt(f), rel); break;
    case ForceMode::VelocityChange: body->applyImpulse(ToBt(f * m), rel); break;
  }
  body->activate(true);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (!FiniteVec(t)) return;
  if (!state_) {
    pending_.push_back({Pending::Op::Torque, t, Vec3(0), mode});
    return;
  }
  btRigidBody* body = Movable(state_);
  if (!body) return;
  btVector3 tq = ToBt(t);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    bool ok;
    // Mass-independent modes give an angular acceleration or a change in spin, which the world
    // inertia turns into a torque. Without a usable inertia the call does nothing.
    btMatrix3x3 inertia = WorldInertia(body, ok);
    if (!ok) return;
    tq = inertia * tq;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    body->applyTorque(tq);
  else
    body->applyTorqueImpulse(tq);
  body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwards, ForceMode mode) {
  if (!std::isfinite(force) || !FiniteVec(centre) || !std::isfinite(upwards)) return;
  if (!std::isfinite(radius) || radius < 0) {
    Log::Warning(
        Str("AddExplosionForce on '", gameObject()->path(), "': radius ", radius, " is not a size; no force applied"));
    return;
  }
  // Unlike the other force calls, this one is not queued; without an entry it is dropped.
  if (!state_) return;
  btRigidBody* body = Movable(state_);
  if (!body) return;
  btVector3 c = ToBt(centre);
  btVector3 com = body->getCenterOfMassPosition();
  // The blast reaches the body at its nearest solid point.
  btVector3 nearest = com;
  float dist = BT_LARGE_FLOAT;
  for (ColliderState* s : state_->members) {
    if (!s->geo.shape || s->trigger) continue;
    btVector3 p = ClosestOnShape(s->geo, state_->impl->ShapeWorld(s), c);
    float d = (p - c).length();
    if (d < dist) dist = d, nearest = p;
  }
  // With no solid shape among the members, the distance is taken to the centre of mass.
  if (dist == BT_LARGE_FLOAT) dist = (com - c).length();
  if (radius > 0 && dist > radius) return;
  // Falloff is linear: at distance 4 of radius 10, 0.6 of the force is left. A radius of 0 means
  // no limit and no falloff.
  float falloff = radius > 0 ? 1.f - dist / radius : 1.f;
  // Upwards lowers the apparent source for the direction only, not for the distance. With the
  // blast at the origin, the centre of mass at (3, 1, 0) and upwards 3, the push is along (3, 4,
  // 0), or (0.6, 0.8, 0) as a unit vector.
  btVector3 dir = com - (c - btVector3(0, upwards, 0));
  // A source right at the centre of mass gives no direction, so the push goes straight up.
  if (dir.length2() < 1e-12f) dir = btVector3(0, 1, 0);
  dir.normalize();
  AddForceAtPosition(ToVec(dir * (force * falloff)), ToVec(nearest), mode);
}

bool Rigidbody::IsSleeping() const { return state_ && !state_->applied.isKinematic && !state_->body->isActive(); }

void Rigidbody::Sleep() {
  if (!state_ || state_->applied.isKinematic) return;
  btRigidBody* body = state_->body.get();
  // Speeds are cleared so the body does not resume its old motion when woken.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  // The forced call is needed because Bullet's plain setter leaves a body with deactivation
  // disabled as it is.
  body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (state_ && !state_->applied.isKinematic) state_->body->activate(true);
}

// ---------------------------------------------------------------------------
// Joints

void Joint::OnEnable() {
  if (World* w = world()) PhysicsWorld::Get(*w)->impl().AddJoint(this);
}

void Joint::OnDisable() {
  if (state_) state_->impl->RemoveJoint(this);
}

// An enabled joint can have an entry whose constraint has not been made, so both are checked.
bool Joint::active() const { return state_ && state_->constraint; }

float HingeJoint::angle() const {
  JointState* js = physicsState();
  if (!js || !js->constraint) return 0;
  // The cast is unchecked: the scene must build a hinge constraint for every HingeJoint.
  auto* h = static_cast<btHingeConstraint*>(js->constraint.get());
  return h->getHingeAngle() * kRad2Deg;
}

// ---------------------------------------------------------------------------
// Physics: the current World's scene.

bool Physics::ComputePenetration(const Collider& a, const Vec3& posA, const Quat& rotA, const Collider& b,
                                 const Vec3& posB, const Quat& rotB, Vec3& direction, float& distance) {
  // Cleared first, so a false return leaves zeros rather than old values.
  direction = Vec3(0);
  distance = 0;
  if (!FiniteVec(posA) || !FiniteVec(posB)) return false;
  auto build = [](const Collider& c, const Vec3& p, const Quat& q, LooseShape& out) {
    ShapeNow(c, out);
    Vec3 scale = c.transform()->lossyScale();
    // Replaces the live pose with the one asked about, while size and centre offset still follow
    // the collider's current scale. A near-zero rotation counts as none.
    out.pose = Rigid(p, glm::length(q) > 1e-6f ? glm::normalize(q) : Quat(1, 0, 0, 0)) *
               btTransform(btQuaternion::getIdentity(), ToBt(c.Describe().center * scale));
  };
  LooseShape sa, sb;
  build(a, posA, rotA, sa);
  build(b, posB, rotB, sb);
  btVector3 dir;
  float dist;
  // Shape a must be convex; the direction and distance say how to move a out of b.
  if (!Penetration(*sa.geo, sa.pose, *sb.geo, sb.pose, dir, dist)) return false;
  direction = ToVec(dir);
  distance = dist;
  return true;
}

}  // namespace eng
