/*
 * Runs the life of a spent shell from activation to its return to the pool. OnEnable wipes what
 * the last use left behind, InitializeShell sets the timing, the collision exceptions and the
 * tumble, and Update first detaches the shell and later returns it. OnDisable then undoes the
 * collision exceptions. InitializeShell has to come after activation, because OnEnable resets its
 * results, and after the weapon has reparented the shell, because the parent decides whether it
 * rides.
 */
#include "game/fps/effects/ShellEjector.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "game/fps/weapons/FpsWeapon.h"
#include "game/fps/effects/ObjectPool.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void ShellEjector::Awake() {
  if (!RigidbodyComponent) RigidbodyComponent = GetComponent<eng::Rigidbody>();
}

void ShellEjector::OnEnable() {
  // A shell nobody initialises still goes back after its life.
  startTime_ = eng::Time::timeAsDouble();
  initialized_ = false;
  riding_ = false;
  sounded_ = false;
  rideFor_ = 0;
  // A reused body would otherwise start with the motion it had when it was parked.
  if (eng::Rigidbody* rb = RigidbodyComponent.get()) {
    rb->SetVelocity(eng::Vec3(0));
    rb->SetAngularVelocity(eng::Vec3(0));
  }
}

// The ignored pairs are lifted here, so the next user of this shell does not inherit them.
void ShellEjector::OnDisable() {
  IgnorePlayer(player_.get(), false);
  player_.reset();
}

// Switches each pairing of the shell's colliders, children included, with those on the player's
// own object. Two shell colliders and three on the player make six calls.
void ShellEjector::IgnorePlayer(eng::GameObject* player, bool ignore) {
  if (!player) return;
  auto own = gameObject()->GetComponentsInChildren<eng::Collider>(true);
  if (own.empty()) return;
  for (eng::Collider* p : player->GetComponents<eng::Collider>())
    for (eng::Collider* c : own) eng::Physics::IgnoreCollision(c, p, ignore);
}

void ShellEjector::InitializeShell(eng::GameObject* player, eng::GameObject* weapon, int poolSlot,
                                   bool deadzoneZooming) {
  // Age counts from here, not from activation, once a weapon takes charge of the shell.
  startTime_ = eng::Time::timeAsDouble();
  poolSlot_ = poolSlot;
  float ride = parentTime, dzRide = dzParentTime, btRide = btParentTime;
  if (weapon) {
    if (auto* wb = weapon->GetComponent<FpsWeapon>()) shellDuration = static_cast<float>(wb->shellDuration);
    if (auto* inventory = weapon->GetComponentInParent<IShellRideTimes>()) {
      ride = inventory->ShellParentTime();
      dzRide = inventory->ShellDzParentTime();
      btRide = inventory->ShellBtParentTime();
    }
  }
  // Dead-zone aiming takes precedence over bullet time. With the ejector's own defaults that is
  // 0.1 s while zooming, else 0.2 s at a time scale of 0.5, else 0.5 s.
  rideFor_ = deadzoneZooming ? dzRide : (eng::Time::timeScale() < 1.f ? btRide : ride);
  // Riding only means something when the weapon put it under its eject point.
  eng::Transform* parent = transform()->parent();
  ObjectPool* pool = ObjectPool::instance.get();
  // A spawned shell still under the pool's node was not attached to a weapon, so it counts as free
  // from the start.
  riding_ = parent && (!pool || parent != pool->node());
  if (player_.get() != player) {
    IgnorePlayer(player_.get(), false);
    player_ = player;
    IgnorePlayer(player, true);
  }
  // Each axis gets its own draw between -spin and spin, applied as a change of velocity so the
  // body's mass does not matter. A spin of 0 or less adds no tumble.
  if (eng::Rigidbody* rb = RigidbodyComponent.get())
    if (spin > 0)
      rb->AddRelativeTorque(
          {eng::Random::Range(-spin, spin), eng::Random::Range(-spin, spin), eng::Random::Range(-spin, spin)},
          eng::ForceMode::VelocityChange);
  initialized_ = true;
}

// Moves the shell off the weapon to the pool's node, or to no parent when there is no pool.
void ShellEjector::Release() {
  riding_ = false;
  ObjectPool* pool = ObjectPool::instance.get();
  transform()->SetParent(pool ? pool->node() : nullptr, true);
}

void ShellEjector::Update() {
  double age = eng::Time::timeAsDouble() - startTime_;
  if (riding_ && age >= rideFor_) Release();
  if (age >= shellDuration) {
    // Covers a life shorter than the ride: with a duration of 0.3 and a ride of 0.5, the shell
    // leaves the weapon here before it goes back.
    if (riding_) Release();
    if (poolSlot_ >= 0)
      ReturnToPool(gameObject(), poolSlot_);
    else
      ReturnToPool(gameObject());
  }
}

void ShellEjector::OnCollisionEnter(const eng::Collision&) {
  // Contacts before InitializeShell do not use up the one sound each life allows.
  if (sounded_ || !initialized_) return;
  sounded_ = true;
  if (bounceSound) eng::AudioSource::PlayClipAtPoint(bounceSound, transform()->position(), 0.6f);
}

namespace {
// A template names a clip by its path; "" for none.
std::shared_ptr<eng::AudioClip> ClipAt(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

// The clip is given as a path and loaded when the property is set, not when the shell lands.
void ShellEjector::Reflect(eng::ComponentRegistry& r) {
  r.Register<ShellEjector>("ShellEjector")
      .Field("shellDuration", &ShellEjector::shellDuration)
      .Field("parentTime", &ShellEjector::parentTime)
      .Field("dzParentTime", &ShellEjector::dzParentTime)
      .Field("btParentTime", &ShellEjector::btParentTime)
      .Field("spin", &ShellEjector::spin)
      .Property<std::string>("bounceSound", [](ShellEjector& s, std::string p) { s.bounceSound = ClipAt(p); })
      .Field("RigidbodyComponent", &ShellEjector::RigidbodyComponent);
}

}  // namespace outbreak
