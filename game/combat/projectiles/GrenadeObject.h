#pragma once
// The thrown frag grenade. The grenade weapon takes it from the pool, throws
// it and sets its fuse; it bounces about under physics and goes off when the
// fuse burns down, through its ExplosiveObject (made fresh for every throw).
// waitDuration after the blast it goes back to its pool slot.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/combat/projectiles/ProjectileBlast.h"

namespace eng {
class AudioClip;
class GameObject;
class Rigidbody;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ExplosiveObject;

class GrenadeObject : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float fuseTime = 2.f;  // seconds from the throw, unless SetFuse says otherwise
  int objectPoolIndex = 16;
  float waitDuration = 3.f;  // from the blast to the return to the pool
  eng::Ref<eng::Rigidbody> myRigidbody;
  eng::Ref<ExplosiveObject> ExplosiveObjectComponent;
  eng::Ref<eng::GameObject> visualRoot;  // hidden after the blast
  std::shared_ptr<eng::AudioClip> bounceSound;
  float bounceMinSpeed = 1.f;  // slower contacts make no sound

  // Burns the fuse from now: the grenade goes off `seconds` later.
  void SetFuse(float seconds);
  // Goes off now (once per throw).
  void Detonate();

  bool exploded() const { return exploded_; }
  float fuseLeft() const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& c) override;

 private:
  void Spend();
  ProjectileBlast blast_;
  eng::Vec3 visualScale_{1};
  double fuseEnd_ = 0;
  double blastTime_ = 0;
  bool exploded_ = false;
};

}  // namespace outbreak
