#pragma once
// The built-in automatic player for headless runs and demos (--autoplay). It
// plays through the same input fields the touch and desktop mappings write,
// so everything downstream (movement, look, weapons, grenades) runs as it
// would for a person:
//  - picks the nearest living zombie it can see (else the nearest one) and
//    turns toward its chest, or its head when the shot is steady and close;
//  - holds fire while the aim is on a visible target (presses repeatedly for
//    semi-automatic weapons), reloads when the clip is empty or when nothing
//    is in sight and the clip is below half;
//  - throws a grenade now and then when several zombies are close together;
//  - backs away from zombies that get too close, and otherwise walks to the
//    nearest cover object when nothing is in sight.
#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

namespace outbreak {

class AI;
class FPSPlayer;
class InputControl;
class SmoothMouseLook;
class PlayerWeapons;

class AutoPlayer : public eng::Component {
 public:
  float turnSpeed = 540.f;       // degrees per second, as a quick thumb would
  float fireCone = 2.5f;         // degrees off the target that still fire
  float headAimDistance = 14.f;  // closer than this, with a steady aim, go for the head
  float keepAway = 4.f;          // back away from a zombie closer than this
  float approachRange = 22.f;    // bot matches: close in on a seen enemy farther than this
  float grenadeRadius = 5.f;     // zombies this close together make a grenade target
  int grenadeCrowd = 3;
  float grenadeInterval = 12.f;  // seconds between grenades at most
  float maxRange = 60.f;

  // What it did, for the run report.
  int shotsFired = 0;
  int grenadesThrown = 0;
  int reloads = 0;

  void Awake() override;
  void Update() override;

  // The zombie it aims at (empty when none).
  eng::GameObject* target() const { return target_.get(); }
  // Adds itself to the player object (the one tagged "Player") of the world;
  // null when there is none.
  static AutoPlayer* AttachToPlayer(eng::World& world);

 private:
  eng::GameObject* ChooseTarget(bool& visible) const;
  eng::GameObject* ChooseBot(bool& visible) const;
  bool Visible(eng::GameObject* zombie, const eng::Vec3& aimPoint) const;
  eng::Vec3 AimPoint(eng::GameObject* zombie, bool head) const;
  void Aim(const eng::Vec3& point, float dt, float& errorDegrees);
  void Move(eng::GameObject* nearestThreat, bool anyVisible);
  void Weapons(bool onTarget, bool visible);
  void Grenade();
  eng::Vec3 eye() const;

  eng::Ref<FPSPlayer> player_;
  eng::Ref<InputControl> input_;
  eng::Ref<SmoothMouseLook> look_;
  eng::Ref<PlayerWeapons> weapons_;
  eng::Ref<eng::GameObject> target_;
  eng::Ref<eng::GameObject> cover_;
  // Bot matches: the way to the nearest enemy.
  eng::NavMeshPath path_;
  size_t corner_ = 1;
  float nextPath_ = 0;
  float lastGrenade_ = -1e9f;
  float aimSteady_ = 0;
  bool pressedLastFrame_ = false;
  int lastBullets_ = -1;
};

}  // namespace outbreak
