/*
 * Flies a pooled launcher grenade, finds its impact and hands it back. OnEnable resets it for a
 * new flight; Update then probes ahead each frame while physics contacts arrive through
 * OnCollisionEnter. Both feed HitTarget, which filters the collider, moves the grenade to the
 * impact point and fires the blast, and the hit flag lets only the first one through. A blast from
 * elsewhere skips HitTarget and goes to Spent directly. hitTime serves as launch time during
 * flight and as blast time afterwards, so the flight limit, the reveal delay and the return wait
 * share one clock.
 */
#include "game/combat/projectiles/M79BulletObject.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

// The model's full scale is saved here, before OnEnable first shrinks it to zero.
void M79BulletObject::Awake() {
  if (!myRigidbody) myRigidbody = GetComponent<eng::Rigidbody>();
  if (!ExplosiveObjectComponent) ExplosiveObjectComponent = GetComponent<ExplosiveObject>();
  blast_.Capture(ExplosiveObjectComponent.get(), "M79BulletObject");
  if (visualRoot) visualScale_ = visualRoot->transform()->localScale;
  FindPlayer();
}

// Reaches the player through the main camera's CameraControl, trying the player object itself and
// then its children. Any missing link leaves the reference empty, and OnEnable tries again at the
// next launch.
void M79BulletObject::FindPlayer() {
  if (FPSPlayerComponent) return;
  if (eng::Camera* cam = eng::Camera::main())
    if (auto* cc = cam->GetComponentInParent<CameraControl>())
      if (eng::GameObject* p = cc->playerObj.get()) {
        FPSPlayer* fp = p->GetComponent<FPSPlayer>();
        if (!fp) fp = p->GetComponentInChildren<FPSPlayer>(true);
        FPSPlayerComponent = fp;
      }
}

void M79BulletObject::OnEnable() {
  hit = false;
  falling = false;
  hitCol.reset();
  hitTime = eng::Time::time();
  // Moved under the pool's node with its world pose kept, so that in flight it doesn't move along
  // with whatever parent it had at launch.
  if (ObjectPool* pool = ObjectPool::instance.get())
    if (transform()->parent() != pool->node()) transform()->SetParent(pool->node(), true);
  // Hidden at the muzzle; the body keeps its size so the physics has a shape.
  if (visualRoot) visualRoot->transform()->localScale = eng::Vec3(0);
  // Without a visualRoot the grenade counts as visible from the start, which also keeps Update
  // from reaching through an empty reference when the delay ends.
  visible_ = !visualRoot;
  if (eng::Rigidbody* rb = myRigidbody.get()) rb->isKinematic = false;
  ExplosiveObjectComponent = blast_.Ready(gameObject(), ExplosiveObjectComponent.get());
  FindPlayer();
}

// A null collider counts as ignored, so an empty hit can't set the grenade off. The parent
// searches matter because colliders often sit on child objects.
bool M79BulletObject::Ignored(const eng::Collider* c) const {
  if (!c || c->isTrigger) return true;
  const eng::Transform* t = c->transform();
  if (t->IsChildOf(transform())) return true;
  if (FPSPlayer* p = FPSPlayerComponent.get())
    if (t->IsChildOf(p->transform())) return true;
  return c->gameObject()->GetComponentInParent<M79BulletObject>() != nullptr;
}

bool M79BulletObject::HitTarget(const eng::RaycastHit& target) {
  if (hit || Ignored(target.collider)) return false;
  hitCol = target.collider;
  arrowRayHit = target;
  // The move comes before the blast, which is given this object and so goes off at the impact
  // point and not where the frame began.
  transform()->SetPosition(target.point);
  Spent(eng::Time::time());
  blast_.Detonate(ExplosiveObjectComponent.get(), gameObject());
  return true;
}

// Freezes the body and hides the model, then restarts hitTime as the beginning of the wait. It
// triggers no blast itself, so it also suits a grenade that something else has set off.
void M79BulletObject::Spent(float now) {
  if (eng::Rigidbody* rb = myRigidbody.get()) {
    rb->SetVelocity(eng::Vec3(0));
    rb->SetAngularVelocity(eng::Vec3(0));
    rb->isKinematic = true;
  }
  if (visualRoot) visualRoot->transform()->localScale = eng::Vec3(0);
  visible_ = false;
  hitTime = now;
  hit = true;
}

void M79BulletObject::Update() {
  float now = eng::Time::time();
  // Set off by another blast: from here on it is a grenade that went off.
  if (!hit && ExplosiveObjectComponent && ExplosiveObjectComponent->armed()) Spent(now);
  if (hit) {
    if (now - hitTime >= waitDuration) ReturnToPool(gameObject(), objectPoolIndex);
    return;
  }
  // A flight that runs out of time ends without a blast.
  if (now - hitTime >= maxFlightTime) {
    ReturnToPool(gameObject(), objectPoolIndex);
    return;
  }
  // With the default delay of 0.05 s the model appears on the third frame after launch at 60
  // frames a second.
  if (!visible_ && now - hitTime >= visibleDelay) {
    visualRoot->transform()->localScale = visualScale_;
    visible_ = true;
  }
  eng::Vec3 from = transform()->position();
  eng::Vec3 ahead = transform()->forward();
  const eng::RaycastHit* best = nullptr;
  // With the defaults a sphere of radius 0.05 is swept 4 x 0.4 = 1.6 units ahead. All hits are
  // fetched, because a single nearest hit could be an ignored collider that hides a real target
  // behind it.
  std::vector<eng::RaycastHit> hits = eng::Physics::SphereCastAll(from, damageSphere, ahead, 4.f * hitCheckDist,
                                                                  rayMask, eng::QueryTriggerInteraction::Ignore);
  // The nearest accepted hit is searched for by distance, so the order of the results doesn't
  // matter.
  for (const eng::RaycastHit& h : hits)
    if (!Ignored(h.collider) && (!best || h.distance < best->distance)) best = &h;
  if (best) {
    // A copy is taken because the point may have to be changed and best points to a const hit.
    eng::RaycastHit target = *best;
    // Already touching where the probe starts: the blast is where the grenade is.
    if (target.distance <= 0) target.point = from;
    HitTarget(target);
    return;
  }
  // Turns the nose along the velocity, which also aims the next frame's probe. Below 0.01 the
  // direction is too weak to use.
  if (eng::Rigidbody* rb = myRigidbody.get()) {
    eng::Vec3 v = rb->velocity();
    // Near vertical, the usual up vector is almost parallel to the flight and gives no stable
    // roll, so forward stands in: a normalized y of 0.995 switches, 0.9 does not.
    if (glm::length(v) > 0.01f)
      transform()->SetRotation(
          eng::LookRotation(v, std::abs(glm::normalize(v).y) > 0.99f ? eng::VecForward() : eng::VecUp()));
  }
}

// Catches contacts that the probe didn't report first, such as something met from the side. The
// collision is repacked as a ray hit so both routes share HitTarget; without contact points the
// grenade's own position and a zero normal are used.
void M79BulletObject::OnCollisionEnter(const eng::Collision& c) {
  if (hit || Ignored(c.collider)) return;
  eng::RaycastHit target;
  target.collider = c.collider;
  target.rigidbody = c.rigidbody;
  target.transform = c.transform;
  target.gameObject = c.gameObject;
  target.point = c.contacts.empty() ? transform()->position() : c.contacts.front().point;
  target.normal = c.contacts.empty() ? eng::Vec3(0) : c.contacts.front().normal;
  target.distance = glm::distance(transform()->position(), target.point);
  HitTarget(target);
}

// Run-time state such as hit, hitTime and the player reference is left out, since OnEnable sets it
// for each flight.
void M79BulletObject::Reflect(eng::ComponentRegistry& r) {
  r.Register<M79BulletObject>("M79BulletObject")
      .Field("damageSphere", &M79BulletObject::damageSphere)
      .Field("myRigidbody", &M79BulletObject::myRigidbody)
      .Field("damage", &M79BulletObject::damage)
      .Field("hitCheckDist", &M79BulletObject::hitCheckDist)
      .Field("rayMask", &M79BulletObject::rayMask)
      .Field("waitDuration", &M79BulletObject::waitDuration)
      .Field("drawHelperGizmos", &M79BulletObject::drawHelperGizmos)
      .Field("objectPoolIndex", &M79BulletObject::objectPoolIndex)
      .Field("force", &M79BulletObject::force)
      .Field("ExplosiveObjectComponent", &M79BulletObject::ExplosiveObjectComponent)
      .Field("visualRoot", &M79BulletObject::visualRoot)
      .Field("visibleDelay", &M79BulletObject::visibleDelay)
      .Field("maxFlightTime", &M79BulletObject::maxFlightTime);
}

}  // namespace outbreak
