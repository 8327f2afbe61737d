#pragma once
// Private to engine/physics: the Bullet side of the physics scene. Nothing
// outside this folder includes it.
//
// Every collider owns one entry (ColliderState). A static collider, a trigger
// and a concave mesh on a kinematic body get a collision object of their own
// (triggers and meshes on a body ride along with it); the solid convex
// colliders of a body are the children of its compound shape. Queries walk
// Bullet's broadphase and test each collider's shape exactly, so every hit
// names the collider it came from.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng::phys {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Rigid(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
// An object's pose without its scale (scale lives in the shapes).
inline btTransform ObjectPose(const Transform& t) { return Rigid(t.position(), t.rotation()); }

// What a collision object's user pointer is (btCollisionObject::getUserIndex).
enum : int { kOwnerCollider = 1, kOwnerBody = 2 };

// Contacts closer than this count as touching for collision callbacks (resting
// contacts hover around 0 and must not flicker); triggers need overlap.
inline constexpr float kContactOffset = 0.01f;

struct BodyState;
struct Impl;

// A collider's shape in world units, in its own frame: at the collider's
// centre, with its object's axes.
struct Geometry {
  ColliderShape::Kind kind = ColliderShape::Kind::None;
  bool hull = false;  // a mesh used as its convex hull
  btVector3 halfExtents{0, 0, 0};
  float radius = 0;
  float halfHeight = 0;  // capsule: half the straight part
  int axis = 1;
  float volume = 0;
  std::vector<btVector4> planes;  // hull faces: normal out, w = -offset
  std::vector<float> verts;       // mesh: x, y, z each, scaled
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btCollisionShape> shape;  // null for an empty shape

  bool convex() const { return kind != ColliderShape::Kind::Mesh || hull; }
};

// Builds the shape of `desc` at `scale`; logs what it had to repair.
void BuildGeometry(const ColliderShape& desc, const Vec3& scale, bool forceHull, const std::string& who, Geometry& out);

struct ColliderState {
  Collider* collider = nullptr;
  GameObject* go = nullptr;  // the collider's object and transform, kept at hand
  Transform* tr = nullptr;   // for the per-step scan
  Impl* impl = nullptr;
  size_t index = 0;  // in Impl::colliders

  // What the shape was built from.
  ColliderShape desc;
  Vec3 scale{1};
  Transform* parent = nullptr;
  int layer = 0;
  bool trigger = false;
  float friction = 0.6f, bounciness = 0;
  Geometry geo;
  Vec3 centerOffset{0};  // collider centre in its object's frame, world units

  BodyState* body = nullptr;  // the body it belongs to, if any
  int child = -1;             // its index among the body's compound children
  // Own collision object: static colliders, triggers and concave meshes on
  // bodies (riding along).
  std::unique_ptr<btCollisionObject> object;
  btTransform offset = btTransform::getIdentity();  // shape frame in the body object's frame
  Vec3 lastPos{0};
  Quat lastRot{1, 0, 0, 0};
  bool meshWarned = false;

  bool solidChild() const { return child >= 0; }
};

struct BodySettings {
  float mass = 1, drag = 0, angularDrag = 0, maxAngular = 7, sleep = 0;
  bool useGravity = true, isKinematic = false;
  int constraints = 0;
  CollisionDetectionMode cdm = CollisionDetectionMode::Discrete;
  float friction = 0.6f, bounciness = 0;
  bool operator==(const BodySettings&) const = default;
};

struct JointState;

struct BodyState {
  Rigidbody* rb = nullptr;
  Transform* tr = nullptr;  // the body's object's, kept at hand for the per-step scan
  Impl* impl = nullptr;
  size_t index = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderState*> members;                // every collider attached to it
  std::vector<ColliderState*> solids;                 // compound children, by index
  std::vector<btTransform> childLocal;                // each solid's shape frame in the body frame
  bool direct = false;                                // one primitive: its shape is the body's, no compound
  btTransform comFrame = btTransform::getIdentity();  // body frame in the object's frame
  BodySettings applied;
  bool inWorld = false;
  bool dirty = false;
  bool hasWritten = false;
  Vec3 writtenPos{0};
  Quat writtenRot{1, 0, 0, 0};
  bool hasMovePos = false, hasMoveRot = false;
  Vec3 movePos{0};
  Quat moveRot{1, 0, 0, 0};
  btVector3 preVelocity{0, 0, 0};
  btVector3 inertia{1, 1, 1};  // principal, for the body's mass
  int depth = 0;
  bool dying = false;
  bool warned = false;
  std::vector<JointState*> joints;

  btTransform ObjectWorld() const { return body->getWorldTransform() * comFrame.inverse(); }
};

// What a joint was built from; a change rebuilds it.
struct JointConfig {
  const Rigidbody* connected = nullptr;
  Vec3 anchor{0}, axis{0}, swingAxis{0}, connectedAnchor{0};
  bool autoConfigure = true, enableCollision = false;
  float breakForce = 0, breakTorque = 0;
  bool useLimits = false, useMotor = false;
  float limitMin = 0, limitMax = 0, motorVelocity = 0, motorForce = 0;
  float lowTwist = 0, highTwist = 0, swing1 = 0, swing2 = 0;
  bool operator==(const JointConfig&) const = default;
  // Changes that move the joint's frames (the rest pose is taken again).
  bool SameFrames(const JointConfig& o) const {
    return connected == o.connected && anchor == o.anchor && axis == o.axis && swingAxis == o.swingAxis &&
           connectedAnchor == o.connectedAnchor && autoConfigure == o.autoConfigure;
  }
};
JointConfig ConfigOf(const Joint& j);

struct JointState {
  Joint* joint = nullptr;
  Impl* impl = nullptr;
  size_t index = 0;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyState* a = nullptr;
  BodyState* b = nullptr;
  // The joint frames, fixed when it first takes hold: in A's object frame, and
  // in B's object frame (or in world space without B).
  bool framed = false;
  btTransform frameA = btTransform::getIdentity();
  btTransform frameB = btTransform::getIdentity();
  JointConfig config;
  bool warned = false;
};

struct PairKey {
  ColliderState* a;
  ColliderState* b;
  bool operator==(const PairKey&) const = default;
};
struct PairHash {
  size_t operator()(const PairKey& k) const {
    auto x = reinterpret_cast<uintptr_t>(k.a), y = reinterpret_cast<uintptr_t>(k.b);
    return std::hash<uintptr_t>()(x * 0x9E3779B97F4A7C15ull ^ (y + 0x632BE59BD9B4E019ull));
  }
};
enum class PairKind : unsigned char { Trigger, Collision };

struct PairFilter : btOverlapFilterCallback {
  Impl* impl = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// One collider met in a query, with its shape's world pose.
struct Candidate {
  ColliderState* state;
  btTransform pose;
};

struct Impl {
  explicit Impl(PhysicsWorld* owner);
  ~Impl();

  PhysicsWorld* owner;
  PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<JointState>> joints;
  std::vector<BodyState*> writeOrder;  // bodies, parents before children
  bool orderDirty = true;
  std::vector<BodyState*> dirtyBodies;  // compounds to rebuild

  Vec3 gravity{0, -9.81f, 0};
  float stepDt = 0.02f;
  uint32_t layerMatrix[32];  // bit j of row i: layers i and j collide
  struct IgnoreEntry {
    std::shared_ptr<Liveness> life;
    std::vector<std::pair<const Collider*, std::shared_ptr<Liveness>>> others;
  };
  std::unordered_map<const Collider*, IgnoreEntry> ignores;

  struct PairInfo {
    PairKind kind;
    bool announced;
  };
  std::unordered_map<PairKey, PairInfo, PairHash> pairs;

  // Registration (from the components' hooks).
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ForgetCollider(const Collider* c);  // destroyed: drop its ignore pairs
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);

  // Placement of a collider: static, child of a body's compound, or riding.
  BodyState* FindBody(const Collider* c) const;
  void Place(ColliderState* s, BodyState* body);
  void Unplace(ColliderState* s);
  void Rebuild(BodyState* b);
  void FlushDirty();
  void MarkDirty(BodyState* b);
  void ApplySettings(BodyState* b, bool force);
  BodySettings SettingsOf(BodyState* b);
  void PoseRiders(BodyState* b);
  void RefreshProxy(ColliderState* s);
  void RefreshAllProxies();
  btTransform ShapeWorld(const ColliderState* s) const;
  void ApplyPending(BodyState* b);

  // Joints.
  void TryHold(JointState* js);
  void LetGo(JointState* js);
  void LetGoAll(BodyState* b);

  // Step.
  void Sync();
  void Step(float dt);
  void WriteBack();
  void Contacts();

  // Filtering.
  bool LayersCollide(int a, int b) const;
  bool Ignored(const Collider* a, const Collider* b) const;
  bool PairAllowed(const ColliderState* a, const ColliderState* b) const;
  bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
  ColliderState* Resolve(const btCollisionObject* o, int childIndex) const;

  // Queries: calls fn(Candidate) for each collider of a collision object.
  template <class F>
  void ForEachShape(const btCollisionObject* o, F&& fn) const {
    if (o->getUserIndex() == kOwnerCollider) {
      auto* s = static_cast<ColliderState*>(o->getUserPointer());
      fn(Candidate{s, o->getWorldTransform()});
    } else if (o->getUserIndex() == kOwnerBody) {
      auto* b = static_cast<BodyState*>(o->getUserPointer());
      for (size_t i = 0; i < b->solids.size(); ++i)
        fn(Candidate{b->solids[i], o->getWorldTransform() * b->childLocal[i]});
    }
  }
  void BeforeQuery() {
    if (owner->autoSyncTransforms) Sync();
  }
};

// Helpers shared by the queries, the colliders and the bodies.
struct ShapeRay {
  float t = 0;
  btVector3 point, normal;  // world
  int triangle = -1;
};
// A ray (unit direction) against one collider's shape posed at `pose`.
bool RayShape(const ColliderState& s, const btTransform& pose, const btVector3& from, const btVector3& dir, float maxT,
              bool backfaces, ShapeRay& out);
// The nearest point of a shape to `p` (p itself when inside).
// A sphere of radius R swept from `from` along `dir` against a box, sphere or
// capsule (closed form; false for other shapes and when touching at the start).
bool SweepSphereShape(const ColliderState& s, const btTransform& pose, const btVector3& from, const btVector3& dir,
                      float R, float maxT, ShapeRay& out);
btVector3 ClosestOnShape(const Geometry& g, const btTransform& pose, const btVector3& p);
// How to move shape a out of shape b (a must be convex).
bool Penetration(const Geometry& a, const btTransform& ta, const Geometry& b, const btTransform& tb,
                 btVector3& direction, float& distance);
RaycastHit MakeHit(const ColliderState& s, const ShapeRay& r);

// A query shape: sphere, capsule (segment p0-p1) or box.
struct QueryShape {
  enum class Kind { Sphere, Capsule, Box } kind = Kind::Sphere;
  btVector3 p0{0, 0, 0}, p1{0, 0, 0};  // sphere centre in p0
  float radius = 0;
  btVector3 halfExtents{0, 0, 0};
  btTransform pose = btTransform::getIdentity();  // of the convex shape below
  btConvexShape* shape = nullptr;
};
bool OverlapsShape(const Geometry& g, const btTransform& pose, const QueryShape& q);

}  // namespace eng::phys
