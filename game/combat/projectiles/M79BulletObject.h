#pragma once
// The launcher grenade. The weapon takes it from the pool and pushes it; it
// flies under physics, looks ahead along its flight every frame and goes off
// on the first thing it meets (never the player who fired it, nor another
// launcher grenade). The blast is its ExplosiveObject's, which is made fresh
// for every flight so a reused grenade blows up again; another blast can set
// it off too. waitDuration after the blast it goes back to its pool slot.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "game/combat/projectiles/ProjectileBlast.h"

namespace eng {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ExplosiveObject;
class FPSPlayer;

class M79BulletObject : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float damageSphere = 0.05f;  // radius of the look-ahead probe
  eng::Ref<eng::Rigidbody> myRigidbody;
  bool falling = false;
  bool hit = false;   // has gone off
  float damage = 50;  // the blast's own damage is its ExplosiveObject's
  eng::RaycastHit arrowRayHit;
  float hitCheckDist = 0.4f;  // the probe reaches 4 x this ahead
  int rayMask = eng::Physics::DefaultRaycastLayers;
  float waitDuration = 5;  // from the blast to the return to the pool
  bool drawHelperGizmos = false;
  int objectPoolIndex = 18;
  int force = 8;
  eng::Ref<ExplosiveObject> ExplosiveObjectComponent;
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  eng::Ref<eng::Collider> hitCol;
  float hitTime = 0;

  // The model, hidden (scale 0) for visibleDelay seconds after launch so it
  // does not fill the view at the muzzle, and after the blast. The body
  // itself keeps its size: a zero-sized collider is no shape at all.
  eng::Ref<eng::GameObject> visualRoot;
  float visibleDelay = 0.05f;
  float maxFlightTime = 20.f;  // a grenade that meets nothing is returned after this

  // Goes off at the hit (once per flight). A hit on the player's own body or
  // on another launcher grenade is ignored; false then.
  bool HitTarget(const eng::RaycastHit& target);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& c) override;

 private:
  bool Ignored(const eng::Collider* c) const;
  // Stops, hides and starts the wait before going back to the pool.
  void Spent(float now);
  void FindPlayer();
  ProjectileBlast blast_;
  eng::Vec3 visualScale_{1};
  bool visible_ = true;
};

}  // namespace outbreak
