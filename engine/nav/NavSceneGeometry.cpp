// What of a scene the navigation mesh is baked from: the solid colliders that
// stay put. Left out are triggers, colliders moved by a non-kinematic rigid
// body, anything under a NavMeshAgent (characters carry colliders for hits and
// ragdolls), anything under an ignoring NavMeshModifier, layers outside
// bakeLayerMask, and objects kept across scene loads.
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

bool LeftOut(const GameObject& g) {
  for (const Transform* t = g.transform(); t; t = t->parent()) {
    const GameObject* o = t->gameObject();
    if (o->GetComponent<NavMeshAgent>()) return true;
    if (const auto* m = o->GetComponent<NavMeshModifier>(); m && m->ignoreFromBuild) return true;
  }
  return false;
}

}  // namespace

NavGeometry NavigationSystem::CollectSceneGeometry(World& world) const {
  NavGeometry g;
  g.settings = buildSettings;
  // Objects are visited in creation order, so the same scene gives the same
  // geometry (and the same cache key) every time it loads.
  for (const auto& owned : world.objects()) {
    const GameObject& obj = *owned;
    if (obj.destroyQueued() || !obj.activeInHierarchy() || obj.sceneId() != world.activeSceneId()) continue;
    if (obj.layer < 0 || obj.layer > 31 || !(bakeLayerMask & (1u << obj.layer))) continue;
    std::vector<Collider*> colliders = obj.GetComponents<Collider>();
    if (colliders.empty() || LeftOut(obj)) continue;
    for (const Collider* c : colliders) {
      if (!c->isActiveAndEnabled() || c->isTrigger) continue;
      if (const Rigidbody* body = obj.GetComponentInParent<Rigidbody>();
          body && body->isActiveAndEnabled() && !body->isKinematic)
        continue;
      const Mat4 toWorld = obj.transform()->localToWorldMatrix();
      const ColliderShape s = c->Describe();
      switch (s.kind) {
        case ColliderShape::Kind::Box: g.AddBox(toWorld, s.center, s.size); break;
        case ColliderShape::Kind::Sphere: g.AddSphere(toWorld, s.center, s.radius); break;
        case ColliderShape::Kind::Capsule: g.AddCapsule(toWorld, s.center, s.radius, s.height, s.direction); break;
        case ColliderShape::Kind::Mesh:
          if (s.vertices && s.triangles) g.AddMesh(*s.vertices, *s.triangles, toWorld);
          break;
        case ColliderShape::Kind::None: break;
      }
    }
  }
  return g;
}

}  // namespace eng
