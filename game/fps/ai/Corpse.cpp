#include "game/fps/ai/Corpse.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace outbreak {

using eng::Vec3;

void MoveToCorpseLayer(eng::GameObject* body) {
  if (!body) return;
  for (eng::Collider* c : body->GetComponentsInChildren<eng::Collider>(true)) c->gameObject()->layer = kCorpseLayer;
}

namespace {
bool Flat(Vec3 v, Vec3& out) {
  v.y = 0;
  float l = glm::length(v);
  if (!(l > 1e-4f)) return false;
  out = v / l;
  return true;
}
}  // namespace

Vec3 FallDirection(const Vec3& push, const Vec3& from, const Vec3& at, const Vec3& fallback) {
  Vec3 d;
  if (Flat(push, d) || Flat(at - from, d) || Flat(fallback, d)) return d;
  return Vec3(0, 0, -1);
}

void KnockDown(const std::vector<eng::Rigidbody*>& limbs, const Vec3& feet, const Vec3& fall, float spin) {
  // Turning about the horizontal axis across the fall: the top goes along `fall`.
  const Vec3 axis = glm::cross(Vec3(0, 1, 0), fall);
  const Vec3 omega = axis * spin;
  // The legs buckle a little, so the body folds instead of toppling like a post.
  const Vec3 sag(0, -0.6f, 0);
  for (eng::Rigidbody* rb : limbs) {
    if (!rb) continue;
    rb->WakeUp();
    Vec3 r = rb->worldCenterOfMass() - feet;
    rb->SetVelocity(rb->velocity() + glm::cross(omega, r) + sag);
    rb->SetAngularVelocity(rb->angularVelocity() + omega);
  }
}

}  // namespace outbreak
