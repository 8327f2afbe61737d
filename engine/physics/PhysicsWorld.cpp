// The physics scene: registration of colliders, bodies and joints, the sync
// before each step, the step itself, the write-back and the contact callbacks.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsImpl.h"

namespace eng {
namespace phys {

namespace {

const char* TypeName(const Collider* c) {
  if (dynamic_cast<const BoxCollider*>(c)) return "BoxCollider";
  if (dynamic_cast<const SphereCollider*>(c)) return "SphereCollider";
  if (dynamic_cast<const CapsuleCollider*>(c)) return "CapsuleCollider";
  if (dynamic_cast<const MeshCollider*>(c)) return "MeshCollider";
  return "Collider";
}

std::string Who(const Component* c, const char* type) {
  return Str(type, " on '", c->gameObject() ? c->gameObject()->path() : std::string("?"), "'");
}

// Child shapes of compounds carry their ColliderState, so contacts between
// single colliders of multi-collider bodies honour layers and ignore pairs.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  // Place stores the state on the shape. Shapes without one are let through, since there is
  // nothing to judge them by, and so are pairs from two different scenes.
  auto* a = static_cast<const ColliderState*>(s0->getUserPointer());
  auto* b = static_cast<const ColliderState*>(s1->getUserPointer());
  if (!a || !b || a->impl != b->impl) return true;
  return a->impl->PairAllowed(a, b);
}

// The average replaces Bullet's own rule of multiplying the two values: 0.6 against 0.2 gives 0.4.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Bullet scales velocities by (1 - d)^dt each step; this matches 1 / (1 + drag dt).
float DampingFor(float drag, float dt) {
  if (!(drag > 0) || !(dt > 0)) return 0;
  // With drag 1 and a step of 0.02 one step should keep 1 / 1.02 = 0.980 of the speed. Raised to
  // the power 50 that is about 0.372, so the damping is 0.628, and Bullet's (1 - 0.628)^0.02 gives
  // 0.980 again. The value is tied to dt and has to be worked out again when the step changes.
  float keep = 1.f / (1.f + drag * dt);
  return std::clamp(1.f - std::pow(keep, 1.f / dt), 0.f, 1.f);
}

int Depth(const Transform* t) {
  // A root has depth 0. WriteBack sorts by this so that parents are written before their children.
  int d = 0;
  while ((t = t->parent())) ++d;
  return d;
}

template <class T>
void EraseValue(std::vector<T>& v, const T& x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Swap-removes the entry at e->index, keeping the others' indices right.
template <class T>
void EraseIndexed(std::vector<std::unique_ptr<T>>& v, T* e) {
  size_t i = e->index;
  // The check makes a stale or foreign index harmless. Removing entry 1 of 4 moves the last one
  // into slot 1 and gives it index 1, so the order of the list is not kept. The final pop destroys
  // e, and callers may not touch it afterwards.
  if (i >= v.size() || v[i].get() != e) return;
  if (i + 1 != v.size()) {
    std::swap(v[i], v.back());
    v[i]->index = i;
  }
  v.pop_back();
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Bullet asks this when two boxes start to overlap and then remembers the pair. A change to
  // layers or ignores therefore shows only after the proxies are refreshed.
  return impl->ObjectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
}

Impl::Impl(PhysicsWorld* o) : owner(o) {
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(gravity));
  // Static colliders are re-boxed when they move; the rest when active.
  world.setForceUpdateAllAabbs(false);
  // Row a holds one bit for each layer b, and every bit set means every layer meets every other.
  // The matrix is kept symmetric by IgnoreLayerCollision.
  for (auto& row : layerMatrix) row = 0xFFFFFFFFu;
  // These Bullet hooks are global and shared by all scenes in the process. That is why the
  // functions find their scene through the shapes' user pointers and not through this object.
  gCompoundChildShapePairCallback = ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
  gCalculateCombinedFrictionCallback = AverageFriction;
  gCalculateCombinedRestitutionCallback = AverageRestitution;
}

Impl::~Impl() {
  // Take everything out of Bullet before it is torn down, and let the
  // components know they are no longer in a scene.
  for (auto& j : joints) {
    // Constraints hold references to their bodies, so they go first, then the bodies, then the
    // colliders whose shapes those bodies used.
    LetGo(j.get());
    j->joint->state_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = false;
    b->rb->state_ = nullptr;
  }
  for (auto& c : colliders) {
    if (c->object) world.removeCollisionObject(c->object.get());
    c->collider->state_ = nullptr;
  }
  joints.clear();
  bodies.clear();
  colliders.clear();
}

// ---------------------------------------------------------------------------
// Filtering.

bool Impl::LayersCollide(int a, int b) const {
  // A layer outside 0 to 31 is treated as layer 0, which also keeps the array index and the shift
  // in range.
  if (a < 0 || a > 31) a = 0;
  if (b < 0 || b > 31) b = 0;
  return (layerMatrix[a] >> b) & 1u;
}

bool Impl::Ignored(const Collider* a, const Collider* b) const {
  if (ignores.empty()) return false;
  auto it = ignores.find(a);
  // Entries are keyed by address, and an address can be used again after a collider is destroyed.
  // The alive flag stops a new collider from inheriting the ignores of the old one. Looking from
  // one side is enough because IgnoreCollision stores each pair under both colliders.
  if (it == ignores.end() || !it->second.life->alive) return false;
  for (auto& [other, life] : it->second.others)
    if (other == b && life->alive) return true;
  return false;
}

bool Impl::PairAllowed(const ColliderState* a, const ColliderState* b) const {
  return LayersCollide(a->layer, b->layer) && !Ignored(a->collider, b->collider);
}

namespace {
// What the filter needs to know about one Bullet object. Either single is set, for a static
// collider or one riding on a body with its own object, or only body is set, for the body object
// that stands for its solids.
struct Side {
  const BodyState* body = nullptr;
  const ColliderState* single = nullptr;
  bool trigger = false, mobile = false, dynamic = false;
};
Side SideOf(const btCollisionObject* o) {
  Side s;
  // The user index says what the user pointer points to, so it has to be read before the cast. A
  // rider is mobile but not dynamic, even when its body is dynamic; its trigger pairs still pass,
  // because those need only something mobile.
  if (o->getUserIndex() == kOwnerBody) {
    s.body = static_cast<const BodyState*>(o->getUserPointer());
    s.mobile = true;
    s.dynamic = !s.body->applied.isKinematic;
  } else if (o->getUserIndex() == kOwnerCollider) {
    s.single = static_cast<const ColliderState*>(o->getUserPointer());
    s.body = s.single->body;
    s.mobile = s.body != nullptr;
    s.trigger = s.single->trigger;
  }
  return s;
}
template <class F>
bool AnyCollider(const Side& s, F&& fn) {
  // Stops at the first collider that passes. A body without solids answers false, so it meets
  // nothing.
  if (s.single) return fn(s.single);
  for (const ColliderState* c : s.body->solids)
    if (fn(c)) return true;
  return false;
}
}  // namespace

bool Impl::ObjectsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1) const {
  Side a = SideOf(o0), b = SideOf(o1);
  // Objects without one of the two owner marks have no layers to check and are kept apart from
  // everything. Colliders of one body never meet each other.
  if ((!a.body && !a.single) || (!b.body && !b.single)) return false;
  if (a.body && a.body == b.body) return false;
  // Static against static never meets; solid pairs need something that moves
  // under physics, trigger pairs anything with a body.
  if (!a.mobile && !b.mobile) return false;
  if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
  // One allowed pair of colliders is enough to let two whole objects through. For bodies made of
  // several shapes ChildPairAllowed then turns away the single pairs that may not touch.
  return AnyCollider(a, [&](const ColliderState* ca) {
    return AnyCollider(b, [&](const ColliderState* cb) { return PairAllowed(ca, cb); });
  });
}

ColliderState* Impl::Resolve(const btCollisionObject* o, int childIndex) const {
  if (o->getUserIndex() == kOwnerCollider) return static_cast<ColliderState*>(o->getUserPointer());
  if (o->getUserIndex() == kOwnerBody) {
    auto* b = static_cast<BodyState*>(o->getUserPointer());
    // The child number matches the position in solids because Rebuild adds the children in that
    // order. A body that uses its only shape directly may report no valid child, and then that one
    // solid is the answer. Otherwise the contact can't be assigned and the result is null.
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids.size())
      return b->solids[static_cast<size_t>(childIndex)];
    if (b->solids.size() == 1) return b->solids[0];
  }
  return nullptr;
}

void Impl::RefreshProxy(ColliderState* s) {
  // A collider in a compound has no object of its own, so the whole body is refreshed for it.
  // Refreshing drops the remembered pairs, which makes Bullet ask the filter again.
  btCollisionObject* o = s->object ? s->object.get() : (s->body && s->body->inWorld ? s->body->body.get() : nullptr);
  if (o && o->getBroadphaseHandle()) world.refreshBroadphaseProxy(o);
}

void Impl::RefreshAllProxies() {
  auto& arr = world.getCollisionObjectArray();
  std::vector<btCollisionObject*> all(arr.size());
  for (int i = 0; i < arr.size(); ++i) all[static_cast<size_t>(i)] = arr[i];
  for (auto* o : all)
    if (o->getBroadphaseHandle()) world.refreshBroadphaseProxy(o);
}

// ---------------------------------------------------------------------------
// Colliders.

btTransform Impl::ShapeWorld(const ColliderState* s) const {
  // A body part follows the body's simulated pose, and a collider with its own object follows that
  // object. One that has neither, such as a collider whose body is waiting for a rebuild, is
  // placed from its transform.
  if (s->child >= 0 && s->body)
    return s->body->body->getWorldTransform() * s->body->childLocal[static_cast<size_t>(s->child)];
  if (s->object) return s->object->getWorldTransform();
  return ObjectPose(*s->collider->transform()) * btTransform(btQuaternion::getIdentity(), ToBt(s->centerOffset));
}

BodyState* Impl::FindBody(const Collider* c) const {
  // The search starts at the collider's own object, so the nearest Rigidbody wins. Bodies being
  // removed are passed over, which is how RemoveBody hands their colliders to a body further up.
  for (Transform* t = c->transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb && rb->state_ && rb->state_->impl == this && !rb->state_->dying) return rb->state_;
  }
  return nullptr;
}

void Impl::AddCollider(Collider* c) {
  // Adding a collider twice does nothing. The state is stored and linked to the component before
  // Place runs, and the flush then builds the body it may have joined.
  if (c->state_ || !c->gameObject()) return;
  auto owned = std::make_unique<ColliderState>();
  ColliderState* s = owned.get();
  s->collider = c;
  s->go = c->gameObject();
  s->tr = s->go->transform();
  s->impl = this;
  s->index = colliders.size();
  colliders.push_back(std::move(owned));
  c->state_ = s;
  Place(s, FindBody(c));
  FlushDirty();
}

// Copies the component's values into the state, builds the geometry and puts it into the scene.
// The copies are what Sync compares against to notice changes. The state must be new or have gone
// through Unplace, or it would be listed twice in its body.
void Impl::Place(ColliderState* s, BodyState* body) {
  Collider* c = s->collider;
  GameObject* g = c->gameObject();
  Transform* tr = g->transform();
  s->desc = c->Describe();
  s->scale = tr->lossyScale();
  s->parent = tr->parent();
  s->layer = g->layer;
  s->trigger = c->isTrigger;
  s->friction = Finite(c->friction, 0.6f);
  s->bounciness = Finite(c->bounciness, 0.f);
  s->body = body;
  s->child = -1;
  bool hull = false;
  // Bullet's triangle mesh shape can't be used on a body moved by forces. Triggers and kinematic
  // bodies keep the real triangles.
  if (body && s->desc.kind == ColliderShape::Kind::Mesh && !s->desc.convex && !s->trigger &&
      !body->applied.isKinematic) {
    hull = true;
    if (!s->meshWarned) {
      Log::Warning(Str(Who(c, "MeshCollider"),
                       " is concave on a moving Rigidbody; it collides as its convex hull (set convex, or make "
                       "the body kinematic)"));
      s->meshWarned = true;
    }
  }
  BuildGeometry(s->desc, s->scale, hull, Who(c, TypeName(c)), s->geo);
  s->centerOffset = s->desc.center * s->scale;
  // A collider without a usable shape is still listed, so that a later fix to its mesh or a
  // removal finds it with its body.
  if (body) body->members.push_back(s);
  if (!s->geo.shape) return;
  s->geo.shape->setUserPointer(s);
  btTransform pose = ObjectPose(*tr) * btTransform(btQuaternion::getIdentity(), ToBt(s->centerOffset));
  s->lastPos = tr->position();
  s->lastRot = tr->rotation();
  if (body) {
    // The place of the collider relative to the body's object. It holds no scale, as the scale is
    // already in the shape and in the centre offset.
    s->offset = ObjectPose(*body->rb->transform()).inverse() * pose;
    // Solid convex shapes become part of the body itself. Triggers and concave meshes go on below
    // and get an object of their own that PoseRiders carries along.
    if (!s->trigger && s->geo.convex()) {
      MarkDirty(body);  // joins the compound at the rebuild
      return;
    }
  }
  auto* o = new btCollisionObject();
  o->setCollisionShape(s->geo.shape.get());
  o->setUserPointer(s);
  o->setUserIndex(kOwnerCollider);
  int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (s->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  // Riders must stay active to meet static colliders; static ones sleep so the
  // per-step box update skips them.
  o->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  o->setFriction(s->friction);
  o->setRestitution(s->bounciness);
  o->setWorldTransform(pose);
  s->object.reset(o);
  // The group and mask have no effect here: once a filter callback is set, as the constructor
  // does, Bullet asks that and ignores them.
  world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

// Undoes Place. Everything that points at the shape lets go of it first, because the last line
// destroys the shape. The state itself stays, so it can be placed again.
void Impl::Unplace(ColliderState* s) {
  if (s->object) {
    world.removeCollisionObject(s->object.get());
    s->object.reset();
  }
  if (BodyState* b = s->body) {
    EraseValue(b->members, s);
    if (s->child >= 0 && b->direct)
      b->body->setCollisionShape(&b->empty);  // the shape is going
    else if (s->child >= 0 && b->compound)
      b->compound->removeChildShape(s->geo.shape.get());
    // Taking a solid out shifts the ones after it, so their child numbers no longer fit until the
    // body is rebuilt. The callers flush the dirty bodies for that reason.
    if (s->child >= 0 || std::find(b->solids.begin(), b->solids.end(), s) != b->solids.end()) {
      EraseValue(b->solids, s);
      MarkDirty(b);
    }
    s->child = -1;
    s->body = nullptr;
  }
  s->geo = Geometry();
}

void Impl::ForgetCollider(const Collider* c) {
  auto it = ignores.find(c);
  if (it == ignores.end()) return;
  // Every pair is stored on both sides, so the partners' lists are cleaned before this collider's
  // own entry goes. Partners left with an empty list are dropped, which keeps the quick test for
  // no ignores in Ignored useful.
  for (auto& [other, life] : it->second.others) {
    auto o = ignores.find(other);
    if (o == ignores.end()) continue;
    auto& v = o->second.others;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& e) { return e.first == c; }), v.end());
    if (v.empty()) ignores.erase(o);
  }
  ignores.erase(c);
}

// ---------------------------------------------------------------------------
// Bodies.

void Impl::MarkDirty(BodyState* b) {
  // The flag mirrors presence in the list, so a body is queued once however many of its colliders
  // change. A dying body isn't queued, as it will be gone before the flush.
  if (b->dying || b->dirty) return;
  b->dirty = true;
  dirtyBodies.push_back(b);
}

void Impl::FlushDirty() {
  // The body is taken off the list before it is rebuilt, so the loop ends even if a rebuild queues
  // another one.
  while (!dirtyBodies.empty()) {
    BodyState* b = dirtyBodies.back();
    dirtyBodies.pop_back();
    if (b->dirty) Rebuild(b);
  }
}

BodySettings Impl::SettingsOf(BodyState* b) {
  const Rigidbody* rb = b->rb;
  BodySettings s;
  s.mass = rb->mass;
  // A mass that is zero, negative or not finite becomes 1, because Bullet treats mass 0 as an
  // immovable body. The warning is given once per body, since this runs for every body in every
  // sync.
  if (!std::isfinite(s.mass) || s.mass <= 0) {
    if (!b->warned) Log::Warning(Str(Who(rb, "Rigidbody"), ": mass ", rb->mass, " is not above 0; using 1"));
    b->warned = true;
    s.mass = 1;
  }
  s.drag = std::max(0.f, Finite(rb->drag, 0));
  s.angularDrag = std::max(0.f, Finite(rb->angularDrag, 0.05f));
  // A negative limit is kept on purpose: WriteBack reads it as "no limit". A value that is not
  // finite becomes 7.
  s.maxAngular = Finite(rb->maxAngularVelocity, 7);
  s.sleep = std::max(0.f, Finite(rb->sleepThreshold, 0.005f));
  s.useGravity = rb->useGravity;
  s.isKinematic = rb->isKinematic;
  s.constraints = rb->constraints;
  s.cdm = rb->collisionDetectionMode;
  // Bullet holds one friction and one bounciness per body, so the first solid speaks for all of
  // them.
  const ColliderState* first = b->solids.empty() ? nullptr : b->solids[0];
  if (first) {
    // The collider's own values as the step's sync last took them.
    s.friction = first->friction;
    s.bounciness = first->bounciness;
  }
  return s;
}

void Impl::ApplySettings(BodyState* b, bool force) {
  BodySettings s = SettingsOf(b);
  // A kinematic switch or a new mass needs the body rebuilt and put back into
  // the scene (Bullet moves only bodies that were dynamic when added), even
  // when a change of step asks for every setting at once: a ragdoll let go in
  // the step where bullet time starts would otherwise stay frozen.
  const bool rebuild = s.isKinematic != b->applied.isKinematic || s.mass != b->applied.mass;
  if (!force || rebuild) {
    // In the usual step nothing has changed and the work ends here, which keeps the sync cheap for
    // many bodies.
    if (s == b->applied) return;
    if (rebuild) {
      bool kinematicChanged = s.isKinematic != b->applied.isKinematic;
      // The new settings are stored first because Place reads isKinematic from them to choose
      // between triangles and a hull, and because Rebuild calls this method again and must not
      // find another reason to rebuild.
      b->applied = s;
      if (kinematicChanged) {
        // Either way the body starts still: a kinematic body's velocity is its
        // motion from step to step, and a body let go (a ragdoll) must not
        // inherit the jump of its last teleport.
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
      }
      if (kinematicChanged) {
        // Concave meshes ride along kinematic bodies but are hulls on moving ones.
        std::vector<ColliderState*> meshes;
        // The meshes are collected first, since Unplace and Place both edit the member list.
        for (ColliderState* m : b->members)
          if (m->desc.kind == ColliderShape::Kind::Mesh && !m->desc.convex && !m->trigger) meshes.push_back(m);
        for (ColliderState* m : meshes) {
          Unplace(m);
          Place(m, b);
        }
      }
      Rebuild(b);
      return;
    }
  }
  b->applied = s;
  btRigidBody* body = b->body.get();
  int flags = body->getCollisionFlags();
  if (s.isKinematic) {
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(0, btVector3(0, 0, 0));
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(s.mass, b->inertia);
    // A body that was kinematic is barred from sleeping. Without this reset it would stay awake
    // for good after becoming dynamic.
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
  }
  // Keeps Bullet from writing the world's gravity over the value set on the body below, which it
  // would do when the body is added. In turn a new world gravity has to be applied to each body,
  // as SetGravity does.
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body->updateInertiaTensor();
  body->setDamping(DampingFor(s.drag, stepDt), DampingFor(s.angularDrag, stepDt));
  int c = s.constraints;
  body->setLinearFactor(
      btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1, (c & kFreezePositionZ) ? 0 : 1));
  body->setAngularFactor(
      btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1, (c & kFreezeRotationZ) ? 0 : 1));
  body->setGravity(s.useGravity && !s.isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
  // The threshold is an energy per mass, ½v², while Bullet wants a speed: 0.005 gives √0.01 = 0.1.
  // The same number serves for turning.
  float th = std::sqrt(2 * s.sleep);
  body->setSleepingThresholds(th, th);
  if (s.cdm == CollisionDetectionMode::Continuous && !b->solids.empty()) {
    // The thinnest edge among the solids decides when Bullet sweeps the body instead of jumping
    // it. An edge of 0.2 gives a sweep for moves over 0.1 per step, made with a sphere of radius
    // 0.08. A threshold of 0 turns the sweep off.
    float smallest = BT_LARGE_FLOAT;
    for (auto* m : b->solids) {
      btVector3 mn, mx;
      m->geo.shape->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 e = mx - mn;
      smallest = std::min(smallest, e[e.minAxis()]);
    }
    body->setCcdMotionThreshold(smallest * 0.5f);
    body->setCcdSweptSphereRadius(smallest * 0.4f);
  } else {
    body->setCcdMotionThreshold(0);
    body->setCcdSweptSphereRadius(0);
  }
  body->setFriction(s.friction);
  body->setRestitution(s.bounciness);
}

void Impl::Rebuild(BodyState* b) {
  // Rebuilds the body from its members: joints let go, body out of the world, solids listed again,
  // mass frame and shape made, settings applied, body back in, joints held again. Joints come off
  // first because their frames depend on the centre of mass, which may shift here.
  b->dirty = false;
  EraseValue(dirtyBodies, b);
  // A copy, because LetGo removes entries from the body's own list.
  std::vector<JointState*> held = b->joints;
  for (JointState* js : held) LetGo(js);
  btRigidBody* body = b->body.get();
  if (b->inWorld) {
    world.removeRigidBody(body);
    b->inWorld = false;
  }
  Transform* tr = b->rb->transform();
  btTransform objPose = ObjectPose(*tr);
  btTransform toObj = objPose.inverse();
  b->solids.clear();
  for (ColliderState* s : b->members) {
    s->child = -1;
    if (!s->geo.shape) continue;
    btTransform pose =
        ObjectPose(*s->collider->transform()) * btTransform(btQuaternion::getIdentity(), ToBt(s->centerOffset));
    s->offset = toObj * pose;
    // A member with its own object is a rider. It gets a fresh offset like the others but adds
    // neither shape nor mass.
    if (!s->object) b->solids.push_back(s);
  }
  size_t n = b->solids.size();
  BodySettings settings = SettingsOf(b);
  // Leads from the object's frame to the centre of mass, which is where Bullet keeps a body's
  // origin. Object pose times this gives the Bullet pose, and ObjectWorld is used for the way
  // back.
  b->comFrame = btTransform::getIdentity();
  b->inertia = btVector3(1, 1, 1) * settings.mass;
  b->childLocal.assign(n, btTransform::getIdentity());
  b->compound.reset();
  using K = ColliderShape::Kind;
  // A lone hull is left out because its centre of mass and principal axes need not match its own
  // frame, so it takes the compound route.
  b->direct = n == 1 && b->solids[0]->geo.kind != K::Mesh;
  if (b->direct) {
    // A lone box, sphere or capsule: its own frame is the principal one.
    ColliderState* s = b->solids[0];
    b->comFrame = s->offset;
    s->geo.shape->calculateLocalInertia(settings.mass, b->inertia);
    s->child = 0;
    body->setCollisionShape(s->geo.shape.get());
  } else if (n) {
    // Centre of mass and principal axes from the shapes, mass spread by volume.
    b->compound = std::make_unique<btCompoundShape>(n > 8, static_cast<int>(n));
    // This compound has the children in the object's frame and serves only to find the principal
    // axes. The real one needs them relative to the centre of mass, which isn't known until then.
    btCompoundShape tmp(false, static_cast<int>(n));
    float total = 0;
    for (auto* s : b->solids) {
      tmp.addChildShape(s->offset, s->geo.shape.get());
      total += s->geo.volume;
    }
    // Mass follows volume: a body of mass 10 with solids of volume 1 and 3 gives them 2.5 and 7.5.
    // Without any volume the solids share the mass equally.
    std::vector<btScalar> masses(n);
    for (size_t i = 0; i < n; ++i)
      masses[i] = total > 0 ? settings.mass * b->solids[i]->geo.volume / total : settings.mass / float(n);
    btTransform principal;
    btVector3 inertia;
    tmp.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    // If no usable inertia comes out, the body turns about its object's origin with a plain
    // inertia equal to its mass, which keeps zeros and NaN out of the solver.
    if (inertia.fuzzyZero() || !std::isfinite(inertia.x() + inertia.y() + inertia.z())) {
      principal = btTransform::getIdentity();
      inertia = btVector3(1, 1, 1) * settings.mass;
    }
    b->comFrame = principal;
    b->inertia = inertia;
    btTransform inv = principal.inverse();
    for (size_t i = 0; i < n; ++i) {
      // Body pose times this equals object pose times offset, so moving the origin to the centre
      // of mass leaves each shape where it was.
      b->childLocal[i] = inv * b->solids[i]->offset;
      b->compound->addChildShape(b->childLocal[i], b->solids[i]->geo.shape.get());
      b->solids[i]->child = static_cast<int>(i);
    }
    body->setCollisionShape(b->compound.get());
  } else {
    body->setCollisionShape(&b->empty);
  }
  b->applied = settings;  // this is the rebuild: the settings go on whole, no second one
  ApplySettings(b, true);
  btTransform bw = objPose * b->comFrame;
  body->setWorldTransform(bw);
  body->setInterpolationWorldTransform(bw);
  world.addRigidBody(body);
  b->inWorld = true;
  // Records the pose as already known, so the next Sync doesn't mistake the rebuild for a move
  // made by a script.
  b->hasWritten = true;
  b->writtenPos = tr->position();
  b->writtenRot = tr->rotation();
  if (!b->applied.isKinematic) body->activate(true);
  PoseRiders(b);
  orderDirty = true;
  // A joint whose other body is still dirty is turned away here. Sync tries such joints again once
  // its flush is done.
  for (JointState* js : held) TryHold(js);
}

void Impl::PoseRiders(BodyState* b) {
  if (b->members.size() == b->solids.size()) return;  // every member is a compound child: no riders
  // Riders follow the object's frame, not the centre of mass, because that is what their offsets
  // are measured from. Their boxes are updated by hand since their poses are set from outside the
  // step.
  btTransform obj = b->ObjectWorld();
  for (ColliderState* s : b->members) {
    if (!s->object) continue;
    s->object->setWorldTransform(obj * s->offset);
    world.updateSingleAabb(s->object.get());
  }
}

void Impl::AddBody(Rigidbody* rb) {
  if (rb->state_ || !rb->gameObject()) return;
  auto owned = std::make_unique<BodyState>();
  BodyState* b = owned.get();
  b->rb = rb;
  b->tr = rb->transform();
  b->impl = this;
  b->index = bodies.size();
  bodies.push_back(std::move(owned));
  rb->state_ = b;
  // The mass of 1 and the empty shape are placeholders. The rebuild below brings the real mass,
  // inertia and shape before the body enters the world.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b->empty, btVector3(1, 1, 1));
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserPointer(b);
  b->body->setUserIndex(kOwnerBody);
  // Needed before the colliders move over, since Place looks at isKinematic here.
  b->applied = SettingsOf(b);
  // Colliders below that now belong to this body move over to it.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>()) {
    ColliderState* s = c->state_;
    // A collider below a nearer Rigidbody stays with that one, as FindBody returns the closest.
    if (!s || s->impl != this || s->body == b || FindBody(c) != b) continue;
    Unplace(s);
    Place(s, b);
  }
  MarkDirty(b);
  FlushDirty();
  // The list is emptied before the replay. The calls run in their original order and come after
  // the flush, when the body has its true mass and inertia.
  std::vector<Rigidbody::Pending> pending = std::move(rb->pending_);
  rb->pending_.clear();
  for (auto& p : pending) {
    switch (p.op) {
      case Rigidbody::Pending::Op::Force: rb->AddForce(p.v, p.mode); break;
      case Rigidbody::Pending::Op::ForceAt: rb->AddForceAtPosition(p.v, p.at, p.mode); break;
      case Rigidbody::Pending::Op::Torque: rb->AddTorque(p.v, p.mode); break;
      case Rigidbody::Pending::Op::Velocity: rb->SetVelocity(p.v); break;
      case Rigidbody::Pending::Op::AngularVelocity: rb->SetAngularVelocity(p.v); break;
    }
  }
}

void Impl::RemoveBody(Rigidbody* rb) {
  BodyState* b = rb->state_;
  if (!b) return;
  // Set first: from here on FindBody passes this body over and MarkDirty ignores it, so the
  // unplacing below neither returns colliders to it nor queues it.
  b->dying = true;
  std::vector<JointState*> held = b->joints;
  for (JointState* js : held) LetGo(js);
  if (b->inWorld) world.removeRigidBody(b->body.get());
  b->inWorld = false;
  rb->state_ = nullptr;
  EraseValue(dirtyBodies, b);
  EraseValue(writeOrder, b);
  // A copy, as Unplace empties the body's list. Afterwards each collider joins the next body up
  // the hierarchy or becomes static.
  std::vector<ColliderState*> members = b->members;
  for (ColliderState* s : members) Unplace(s);
  for (ColliderState* s : members) Place(s, FindBody(s->collider));
  // Destroys the state, so every list that could name it was cleared above.
  EraseIndexed(bodies, b);
  orderDirty = true;
  FlushDirty();
  // Joints of other bodies that were connected to this one wait for it.
}

// ---------------------------------------------------------------------------
// Joints.

JointConfig ConfigOf(const Joint& j) {
  // NaN becomes 0 because Sync compares this snapshot with the last one. NaN never equals itself,
  // so a single one would make the joint be taken apart and made again at every step.
  auto f = [](float v) { return std::isnan(v) ? 0.f : v; };
  auto v3 = [&](const Vec3& v) { return Vec3(f(v.x), f(v.y), f(v.z)); };
  JointConfig c;
  c.connected = j.connectedBody.raw();
  c.anchor = v3(j.anchor);
  c.axis = v3(j.axis);
  c.connectedAnchor = v3(j.connectedAnchor);
  c.autoConfigure = j.autoConfigureConnectedAnchor;
  c.enableCollision = j.enableCollision;
  c.breakForce = f(j.breakForce);
  c.breakTorque = f(j.breakTorque);
  // By kind, not by cast: this runs for every joint every step.
  if (j.kind() == Joint::Kind::Hinge) {
    auto* h = static_cast<const HingeJoint*>(&j);
    c.useLimits = h->useLimits;
    c.limitMin = f(h->limits.min);
    c.limitMax = f(h->limits.max);
    c.useMotor = h->useMotor;
    c.motorVelocity = f(h->motor.targetVelocity);
    c.motorForce = f(h->motor.force);
  }
  if (j.kind() == Joint::Kind::Character) {
    auto* cj = static_cast<const CharacterJoint*>(&j);
    c.swingAxis = v3(cj->swingAxis);
    c.lowTwist = f(cj->lowTwistLimit.limit);
    c.highTwist = f(cj->highTwistLimit.limit);
    c.swing1 = f(cj->swing1Limit.limit);
    c.swing2 = f(cj->swing2Limit.limit);
  }
  return c;
}

void Impl::AddJoint(Joint* j) {
  if (j->state_) return;
  auto owned = std::make_unique<JointState>();
  JointState* js = owned.get();
  js->joint = j;
  js->impl = this;
  js->index = joints.size();
  joints.push_back(std::move(owned));
  j->state_ = js;
  // Takes hold at the next step, once its fields are set.
  js->config = ConfigOf(*j);
}

// Only drops the constraint and the record. The bodies it joined are not touched otherwise.
void Impl::RemoveJoint(Joint* j) {
  JointState* js = j->state_;
  if (!js) return;
  LetGo(js);
  j->state_ = nullptr;
  EraseIndexed(joints, js);
}

// Can be called on a joint that isn't held. The stored frames and their flag stay, so holding it
// again restores the same rest pose.
void Impl::LetGo(JointState* js) {
  if (js->constraint) {
    world.removeConstraint(js->constraint.get());
    js->constraint.reset();
  }
  if (js->a) EraseValue(js->a->joints, js);
  if (js->b) EraseValue(js->b->joints, js);
  js->a = js->b = nullptr;
}

void Impl::TryHold(JointState* js) {
  Joint* j = js->joint;
  // A broken joint isn't held again. Returning without a warning means "not ready yet", and Sync
  // repeats the attempt at each step; wrong setups warn once per joint.
  if (js->constraint || j->broken_) return;
  Rigidbody* own = j->GetComponent<Rigidbody>();
  auto warnOnce = [&](const std::string& text) {
    if (!js->warned) Log::Warning(text);
    js->warned = true;
  };
  if (!own) {
    warnOnce(Str(Who(j, "Joint"), " needs a Rigidbody on the same object"));
    return;
  }
  BodyState* a = own->state_;
  // A dirty body is about to get a new centre of mass, and a constraint built on the old one would
  // be off.
  if (!a || a->impl != this || a->dirty || a->dying) return;
  Rigidbody* other = j->connectedBody.get();
  if (!other && j->connectedBody.raw()) return;  // its body was destroyed: the joint lets go for good
  BodyState* b = nullptr;
  if (other) {
    if (other == own) {
      warnOnce(Str(Who(j, "Joint"), " is connected to its own Rigidbody"));
      return;
    }
    b = other->state_;
    if (!b || b->impl != this || b->dirty || b->dying) return;
  }
  // The frames are taken from the pose at the first hold and then kept, relative to the objects
  // and not to their centres of mass. A rebuild can thus put the joint back as it was, instead of
  // taking a sagging or stretched pose as the new rest pose.
  if (!js->framed) {
    Vec3 sA = own->transform()->lossyScale();
    btVector3 x = ToBt(j->axis);
    if (x.length2() < 1e-12f || !std::isfinite(x.length2())) {
      warnOnce(Str(Who(j, "Joint"), ": axis is zero; using X"));
      x = btVector3(1, 0, 0);
    }
    x.normalize();
    btVector3 y(0, 1, 0);
    if (auto* cj = dynamic_cast<CharacterJoint*>(j)) y = ToBt(cj->swingAxis);
    // Removes the part of y that lies along x, leaving the two at right angles. With the axis at
    // (0, 1, 0) and the default y nothing is left, and Bullet picks some perpendicular direction
    // instead.
    y -= x * x.dot(y);
    if (y.length2() < 1e-10f || !std::isfinite(y.length2())) {
      btVector3 z;
      btPlaneSpace1(x, y, z);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    btMatrix3x3 basis;
    if (j->kind() == Joint::Kind::Hinge)  // Bullet turns hinges about the frame's Z
      basis.setValue(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z());
    else
      basis.setValue(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    js->frameA = btTransform(basis, ToBt(j->anchor * sA));
    btTransform jointWorld = a->ObjectWorld() * js->frameA;
    if (b) {
      // Chosen so that both frames coincide in the world right now, which means the joint starts
      // without strain. A connected anchor given by hand replaces only the position; the
      // orientation still comes from the current pose.
      js->frameB = b->ObjectWorld().inverse() * jointWorld;
      if (!j->autoConfigureConnectedAnchor)
        js->frameB.setOrigin(ToBt(j->connectedAnchor * other->transform()->lossyScale()));
    } else {
      js->frameB = jointWorld;
      if (!j->autoConfigureConnectedAnchor) js->frameB.setOrigin(ToBt(j->connectedAnchor));
    }
    js->framed = true;
  }
  // Constraints work in Bullet's body frames, so the object frames are converted here, with the
  // centre of mass as it is now. Without a second body the frame is already in world space.
  btTransform fa = a->comFrame.inverse() * js->frameA;
  btTransform fb = b ? b->comFrame.inverse() * js->frameB : js->frameB;
  btRigidBody& ra = *a->body;
  btRigidBody& rbB = b ? *b->body : btTypedConstraint::getFixedBody();
  btTypedConstraint* c = nullptr;
  constexpr float d2r = kDeg2Rad;
  switch (j->kind()) {
    case Joint::Kind::Fixed: c = new btFixedConstraint(ra, rbB, fa, fb); break;
    case Joint::Kind::Hinge: {
      auto* hj = static_cast<HingeJoint*>(j);
      auto* h = new btHingeConstraint(ra, rbB, fa, fb, false);
      if (hj->useLimits) {
        float lo = Finite(hj->limits.min, 0), hi = Finite(hj->limits.max, 0);
        // Limits given the wrong way round are exchanged, so the range is never empty.
        if (lo > hi) std::swap(lo, hi);
        h->setLimit(lo * d2r, hi * d2r);
      }
      if (hj->useMotor)
        h->enableAngularMotor(true, Finite(hj->motor.targetVelocity, 0) * d2r,
                              std::max(0.f, Finite(hj->motor.force, 0)) * stepDt);
      c = h;
      break;
    }
    case Joint::Kind::Character: {
      auto* cj = static_cast<CharacterJoint*>(j);
      float lo = Finite(cj->lowTwistLimit.limit, 0), hi = Finite(cj->highTwistLimit.limit, 0);
      if (lo > hi) std::swap(lo, hi);
      // Bullet's twist range is symmetric: centre it by turning A's frame.
      float centre = (lo + hi) * 0.5f, span = (hi - lo) * 0.5f;
      btTransform faTwist = fa * btTransform(btQuaternion(btVector3(1, 0, 0), -centre * d2r));
      auto* ct = new btConeTwistConstraint(ra, rbB, faTwist, fb);
      // Bullet: span 1 about the frame's Z, span 2 about its Y (the swing axis).
      ct->setLimit(std::abs(Finite(cj->swing2Limit.limit, 0)) * d2r, std::abs(Finite(cj->swing1Limit.limit, 0)) * d2r,
                   span * d2r);
      c = ct;
      break;
    }
  }
  // Bullet has a single breaking threshold, so the lower of the two limits is used. It is an
  // impulse as well: limits of 100 and 40 at a step of 0.02 give 0.8. An infinite limit sets no
  // threshold, and the joint holds under any load.
  float limit = std::min(j->breakForce, j->breakTorque);
  if (std::isfinite(limit) && limit >= 0) c->setBreakingImpulseThreshold(limit * stepDt);
  world.addConstraint(c, !j->enableCollision);
  js->constraint.reset(c);
  js->a = a;
  js->b = b;
  a->joints.push_back(js);
  if (b) b->joints.push_back(js);
  // Sleeping bodies wouldn't feel the new joint until something else woke them.
  ra.activate(true);
  if (b) rbB.activate(true);
}

// ---------------------------------------------------------------------------
// Step.

void Impl::Sync() {
  // Brings Bullet in line with the components in a fixed order: colliders, then bodies, then
  // joints. Bodies need their final shapes and centre of mass before they are posed, and joints
  // need settled bodies on both sides.
  FlushDirty();
  std::vector<ColliderState*> redo;
  const size_t count = colliders.size();
  for (size_t i = 0; i < count; ++i) {
    // The scan is a walk over scattered objects: fetch a few ahead.
    if (i + 8 < count) __builtin_prefetch(colliders[i + 8].get());
    if (i + 4 < count) {
      const ColliderState* ahead = colliders[i + 4].get();
      __builtin_prefetch(ahead->collider);
      __builtin_prefetch(&ahead->collider->friction);
      __builtin_prefetch(ahead->go);
      __builtin_prefetch(ahead->tr);
    }
    ColliderState* s = colliders[i].get();
    Collider* c = s->collider;
    GameObject* g = s->go;
    Transform* tr = s->tr;
    // A change to any of these alters the shape or its owner, so the collider is taken out and
    // placed afresh. Layer, friction and position are cheaper to change and are handled in place
    // below.
    if (tr->parent() != s->parent || c->isTrigger != s->trigger || tr->lossyScale() != s->scale ||
        !(c->Describe() == s->desc)) {
      redo.push_back(s);
      continue;
    }
    if (g->layer != s->layer) {
      s->layer = g->layer;
      RefreshProxy(s);
    }
    float f = Finite(c->friction, 0.6f), r = Finite(c->bounciness, 0.f);
    if (f != s->friction || r != s->bounciness) {
      s->friction = f;
      s->bounciness = r;
      if (s->object) {
        s->object->setFriction(f);
        s->object->setRestitution(r);
      }
    }
    if (!s->object || s->body) continue;  // riders and body parts move with their body
    Vec3 p = tr->position();
    Quat q = tr->rotation();
    // The comparison is exact, so a static collider that hasn't moved costs no box update. One
    // that has is updated here, because the world skips the boxes of sleeping objects.
    if (p != s->lastPos || q != s->lastRot) {
      s->lastPos = p;
      s->lastRot = q;
      s->object->setWorldTransform(Rigid(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(s->centerOffset)));
      world.updateSingleAabb(s->object.get());
    }
  }
  for (ColliderState* s : redo) {
    Unplace(s);
    Place(s, FindBody(s->collider));
  }
  // Colliders placed again may have left their bodies dirty, and the loop below relies on
  // up-to-date mass frames.
  FlushDirty();

  const size_t nb = bodies.size();
  for (size_t i = 0; i < nb; ++i) {
    // Like the colliders: a walk over scattered bodies, components and
    // transforms, so fetch a few ahead.
    if (i + 8 < nb) __builtin_prefetch(bodies[i + 8].get());
    if (i + 4 < nb) {
      const BodyState* ahead = bodies[i + 4].get();
      __builtin_prefetch(&ahead->rb->mass);
      __builtin_prefetch(&ahead->body->getWorldTransform());
      __builtin_prefetch(ahead->tr);
    }
    BodyState* b = bodies[i].get();
    ApplySettings(b, false);
    btRigidBody* body = b->body.get();
    Transform* tr = b->tr;
    Vec3 p = tr->position();
    Quat q = tr->rotation();
    if (b->applied.isKinematic) {
      // A requested move wins over the transform. The flags stay set for a kinematic body because
      // WriteBack still has to put the same pose on the transform.
      if (b->hasMovePos) p = b->movePos;
      if (b->hasMoveRot) q = b->moveRot;
      btTransform bw = Rigid(p, q) * b->comFrame;
      if (!(bw == body->getWorldTransform())) {
        // Bullet derives the kinematic velocity from the last pose.
        body->setWorldTransform(bw);
        world.updateSingleAabb(body);
      }
    } else {
      // A pose that differs from the last one written back was set from outside, so the body is
      // teleported there and woken. Its velocity is kept.
      bool moved = !b->hasWritten || p != b->writtenPos || q != b->writtenRot;
      if (moved || b->hasMovePos || b->hasMoveRot) {
        if (b->hasMovePos) p = b->movePos;
        if (b->hasMoveRot) q = b->moveRot;
        b->hasMovePos = b->hasMoveRot = false;
        btTransform bw = Rigid(p, q) * b->comFrame;
        body->setWorldTransform(bw);
        body->setInterpolationWorldTransform(bw);
        body->activate(true);
        world.updateSingleAabb(body);
      }
    }
    // Saved before the solver changes it, so Contacts can report the speed at which two bodies met
    // and not what was left afterwards.
    b->preVelocity = body->getLinearVelocity();
    PoseRiders(b);
  }
  for (size_t i = 0; i < joints.size(); ++i) {
    JointState* js = joints[i].get();
    // A held joint between two kinematic bodies does nothing yet (a ragdoll
    // still animated); its settings are looked at again once a body moves
    // under physics, before it pulls on anything.
    if (js->constraint && js->a && js->a->applied.isKinematic && (!js->b || js->b->applied.isKinematic)) continue;
    JointConfig now = ConfigOf(*js->joint);
    if (!(now == js->config)) {
      LetGo(js);
      // A change that leaves the frames alone, such as a new limit, keeps the original rest pose.
      // Otherwise TryHold takes the frames from the current pose.
      if (!now.SameFrames(js->config)) js->framed = false;
      js->config = now;
    }
    if (!js->constraint) TryHold(js);
  }
}

void Impl::WriteBack() {
  // Setting a parent's pose carries its children along. Writing from the top down lets each child
  // body then set its own world pose last; the other way round, a parent would drag its finished
  // children away.
  if (orderDirty) {
    writeOrder.clear();
    for (auto& b : bodies) {
      b->depth = Depth(b->rb->transform());
      writeOrder.push_back(b.get());
    }
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
    orderDirty = false;
  }
  for (BodyState* b : writeOrder) {
    Transform* tr = b->rb->transform();
    btRigidBody* body = b->body.get();
    if (b->applied.isKinematic) {
      // A kinematic body reaches its requested pose here, after the step in which it pushed others
      // on the way. The request is then used up.
      if (b->hasMovePos) tr->SetPosition(b->movePos);
      if (b->hasMoveRot) tr->SetRotation(b->moveRot);
      b->hasMovePos = b->hasMoveRot = false;
      continue;
    }
    float maxW = b->applied.maxAngular;
    // Shortens the spin without turning its axis: a speed of 14 with a limit of 7 is halved.
    if (maxW >= 0) {
      btVector3 w = body->getAngularVelocity();
      float len = w.length();
      if (len > maxW) body->setAngularVelocity(w * (maxW / len));
    }
    // The step moved it: its box follows (kinematic bodies were boxed in the step).
    if (body->isActive()) world.updateSingleAabb(body);
    // A sleeping body hasn't moved, so its transform is left alone, unless it was never written.
    if (!body->isActive() && b->hasWritten) continue;
    btTransform ow = b->ObjectWorld();
    tr->SetPosition(ToVec(ow.getOrigin()));
    tr->SetRotation(ToQuat(ow.getRotation()));
    // Read back from the transform and not from Bullet, because going through the parent's space
    // can change the last digits. Sync compares exactly and would take that difference for a
    // teleport.
    b->writtenPos = tr->position();
    b->writtenRot = tr->rotation();
    b->hasWritten = true;
    PoseRiders(b);
  }
}

namespace {

enum class EventType { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

// A callback waiting to be sent. The references turn null when a collider is destroyed in the
// meantime; the state pointers in the key may be stale by then, so delivery only compares them and
// never follows them.
struct Event {
  EventType type;
  PairKey key;
  Ref<Collider> a, b;
  Collision forA, forB;
  bool onlyA = false;  // b has left the scene
};

Collision AboutOther(const ColliderState* other) {
  Collision c;
  c.collider = other->collider;
  c.rigidbody = other->body ? other->body->rb : nullptr;
  c.gameObject = other->collider->gameObject();
  c.transform = c.rigidbody ? c.rigidbody->transform() : other->collider->transform();
  return c;
}

void Send(GameObject* g, Collider& other, EventType type, const Collision& col) {
  if (!g || !g->IsAlive() || g->destroyQueued() || !g->activeInHierarchy()) return;
  // A callback may add or destroy components, so the list is copied as references and each one is
  // checked just before its turn.
  std::vector<Ref<Component>> comps;
  for (Component* c : g->GetComponents<Component>()) comps.emplace_back(c);
  Ref<Collider> otherRef(&other);
  Ref<GameObject> self(g);
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c) continue;
    // An earlier callback may have destroyed the other collider or this object, and then the
    // remaining components hear nothing.
    if (!otherRef || !self || g->destroyQueued()) return;
    switch (type) {
      case EventType::TriggerEnter: c->OnTriggerEnter(other); break;
      case EventType::TriggerStay: c->OnTriggerStay(other); break;
      case EventType::TriggerExit: c->OnTriggerExit(other); break;
      case EventType::CollisionEnter: c->OnCollisionEnter(col); break;
      case EventType::CollisionExit: c->OnCollisionExit(col); break;
    }
  }
}

// The collider's object and, when different, its body's object.
void SendToSide(Collider* self, Collider& other, EventType type, const Collision& col) {
  ColliderState* s = self->physicsState();
  Ref<GameObject> first(self->gameObject());
  // The body's object is looked up before the first callbacks run, since they may remove the body
  // or move the collider.
  Ref<GameObject> second(s && s->body && s->body->rb->gameObject() != self->gameObject() ? s->body->rb->gameObject()
                                                                                         : nullptr);
  Send(first.get(), other, type, col);
  if (GameObject* g = second.get()) Send(g, other, type, col);
}

void Deliver(Impl& I, Event& e) {
  Collider* ca = e.a.get();
  Collider* cb = e.b.get();
  // The collider has to be in the scene under the same state as when the event was made. One that
  // was removed, or removed and added again, no longer fits.
  if (!ca || !cb || ca->physicsState() != e.key.a) return;
  if (!e.onlyA && cb->physicsState() != e.key.b) return;
  bool collision = e.type == EventType::CollisionEnter || e.type == EventType::CollisionExit;
  if (e.type == EventType::TriggerEnter || e.type == EventType::CollisionEnter) {
    auto it = I.pairs.find(e.key);
    if (it == I.pairs.end()) return;
    // Marks that the enter was sent out. Exits are created only for marked pairs and stays are
    // passed on only for them, so no script hears an exit without an enter before it.
    it->second.announced = true;
  }
  if (e.type == EventType::TriggerStay) {
    auto it = I.pairs.find(e.key);
    if (it == I.pairs.end() || !it->second.announced) return;
  }
  (void)collision;
  SendToSide(ca, *cb, e.type, e.forA);
  if (e.onlyA) return;
  // The first side's callbacks may have destroyed or removed either collider, so both are fetched
  // and checked again before the second side is told. An exit still goes out when a has left the
  // scene, as it reports just that.
  ca = e.a.get();
  cb = e.b.get();
  if (!ca || !cb || cb->physicsState() != e.key.b) return;
  if (e.type != EventType::TriggerExit && e.type != EventType::CollisionExit && ca->physicsState() != e.key.a) return;
  SendToSide(cb, *ca, e.type, e.forB);
}

}  // namespace

void Impl::RemoveCollider(Collider* c) {
  ColliderState* s = c->state_;
  if (!s) return;
  // Whoever it was touching hears that it left.
  std::vector<Event> events;
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->first.a != s && it->first.b != s) {
      ++it;
      continue;
    }
    if (it->second.announced) {
      ColliderState* other = it->first.a == s ? it->first.b : it->first.a;
      Event e;
      e.type = it->second.kind == PairKind::Trigger ? EventType::TriggerExit : EventType::CollisionExit;
      e.key = {other, s};
      e.a = other->collider;
      e.b = c;
      e.onlyA = true;
      e.forA = AboutOther(s);
      events.push_back(std::move(e));
    }
    // Pairs hold plain state pointers, so none may outlive the state. Contacts depends on this
    // when it reads the old pairs.
    it = pairs.erase(it);
  }
  Unplace(s);
  c->state_ = nullptr;
  EraseIndexed(colliders, s);
  FlushDirty();
  for (auto& e : events) Deliver(*this, e);
}

void Impl::Contacts() {
  // Everything gathered for one pair of colliders during this step, as two bodies can meet in
  // several manifolds with several points each.
  struct Accum {
    PairKind kind = PairKind::Trigger;
    std::vector<ContactPoint> points;  // seen from key.a
    btVector3 impulse{0, 0, 0};        // on key.a
  };
  std::unordered_map<PairKey, Accum, PairHash> now;
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (!np) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      ColliderState* c0 = Resolve(o0, pt.m_index0);
      ColliderState* c1 = Resolve(o1, pt.m_index1);
      // A contact that can't be assigned to one collider on each side is left out.
      if (!c0 || !c1 || c0 == c1) continue;
      bool trig = c0->trigger || c1->trigger;
      float d = pt.getDistance();
      // Solid contacts count once the solver pushed on them (a speculative
      // contact slows the body a step before it touches) or once they are
      // within the contact offset.
      if (trig ? d > 0 : (d > kContactOffset && !(pt.getAppliedImpulse() > 0))) continue;
      // Ordering by address gives one key per pair, whichever way round Bullet lists the two
      // objects.
      bool swapped = c1 < c0;
      PairKey key = swapped ? PairKey{c1, c0} : PairKey{c0, c1};
      Accum& acc = now[key];
      acc.kind = trig ? PairKind::Trigger : PairKind::Collision;
      if (trig) continue;
      // Bullet's normal points from its second object towards its first. It is turned when the key
      // swaps them, so it always points towards key.a, and the impulse summed with it is the push
      // on key.a.
      btVector3 nA = swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
      ContactPoint cp;
      cp.point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = ToVec(nA);
      cp.separation = d;
      cp.thisCollider = key.a->collider;
      cp.otherCollider = key.b->collider;
      acc.points.push_back(cp);
      acc.impulse += nA * pt.getAppliedImpulse();
    }
  }

  std::vector<Event> exits, enters, stays;
  auto velocityOf = [](const ColliderState* s) {
    // Dynamic bodies use the speed saved before the step, kinematic ones the speed Bullet derived
    // from their motion, and colliders without a body stand still.
    return s->body && !s->body->applied.isKinematic
               ? s->body->preVelocity
               : (s->body ? s->body->body->getLinearVelocity() : btVector3(0, 0, 0));
  };
  auto exitOf = [&](const PairKey& key, PairKind kind) {
    Event e;
    e.type = kind == PairKind::Trigger ? EventType::TriggerExit : EventType::CollisionExit;
    e.key = key;
    e.a = key.a->collider;
    e.b = key.b->collider;
    e.forA = AboutOther(key.b);
    e.forB = AboutOther(key.a);
    exits.push_back(std::move(e));
  };
  std::unordered_map<PairKey, PairInfo, PairHash> next;
  next.reserve(now.size());
  for (auto& [key, acc] : now) {
    auto old = pairs.find(key);
    // A pair that turned from solid to trigger contact, or back, counts as ended and begun again,
    // so it gets an exit of the old kind and an enter of the new one.
    bool same = old != pairs.end() && old->second.kind == acc.kind;
    if (old != pairs.end() && !same && old->second.announced) exitOf(key, old->second.kind);
    // A new pair starts unmarked and is marked when Deliver sends its enter. A continuing pair
    // keeps its mark.
    next[key] = PairInfo{acc.kind, same && old->second.announced};
    if (same) {
      if (acc.kind == PairKind::Trigger) {
        Event e;
        e.type = EventType::TriggerStay;
        e.key = key;
        e.a = key.a->collider;
        e.b = key.b->collider;
        stays.push_back(std::move(e));
      }
      continue;
    }
    Event e;
    e.type = acc.kind == PairKind::Trigger ? EventType::TriggerEnter : EventType::CollisionEnter;
    e.key = key;
    e.a = key.a->collider;
    e.b = key.b->collider;
    if (acc.kind == PairKind::Collision) {
      e.forA = AboutOther(key.b);
      e.forB = AboutOther(key.a);
      // The speed of b as seen from a: if a moves at 3 along X towards a static b, a is told -3
      // and b is told 3.
      btVector3 rel = velocityOf(key.b) - velocityOf(key.a);
      e.forA.relativeVelocity = ToVec(rel);
      e.forB.relativeVelocity = ToVec(-rel);
      e.forA.impulse = ToVec(acc.impulse);
      e.forB.impulse = ToVec(-acc.impulse);
      e.forA.contacts = acc.points;
      e.forB.contacts = acc.points;
      // The points were collected from a's side, so for b the normals are reversed and the two
      // colliders change places.
      for (auto& cp : e.forB.contacts) {
        cp.normal = -cp.normal;
        std::swap(cp.thisCollider, cp.otherCollider);
      }
    }
    enters.push_back(std::move(e));
  }
  // Pairs known from the last step but missing now have separated.
  for (auto& [key, info] : pairs)
    if (!now.count(key) && info.announced) exitOf(key, info.kind);
  // Must happen before any delivery: Deliver looks enters up in the new table, and a callback that
  // removes a collider has to find and erase its pairs there.
  pairs = std::move(next);

  for (auto& e : exits) Deliver(*this, e);
  for (auto& e : enters) Deliver(*this, e);
  for (auto& e : stays) Deliver(*this, e);
}

void Impl::Step(float dt) {
  // Written so that NaN fails too. A step of zero or less leaves the scene untouched.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  if (dt != stepDt) {
    stepDt = dt;
    // Damping depends on the length of the step, so all settings are applied again even though the
    // components haven't changed.
    for (auto& b : bodies) ApplySettings(b.get(), true);
  }
  Sync();
  // With zero substeps Bullet advances by exactly dt in one go, without splitting or
  // interpolating. The caller thus decides the step length, and WriteBack sees the true end pose.
  world.stepSimulation(dt, 0, dt);
  WriteBack();
  std::vector<Ref<Joint>> broken;
  for (auto& js : joints) {
    // Bullet disables a constraint once its impulse passes the threshold. The joint is let go at
    // once and marked so that TryHold leaves it alone, but the component is destroyed only after
    // the contact callbacks, which may destroy it themselves; hence the references.
    if (js->constraint && !js->constraint->isEnabled()) {
      LetGo(js.get());
      js->joint->broken_ = true;
      broken.emplace_back(js->joint);
    }
  }
  Contacts();
  for (auto& r : broken)
    if (Joint* j = r.get()) eng::Destroy(j);
}

}  // namespace phys

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<phys::Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Get(World& w) {
  // Creates the scene's physics on first use, while Current only looks it up and may return null.
  if (auto* p = w.GetSystem<PhysicsWorld>()) return p;
  return w.AddOwnedSystem(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* PhysicsWorld::Current() {
  World* w = World::current();
  return w ? w->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(World&, float dt) { Simulate(dt); }
void PhysicsWorld::Simulate(float dt) { impl_->Step(dt); }
// Takes over changed transforms and settings without advancing time, so a query right after a move
// can see it.
void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    Log::Warning("Physics gravity must be finite; keeping the old one");
    return;
  }
  impl_->gravity = g;
  impl_->world.setGravity(phys::ToBt(g));
  for (auto& b : impl_->bodies) {
    // Bodies carry their own gravity, so each one has to be given the new value. They are also
    // woken, or a sleeping body would hang in place when gravity changes.
    impl_->ApplySettings(b.get(), true);
    if (!b->applied.isKinematic) b->body->activate(true);
  }
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) {
    Log::Warning("IgnoreCollision needs two different colliders");
    return;
  }
  auto& I = *impl_;
  auto link = [&](const Collider* x, const Collider* y) {
    auto& e = I.ignores[x];
    // If the entry belonged to a destroyed collider that had the same address, it is started
    // afresh for the new one.
    if (!e.life || !e.life->alive) e = phys::Impl::IgnoreEntry{x->life(), {}};
    auto& v = e.others;
    // The old link to y is removed before one is added, so ignoring a pair twice doesn't store it
    // twice. Links to destroyed colliders are cleared away at the same time.
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.first == y || !p.second->alive; }), v.end());
    if (ignore) v.emplace_back(y, y->life());
    if (v.empty()) I.ignores.erase(x);
  };
  link(a, b);
  link(b, a);
  // Pairs that already overlap were filtered under the old rule. The refresh makes the change
  // count for them too.
  if (auto* s = a->physicsState(); s && s->impl == &I) I.RefreshProxy(s);
  if (auto* s = b->physicsState(); s && s->impl == &I) I.RefreshProxy(s);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
  return a && b && impl_->Ignored(a, b);
}

void PhysicsWorld::IgnoreLayerCollision(int l1, int l2, bool ignore) {
  if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) {
    Log::Warning(Str("IgnoreLayerCollision: layers must be 0 to 31, not ", l1, " and ", l2));
    return;
  }
  auto& m = impl_->layerMatrix;
  bool was = (m[l1] >> l2) & 1u;
  // Refreshing every object is costly, so a call that changes nothing ends here.
  if (was == !ignore) return;
  if (ignore) {
    // Both directions are changed to keep the matrix symmetric: for layers 3 and 5 this clears bit
    // 5 in row 3 and bit 3 in row 5.
    m[l1] &= ~(1u << l2);
    m[l2] &= ~(1u << l1);
  } else {
    m[l1] |= 1u << l2;
    m[l2] |= 1u << l1;
  }
  impl_->RefreshAllProxies();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int l1, int l2) const {
  // Checked here because LayersCollide would answer for layer 0 instead.
  if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) return false;
  return !impl_->LayersCollide(l1, l2);
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
// Kinematic bodies are kept from sleeping and would always count as active, so they are left out.
int PhysicsWorld::activeBodyCount() const {
  int n = 0;
  for (auto& b : impl_->bodies)
    if (!b->applied.isKinematic && b->body->isActive()) ++n;
  return n;
}
// Counts the joints that hold at the moment, not those waiting for a body or broken.
int PhysicsWorld::jointCount() const {
  int n = 0;
  for (auto& j : impl_->joints)
    if (j->constraint) ++n;
  return n;
}

}  // namespace eng
