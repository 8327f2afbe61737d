/*
 * Runs a pooled grenade through one throw after another: fuse, blast, wait, return. OnEnable
 * starts each throw by resetting the state that the last one left behind, and Update then watches
 * the clock. The blast can come from the fuse, from a direct Detonate call or from another
 * explosion arming the ExplosiveObject; each way passes through Spend, which sets exploded_ and
 * stops and hides the grenade. From then on only the wait before the return to the pool is left.
 */
#include "game/combat/projectiles/GrenadeObject.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/effects/ObjectPool.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"

namespace outbreak {

// The visual's scale has to be read here, before the first Spend sets it to zero; OnEnable
// restores it from this copy.
void GrenadeObject::Awake() {
  if (!myRigidbody) myRigidbody = GetComponent<eng::Rigidbody>();
  if (!ExplosiveObjectComponent) ExplosiveObjectComponent = GetComponent<ExplosiveObject>();
  blast_.Capture(ExplosiveObjectComponent.get(), "GrenadeObject");
  if (visualRoot) visualScale_ = visualRoot->transform()->localScale;
}

void GrenadeObject::OnEnable() {
  exploded_ = false;
  // A negative fuse counts as zero, so the grenade goes off at its next Update.
  fuseEnd_ = eng::Time::timeAsDouble() + std::max(0.f, fuseTime);
  if (visualRoot) visualRoot->transform()->localScale = visualScale_;
  if (eng::Rigidbody* rb = myRigidbody.get()) rb->isKinematic = false;
  // The reference has to follow whatever Ready returns, since the previous throw's ExplosiveObject
  // is not used again.
  ExplosiveObjectComponent = blast_.Ready(gameObject(), ExplosiveObjectComponent.get());
}

// The new time replaces the old fuse and doesn't add to it: SetFuse(1.5) called 1 s into a 2 s
// fuse moves the blast from 2 s to 2.5 s after the throw.
void GrenadeObject::SetFuse(float seconds) {
  if (exploded_) return;
  fuseEnd_ = eng::Time::timeAsDouble() + std::max(0.f, seconds);
}

float GrenadeObject::fuseLeft() const {
  if (exploded_) return 0;
  // The subtraction is done in double and only the small result is narrowed, which keeps its
  // precision late in a long session.
  return static_cast<float>(std::max(0.0, fuseEnd_ - eng::Time::timeAsDouble()));
}

void GrenadeObject::Detonate() {
  if (exploded_) return;
  // Spend comes first so that exploded_ is already set if the blast leads back into Detonate.
  Spend();
  blast_.Detonate(ExplosiveObjectComponent.get(), gameObject());
}

// Velocities are cleared while the body is still dynamic, then it is frozen so it rests at the
// blast point. OnEnable undoes the freeze and the hiding.
void GrenadeObject::Spend() {
  exploded_ = true;
  blastTime_ = eng::Time::timeAsDouble();
  if (eng::Rigidbody* rb = myRigidbody.get()) {
    rb->SetVelocity(eng::Vec3(0));
    rb->SetAngularVelocity(eng::Vec3(0));
    rb->isKinematic = true;
  }
  if (visualRoot) visualRoot->transform()->localScale = eng::Vec3(0);
}

void GrenadeObject::Update() {
  // An ExplosiveObject that is already armed needs no second trigger, so the early case calls
  // Spend and not Detonate.
  double now = eng::Time::timeAsDouble();
  // Set off early by another blast.
  if (!exploded_ && ExplosiveObjectComponent && ExplosiveObjectComponent->armed()) Spend();
  if (!exploded_) {
    if (now >= fuseEnd_) Detonate();
    return;
  }
  // With a fuse of 2 s and a wait of 3 s the grenade returns about 5 s after the throw.
  if (now - blastTime_ >= waitDuration) ReturnToPool(gameObject(), objectPoolIndex);
}

// Silent once spent, without a clip, or when the contact's relative speed is under bounceMinSpeed.
void GrenadeObject::OnCollisionEnter(const eng::Collision& c) {
  if (exploded_ || !bounceSound) return;
  if (glm::length(c.relativeVelocity) < bounceMinSpeed) return;
  eng::AudioSource::PlayClipAtPoint(bounceSound, transform()->position(), 0.7f);
}

namespace {
// A template names a clip by its path; "" for none.
std::shared_ptr<eng::AudioClip> ClipAt(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

void GrenadeObject::Reflect(eng::ComponentRegistry& r) {
  r.Register<GrenadeObject>("GrenadeObject")
      .Field("fuseTime", &GrenadeObject::fuseTime)
      .Field("objectPoolIndex", &GrenadeObject::objectPoolIndex)
      .Field("waitDuration", &GrenadeObject::waitDuration)
      .Field("myRigidbody", &GrenadeObject::myRigidbody)
      .Field("ExplosiveObjectComponent", &GrenadeObject::ExplosiveObjectComponent)
      .Field("visualRoot", &GrenadeObject::visualRoot)
      .Property<std::string>("bounceSound", [](GrenadeObject& g, std::string p) { g.bounceSound = ClipAt(p); })
      .Field("bounceMinSpeed", &GrenadeObject::bounceMinSpeed);
}

}  // namespace outbreak
